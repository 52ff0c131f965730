# Fails when the plug-in module asks the loader for static TLS: its dynamic section's flags then
# hold STATIC_TLS, set by any thread-local of the initial-exec model. A module loaded with dlopen
# would draw on the loader's small static reserve, shared with every other module loaded late,
# and fail to load once it is spent.
# usage: cmake -DMODULE=<libhoopkit.so> -P ModuleDynamicTls.cmake
cmake_minimum_required(VERSION 3.16)
execute_process(COMMAND readelf -d ${MODULE} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed OR NOT dynamic MATCHES "Dynamic section")
  message(FATAL_ERROR "readelf could not read the dynamic section of ${MODULE}")
endif()
if(dynamic MATCHES "STATIC_TLS")
  message(FATAL_ERROR "${MODULE} asks for static TLS (a thread-local of the initial-exec model)")
endif()
