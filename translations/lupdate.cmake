# cmake -DLUPDATE=... -DROOT=... -DFOLDERS=a,b,... -DTS=file.ts -P lupdate.cmake
# Brings TS up to date with the texts marked in ROOT's FOLDERS. Without line numbers or file names, the
# file changes only when a text does, and a text no longer in the code is dropped.
string(REPLACE "," ";" _folders "${FOLDERS}")
set(_paths)
foreach(_folder IN LISTS _folders)
    list(APPEND _paths "${ROOT}/${_folder}")
endforeach()
execute_process(
    COMMAND "${LUPDATE}" -silent -locations none -no-obsolete -extensions cpp,h -source-language es
            -target-language es -I "${ROOT}" ${_paths} -ts "${TS}"
    RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${TS}")
endif()
