# corvane_module(<target> [DEPS <targets>...] [TEST_DEPS <targets>...] [GUI_TESTS <sub>...])
# A static library from every .cpp of the calling folder (its tests/ folder excluded),
# and, when the folder has a tests/ folder, one GoogleTest program <target>_tests.
# The programs of the tests/<sub> folders named in GUI_TESTS run with offscreen windows
# and are labelled gui.
#
# Each module has an include root of its own that holds only the module's folder, under its
# path from the repository root; a module sees another's headers only through DEPS, so an
# include that no dependency backs fails to build. The modules and their dependencies are
# recorded for the include check (cmake/CheckIncludes.cmake).
function(corvane_module target)
    cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;GUI_TESTS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${target} STATIC ${sources})
        set(scope PUBLIC)
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>)
    corvane_include_root(${CMAKE_CURRENT_BINARY_DIR}/include)
    target_link_libraries(${target} ${scope} ${ARG_DEPS} Threads::Threads)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE ";" "," deps "${ARG_DEPS}")
    string(REPLACE ";" "," test_deps "${ARG_TEST_DEPS}")
    set_property(GLOBAL APPEND PROPERTY CORVANE_MODULES "${target}|${folder}|${deps}|${test_deps}")
    corvane_tests(${target} DEPS ${ARG_TEST_DEPS} GUI_TESTS ${ARG_GUI_TESTS})
endfunction()

# The calling folder, linked into <root> under its path from the repository root.
function(corvane_include_root root)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
endfunction()

# The manifest of every module for the include check, and the check itself as a test.
function(corvane_include_check)
    get_property(modules GLOBAL PROPERTY CORVANE_MODULES)
    list(JOIN modules "\n" text)
    file(WRITE ${PROJECT_BINARY_DIR}/modules.txt "${text}\n")
    if(CORVANE_TESTS)
        add_test(NAME IncludeCheck.EveryIncludeIsADeclaredDependency
            COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DMANIFEST=${PROJECT_BINARY_DIR}/modules.txt
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
        add_test(NAME IncludeCheck.AnUpwardIncludeFails
            COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/cmake/tests/upward
                -DMANIFEST=${PROJECT_SOURCE_DIR}/cmake/tests/upward/modules.txt
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
        set_tests_properties(IncludeCheck.AnUpwardIncludeFails PROPERTIES
            PASS_REGULAR_EXPRESSION "low/Low.cpp includes high/High.h")
        # Planted files checked against the real manifest: neither server may include the other.
        add_test(NAME IncludeCheck.AnIncludeFromOneProgramIntoTheOtherFails
            COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/cmake/tests/across
                -DMANIFEST=${PROJECT_BINARY_DIR}/modules.txt
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
        set_tests_properties(IncludeCheck.AnIncludeFromOneProgramIntoTheOtherFails PROPERTIES
            PASS_REGULAR_EXPRESSION
            "corvhw/link/base/Planted.cpp includes corv/core/model/AdviseList.h.*corv/core/Planted.cpp includes corvhw/link/session/LinkSession.h")
    endif()
endfunction()

# corvane_tests(<target> [DEPS ...]): the GoogleTest program <target>_tests of a folder's
# tests/*.cpp, and one program <target>_<sub>_tests for each tests/<sub>/ folder with sources.
function(corvane_tests target)
    cmake_parse_arguments(ARG "" "" "DEPS;GUI_TESTS" ${ARGN})
    if(NOT CORVANE_TESTS)
        return()
    endif()
    corvane_test_program(${target} ${target}_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests "${ARG_DEPS}")
    file(GLOB subdirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/tests/*)
    foreach(dir ${subdirs})
        get_filename_component(sub ${dir} NAME)
        if(IS_DIRECTORY ${dir} AND NOT sub STREQUAL "data")
            set(properties)
            if(sub IN_LIST ARG_GUI_TESTS)
                set(properties LABELS gui ENVIRONMENT QT_QPA_PLATFORM=offscreen)
            endif()
            corvane_test_program(${target} ${target}_${sub}_tests ${dir} "${ARG_DEPS}" ${properties})
        endif()
    endforeach()
endfunction()

function(corvane_test_program target program dir deps)
    file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT test_sources)
        return()
    endif()
    add_executable(${program} ${test_sources})
    target_link_libraries(${program} PRIVATE ${target} ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${program} PRIVATE
        CORVANE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
        CORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    # Further arguments are test properties (name value ...).
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${ARGN})
endfunction()
