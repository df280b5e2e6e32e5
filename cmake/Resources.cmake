# corvane_resources(<target> <script.rc>)
# Compiles a resource script with corvane_rc at build time and adds the generated tables to
# <target>, which they register with at static initialisation. The script is rebuilt when it
# or anything it includes changes. <target> must be an executable or a shared library: an
# object file inside a static library is linked only when something refers to it, and
# nothing refers to the generated tables by name. Include paths of the script: its own
# folder, then the repository root (for "platform/ui/WindowStyles.h").
function(corvane_resources target script)
    get_filename_component(script ${script} ABSOLUTE)
    get_filename_component(name ${script} NAME_WE)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_rc.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND corvane_rc -I ${PROJECT_SOURCE_DIR} -o ${output} -d ${output}.d ${script}
        DEPENDS corvane_rc ${script}
        DEPFILE ${output}.d
        COMMENT "Compiling resource script ${name}.rc"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
    target_link_libraries(${target} PRIVATE platform_ui)
endfunction()
