# Every test is labelled with what it needs, here from how it is declared:
# xvfb when it runs on an X server (XVFB, or LABELS xvfb for a script that
# starts servers of its own), wine for the Windows programs under Wine
# (tests/windows gives it, with windows), wayland for a compositor of its
# own (tests/wayland), and unit when it needs none of these.
# slow marks a test that takes more than about 5 s (LABELS slow where it is
# declared; every nightly one). The quick subset is: ctest -L unit -LE slow
#   nupe_label_test(NAME ON_XVFB "LABELS...")
function(nupe_label_test name on_xvfb labels)
  set(_labels ${labels})
  if(on_xvfb)
    list(APPEND _labels xvfb)
  endif()
  if(NOT "xvfb" IN_LIST _labels AND NOT "wine" IN_LIST _labels AND NOT "wayland" IN_LIST _labels)
    list(APPEND _labels unit)
  endif()
  if("nightly" IN_LIST _labels)
    list(APPEND _labels slow)
  endif()
  list(REMOVE_DUPLICATES _labels)
  set_tests_properties(${name} PROPERTIES LABELS "${_labels}")
endfunction()

# nupe_test(NAME SOURCES src... LIBS lib... [XVFB] [SCREEN WxHxD] [OFFSCREEN]
#           [LABELS l...] [TIMEOUT s])
# One test program, run by CTest inside tests/support/run-test.sh, which gives
# it its own hive file, runtime folder and (with XVFB) its own X server.
# Started by hand, it makes a private folder for them (sandbox_guard.cpp).
function(nupe_test name)
  cmake_parse_arguments(T "XVFB;OFFSCREEN;QT" "SCREEN;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/sandbox_guard.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  # Tests share helpers across folders ("tests/support/...").
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(NOT T_QT)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    NUPE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NUPE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(_wrap ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh)
  set(_opts)
  if(T_XVFB)
    list(APPEND _opts --xvfb)
    if(T_SCREEN)
      list(APPEND _opts --screen ${T_SCREEN})
    endif()
  endif()
  if(T_OFFSCREEN)
    list(APPEND _opts --offscreen)
  endif()
  add_test(NAME ${name} COMMAND ${_wrap} ${_opts} -- $<TARGET_FILE:${name}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  nupe_label_test(${name} "${T_XVFB}" "${T_LABELS}")
endfunction()

# nupe_script_test(NAME COMMAND cmd... [XVFB] [SCREEN WxHxD] [OFFSCREEN]
#                  [LABELS l...] [TIMEOUT s])
# A test that is a shell script or a program of the build, run the same way.
function(nupe_script_test name)
  cmake_parse_arguments(T "XVFB;OFFSCREEN" "SCREEN;TIMEOUT" "COMMAND;LABELS" ${ARGN})
  set(_wrap ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh)
  set(_opts)
  if(T_XVFB)
    list(APPEND _opts --xvfb)
    if(T_SCREEN)
      list(APPEND _opts --screen ${T_SCREEN})
    endif()
  endif()
  if(T_OFFSCREEN)
    list(APPEND _opts --offscreen)
  endif()
  add_test(NAME ${name} COMMAND ${_wrap} ${_opts} -- ${T_COMMAND})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "NUPE_SOURCE_DIR=${CMAKE_SOURCE_DIR};NUPE_BINARY_DIR=${CMAKE_BINARY_DIR}")
  nupe_label_test(${name} "${T_XVFB}" "${T_LABELS}")
endfunction()
