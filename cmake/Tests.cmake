# corvane_discover_tests(<target> LABEL <label> [TIMEOUT <seconds>])
# Registers a GoogleTest executable's cases with ctest, each with the label
# and a timeout (30 s unless given). The cases are listed when ctest runs,
# not when the build does, so building never starts a test binary.
# Labels: unit (pure, no Qt application), pty (real pseudo-terminals),
# window (real widgets on the offscreen platform), e2e (the program wired as
# it ships), xvfb (real widgets that need a real X server, as the primary
# selection does; they skip on any other platform); `ctest -L unit` runs one
# kind.
function(corvane_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL;TIMEOUT" "")
  if(NOT arg_LABEL MATCHES "^(unit|pty|window|e2e|xvfb)$")
    message(FATAL_ERROR "corvane_discover_tests(${target}): LABEL must be unit, pty, window, e2e or xvfb")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 30)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
                       PROPERTIES LABELS ${arg_LABEL} TIMEOUT ${arg_TIMEOUT})
endfunction()
