# cmake -DOBJDUMP=... -DFILE=... (-DALLOWED=regex | -DREQUIRED=name) -P check_needed.cmake
# Reads the shared libraries that FILE names as NEEDED: with ALLOWED, each must
# match it (the programs start where GTK is missing); with REQUIRED, one of
# them must be that library (the plugin does link GTK).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${FILE}")
endif()
string(REGEX MATCHALL "NEEDED +[^\r\n]+" entries "${dump}")
set(needed "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^NEEDED +" "" library "${entry}")
  list(APPEND needed "${library}")
  message(STATUS "needs ${library}")
  if(DEFINED ALLOWED AND NOT library MATCHES "${ALLOWED}")
    message(FATAL_ERROR "${FILE} needs ${library}, which a server without a desktop may lack")
  endif()
endforeach()
if(DEFINED REQUIRED AND NOT REQUIRED IN_LIST needed)
  message(FATAL_ERROR "${FILE} does not need ${REQUIRED}")
endif()
