# Run by CPack after it made the .deb (CPACK_POST_BUILD_SCRIPTS): takes out the postinst and postrm
# that only call ldconfig, which the program's private modules do not need, and builds the package
# again from the same files.
foreach(_deb IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(_root "${_deb}" DIRECTORY)
    set(_root "${_root}/unpacked")
    file(REMOVE_RECURSE "${_root}")
    execute_process(COMMAND dpkg-deb -R "${_deb}" "${_root}" COMMAND_ERROR_IS_FATAL ANY)
    foreach(_script IN ITEMS postinst postrm)
        set(_path "${_root}/DEBIAN/${_script}")
        if(EXISTS "${_path}")
            file(STRINGS "${_path}" _lines)
            list(FILTER _lines EXCLUDE REGEX "^(#!.*|set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|[ \t]*ldconfig|fi|)$")
            if(_lines)
                message(FATAL_ERROR "${_script} does more than call ldconfig: ${_lines}")
            endif()
            file(REMOVE "${_path}")
        endif()
    endforeach()
    execute_process(COMMAND dpkg-deb --root-owner-group -b "${_root}" "${_deb}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${_root}")
endforeach()
