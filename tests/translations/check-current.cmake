# Updates a copy of the committed TS from the code and fails when the copy differs from it.
file(COPY_FILE "${TS}" "${WORK}/current.ts")
execute_process(COMMAND ${CMAKE_COMMAND} -DLUPDATE=${LUPDATE} -DROOT=${ROOT} -DFOLDERS=${FOLDERS}
                        -DTS=${WORK}/current.ts -P "${SCRIPT}"
                RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "lupdate failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${TS}" "${WORK}/current.ts" RESULT_VARIABLE _differs)
if(_differs)
    execute_process(COMMAND diff -u "${TS}" "${WORK}/current.ts")
    message(FATAL_ERROR "${TS} is not current: run `cmake --build build --target translations` and commit it")
endif()
