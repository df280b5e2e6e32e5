# corvane_module(<target> [DEPS <targets>...] [TEST_DEPS <targets>...] [GUI_TESTS <sub>...])
# A static library from every .cpp of the calling folder (its tests/ folder excluded),
# and, when the folder has a tests/ folder, one GoogleTest program <target>_tests.
# The programs of the tests/<sub> folders named in GUI_TESTS run with offscreen windows
# and are labelled gui.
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
    target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} ${scope} ${ARG_DEPS} Threads::Threads)
    corvane_tests(${target} DEPS ${ARG_TEST_DEPS} GUI_TESTS ${ARG_GUI_TESTS})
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
