# What the tests add to the build type's compile options, the test programs, their helpers and
# their precompiled header alike: CI's gcc build of every target compiles the tests at -Og
# without debug information, beside the program's own objects as the run command built them.
set(BRODELLE_TEST_OPTIONS "" CACHE STRING "Compile options of the tests alone (a list)")
# The tests' precompiled header, on by default with clang only: gcc 12, given the same header
# first, warns falsely of bounds in std::string's concatenation at -O1 and above (at -Og, as CI
# builds gcc's tests, it does not).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(brodelle_test_pch_default ON)
else()
  set(brodelle_test_pch_default OFF)
endif()
option(BRODELLE_TEST_PCH "The tests share one precompiled header" ${brodelle_test_pch_default})

# One scale for every bound on a hang in the tests: a test's own wait for what should come soon
# gives up after hangBound (runtime/threads/tests/support/HangBound.h, read here) and says what it
# waited for; ctest's net, which ends a test without a word, is twice that, so the test's message
# comes first.
set(brodelle_hang_header ${PROJECT_SOURCE_DIR}/runtime/threads/tests/support/HangBound.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${brodelle_hang_header})
file(STRINGS ${brodelle_hang_header} brodelle_hang REGEX "seconds hangBound{[0-9]+}")
string(REGEX MATCH "[0-9]+" brodelle_hang "${brodelle_hang}")
if(NOT brodelle_hang)
  message(FATAL_ERROR "no hangBound{<seconds>} in ${brodelle_hang_header}")
endif()
math(EXPR brodelle_test_net "${brodelle_hang} * 2")

# brodelle_test_target(<target>)
# What every test program and test helper shares: threads, the options above, and the tests'
# precompiled header, made once by a program of its own compiled as every test is. A test that
# reads it must be compiled alike, so every test sees Qt's macros and threads. The checked build's
# tests carry no fuzzer coverage: only the fuzz targets read it, from the libraries they link.
function(brodelle_test_target target)
  set(options -pthread ${BRODELLE_TEST_OPTIONS})
  if(BRODELLE_FUZZ)
    list(APPEND options
         -fno-sanitize-coverage=inline-8bit-counters,indirect-calls,trace-cmp,pc-table)
  endif()
  target_compile_options(${target} PRIVATE ${options})
  if(NOT BRODELLE_TEST_PCH)
    return()
  endif()
  # gcc reads the header only where every macro is as it was made: a folder's test helpers,
  # compiled in batches with QT_NO_KEYWORDS, go without it there.
  get_target_property(type ${target} TYPE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND type STREQUAL "STATIC_LIBRARY")
    return()
  endif()
  if(NOT TARGET brodelle_test_pch)
    add_executable(brodelle_test_pch ${PROJECT_SOURCE_DIR}/cmake/TestPrecompiled.cpp)
    pkg_check_modules(BRODELLE_TEST_PCH_GIO REQUIRED IMPORTED_TARGET gio-2.0)
    target_link_libraries(brodelle_test_pch PRIVATE PkgConfig::BRODELLE_TEST_PCH_GIO Qt6::Widgets
                                                    GTest::gtest)
    target_compile_options(brodelle_test_pch PRIVATE ${options})
    target_precompile_headers(brodelle_test_pch PRIVATE
                              ${PROJECT_SOURCE_DIR}/cmake/TestPrecompiled.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM brodelle_test_pch)
endfunction()

# brodelle_library_sources(<target>)
# What every library of several sources shares. A unity build compiles such a library as a few
# files, so Qt's keyword macros (signals, slots) would reach the GLib headers a later source
# includes; no library uses them (nothing here goes through moc).
function(brodelle_library_sources target)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# brodelle_add_tests(<prefix> LIBS <libs...> [SLOW <test file names...>])
# Each tests/*_test.cpp of the calling folder becomes one GoogleTest executable,
# so a half-finished test of one area never blocks the tests of another. Each test's net against
# a hang is twice a wait's bound on one (480 s); the tests of a SLOW file (its name without .cpp)
# draw for minutes on a small or busy machine, and theirs is three times wider, so that load alone
# never fails them.
function(brodelle_add_tests prefix)
  cmake_parse_arguments(ARG "" "" "LIBS;SLOW" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  # The folder's test helpers are compiled once, into <prefix>_test_support, for all its tests.
  if(support)
    set(helpers ${prefix}_test_support)
    add_library(${helpers} STATIC ${support})
    brodelle_library_sources(${helpers})
    target_include_directories(${helpers} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${helpers} PUBLIC ${ARG_LIBS} Qt6::Widgets GTest::gtest GTest::gmock)
    brodelle_test_target(${helpers})
    target_compile_definitions(${helpers} PRIVATE
      BRODELLE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  else()
    set(helpers)
  endif()
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    set(target ${prefix}_${name})
    add_executable(${target} ${src})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${helpers} ${ARG_LIBS} Qt6::Widgets GTest::gtest
                                            GTest::gtest_main GTest::gmock)
    brodelle_test_target(${target})
    target_compile_definitions(${target} PRIVATE
      BRODELLE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    set(net ${brodelle_test_net})
    if(name IN_LIST ARG_SLOW)
      math(EXPR net "${brodelle_test_net} * 3")
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;EGL_PLATFORM=surfaceless" TIMEOUT ${net})
  endforeach()
endfunction()

# brodelle_add_x11_test(<target> <source> LIBS <libs...>)
# A GoogleTest program whose keys and clipboard go through a real X server: ctest runs it on the
# xcb platform under a virtual X server of its own (xvfb-run) with a private session bus. Left
# out where those tools are missing.
function(brodelle_add_x11_test target src)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  find_program(DBUS_RUN_SESSION dbus-run-session)
  find_program(XDOTOOL xdotool)
  if(NOT XVFB_RUN OR NOT DBUS_RUN_SESSION OR NOT XDOTOOL)
    message(STATUS "${target} left out: needs xvfb-run, dbus-run-session and xdotool")
    return()
  endif()
  add_executable(${target} ${src})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} Qt6::Widgets GTest::gtest GTest::gtest_main)
  brodelle_test_target(${target})
  # -noreset: a server that resets when its last client leaves drops one that has just come.
  add_test(NAME ${target}
           COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x900x24 -noreset" ${DBUS_RUN_SESSION} --
                   env QT_QPA_PLATFORM=xcb $<TARGET_FILE:${target}>)
  set_tests_properties(${target} PROPERTIES TIMEOUT ${brodelle_test_net})
endfunction()

# brodelle_add_library(<name> LIBS <libs...> [SLOW <test file names...>])
# The calling folder's *.cpp as one static library (header-only while it has no sources),
# with its tests/*_test.cpp as test executables linked to it.
function(brodelle_add_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;SLOW" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    brodelle_library_sources(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
  brodelle_add_tests(${name} LIBS ${name} SLOW ${ARG_SLOW})
endfunction()
