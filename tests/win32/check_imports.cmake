# cmake -DOBJDUMP=... -DEXE=... -P check_imports.cmake
# Passes when EXE is a GUI-subsystem program that imports from the allowed
# system DLLs only: no runtime DLL of the compiler travels with it.
cmake_minimum_required(VERSION 3.25)
set(allowed kernel32.dll user32.dll msvcrt.dll)

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${EXE}")
endif()
if(NOT dump MATCHES "Subsystem[ \t]+00000002")
  message(FATAL_ERROR "${EXE} is not a GUI-subsystem program: it would open a console")
endif()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "no import table found in ${EXE}")
endif()
foreach(import IN LISTS imports)
  string(REGEX REPLACE "^DLL Name: " "" dll "${import}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST allowed)
    message(FATAL_ERROR "${EXE} imports ${dll}, which is not among: ${allowed}")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
