# corvane_discover_tests(<target> LABEL <label> [TIMEOUT <seconds>])
# Registers a GoogleTest executable's cases with ctest, each with the label
# and a timeout (30 s unless given). The cases are listed when ctest runs,
# not when the build does, so building never starts a test binary.
# Labels: unit (pure, no Qt application), pty (real pseudo-terminals),
# window (real widgets on the offscreen platform), e2e (the program wired as
# it ships), xvfb (real widgets on a real X server, for what the offscreen
# platform lacks, such as the primary selection); `ctest -L unit` runs one kind.
# One more label, orca, is the real program under the Orca screen reader
# (tests/orca/, with an X server and buses of its own, registered there).
#
# Every case but the unit ones runs with a lock folder of its own
# (tests/support/in-private-lock-folder), so that no two tests, nor a test and
# what an earlier one left, share a device's lock.
set(CORVANE_IN_PRIVATE_LOCK_FOLDER ${PROJECT_SOURCE_DIR}/tests/support/in-private-lock-folder)
#
# The xvfb tests share one Xvfb that ctest starts before the first of them
# and stops after the last (the fixture below), on CORVANE_XVFB_DISPLAY: a
# display number picked once per build folder, from its path so that builds
# side by side on one machine do not pick the same one.
if(NOT CORVANE_XVFB_DISPLAY)
  string(MD5 folder_hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${folder_hash}" 0 3 folder_hash)
  math(EXPR number "100 + 0x${folder_hash} % 800")
  while(EXISTS "/tmp/.X${number}-lock" OR EXISTS "/tmp/.X11-unix/X${number}")
    math(EXPR number "${number} + 1")
  endwhile()
  set(CORVANE_XVFB_DISPLAY ":${number}" CACHE STRING "The X display the xvfb-labelled tests start their server on")
endif()
set(xvfb_command ${PROJECT_SOURCE_DIR}/tests/support/xvfb)
set(xvfb_state ${CMAKE_BINARY_DIR}/xvfb)
add_test(NAME xvfb.start COMMAND ${xvfb_command} start ${xvfb_state} ${CORVANE_XVFB_DISPLAY})
add_test(NAME xvfb.stop COMMAND ${xvfb_command} stop ${xvfb_state} ${CORVANE_XVFB_DISPLAY})
set_tests_properties(xvfb.start PROPERTIES FIXTURES_SETUP xvfb LABELS xvfb TIMEOUT 30)
set_tests_properties(xvfb.stop PROPERTIES FIXTURES_CLEANUP xvfb LABELS xvfb TIMEOUT 30)

function(corvane_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL;TIMEOUT" "")
  if(NOT arg_LABEL MATCHES "^(unit|pty|window|e2e|xvfb)$")
    message(FATAL_ERROR "corvane_discover_tests(${target}): LABEL must be unit, pty, window, e2e or xvfb")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 30)
  endif()
  set(properties LABELS ${arg_LABEL} TIMEOUT ${arg_TIMEOUT})
  if(NOT arg_LABEL STREQUAL "unit")
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${CORVANE_IN_PRIVATE_LOCK_FOLDER})
  endif()
  if(arg_LABEL STREQUAL "xvfb")
    # Two properties of one variable each: gtest_discover_tests flattens a
    # list value, so ENVIRONMENT with two variables would not survive it.
    # One at a time: windows on one X server take the focus from each other,
    # and a keyboard test whose window lost it fails.
    list(APPEND properties FIXTURES_REQUIRED xvfb RESOURCE_LOCK xvfb ENVIRONMENT "DISPLAY=${CORVANE_XVFB_DISPLAY}"
         ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:xcb")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 PROPERTIES ${properties})
endfunction()
