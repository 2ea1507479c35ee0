# The libraries that depend on the standard library alone. corvane_qt_free()
# checks that claim at configure time and, with CORVANE_CLANG_TIDY, runs
# clang-tidy (.clang-tidy at the root) on their sources as they compile; the
# qt_free target builds them all, which is what the tidy preset builds.
add_custom_target(qt_free)

if(CORVANE_CLANG_TIDY)
  find_program(CORVANE_CLANG_TIDY_EXE NAMES clang-tidy clang-tidy-14 REQUIRED)
endif()

function(corvane_qt_free target)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS links)
    if(lib MATCHES "^Qt6?::")
      message(FATAL_ERROR "${target} is declared Qt-free but links ${lib}")
    endif()
  endforeach()
  add_dependencies(qt_free ${target})
  if(CORVANE_CLANG_TIDY)
    set_target_properties(${target} PROPERTIES CXX_CLANG_TIDY "${CORVANE_CLANG_TIDY_EXE};--warnings-as-errors=*")
  endif()
endfunction()
