# Automoc's step for a target (its `<target>_autogen/timestamp`) runs again only when a file
# it moc'ed last time changes: a source that a glob has just added to the target is not among
# them, so its moc output is never made and the build fails until the step is forced. Each
# configure keeps the target's list of sources; when the list changed, the step's timestamp
# goes, and the next build runs moc again.
function(zt4_autogen_follows_sources target)
    get_target_property(sources ${target} SOURCES)
    list(JOIN sources "\n" listing)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_autogen_sources.txt)
    set(known "")
    if(EXISTS ${list_file})
        file(READ ${list_file} known)
    endif()
    if(NOT known STREQUAL listing)
        get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
        if(NOT autogen_dir)
            set(autogen_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
        endif()
        file(REMOVE ${autogen_dir}/timestamp)
        file(WRITE ${list_file} "${listing}")
    endif()
endfunction()
