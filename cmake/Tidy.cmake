# With CORVANE_CLANG_TIDY, clang-tidy (.clang-tidy at the root) reads every
# source of ours as it compiles: the libraries, the program, the tools, the
# benchmarks and the tests, and through them the test kit's headers. Included
# before the first target, so that every target has it; the tidy preset
# builds them all.
if(CORVANE_CLANG_TIDY)
  find_program(CORVANE_CLANG_TIDY_EXE NAMES clang-tidy clang-tidy-14 REQUIRED)
  set(CMAKE_CXX_CLANG_TIDY "${CORVANE_CLANG_TIDY_EXE};--warnings-as-errors=*")
  # moc's and rcc's sources are generated into the build folder and compiled
  # with their targets; they are not ours to hold to our rules. clang-tidy
  # takes the .clang-tidy nearest to each source, and it refuses to run with
  # no check at all, so this one keeps the naming check with no style set,
  # which reports nothing.
  file(WRITE ${CMAKE_BINARY_DIR}/.clang-tidy
       "# Written by cmake/Tidy.cmake: the generated sources here are not checked.\n"
       "Checks: '-*,readability-identifier-naming'\nInheritParentConfig: false\n")
endif()
