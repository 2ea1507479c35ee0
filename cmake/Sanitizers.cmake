# CORVANE_SANITIZE builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; CORVANE_FUZZ adds libFuzzer's coverage on top, so
# the libraries the fuzzer links are instrumented (the fuzzer's own target adds
# -fsanitize=fuzzer, which brings libFuzzer's main).
if(CORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CORVANE_FUZZ needs Clang (libFuzzer); configure with the fuzz preset")
  endif()
  set(CORVANE_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(CORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
