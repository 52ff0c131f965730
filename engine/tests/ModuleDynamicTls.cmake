# Fails when the plug-in module asks the loader for static TLS: its dynamic section's flags then
# hold STATIC_TLS, set by any thread-local of the initial-exec model. A module loaded with dlopen
# would draw on the loader's small static reserve, shared with every other module loaded late,
# and fail to load once it is spent.
# A build instrumented for the fuzzer has one such thread-local of the instrumentation's own (its
# stack depth); ALLOWED names those, and the module's initial-exec relocations (TPOFF) must then
# name nothing else: one of the engine's own, file-local, names none.
# usage: cmake -DMODULE=<libhoopkit.so> [-DALLOWED=<symbol;...>] -P ModuleDynamicTls.cmake
cmake_minimum_required(VERSION 3.16)
execute_process(COMMAND readelf -d ${MODULE} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed OR NOT dynamic MATCHES "Dynamic section")
  message(FATAL_ERROR "readelf could not read the dynamic section of ${MODULE}")
endif()
if(NOT dynamic MATCHES "STATIC_TLS")
  return()
endif()
if(NOT ALLOWED)
  message(FATAL_ERROR "${MODULE} asks for static TLS (a thread-local of the initial-exec model)")
endif()
execute_process(COMMAND readelf -rW ${MODULE} OUTPUT_VARIABLE relocations RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf could not read the relocations of ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${relocations}")
set(others)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "_TPOFF")
    continue()
  endif()
  # offset, info, type, then the symbol's value and name where it has one.
  string(REGEX MATCH "_TPOFF[0-9]*[ ]+[0-9a-f]+[ ]+([^ ]+)" named "${line}")
  if(NOT named OR NOT CMAKE_MATCH_1 IN_LIST ALLOWED)
    list(APPEND others "${line}")
  endif()
endforeach()
if(others)
  string(REPLACE ";" "\n" others "${others}")
  message(FATAL_ERROR "${MODULE} has initial-exec thread-locals besides ${ALLOWED}:\n${others}")
endif()
