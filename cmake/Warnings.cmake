# The warnings our own targets build with; third-party headers come in as system
# headers. Whether they are errors is the COMPILE_WARNING_AS_ERROR property,
# switched on by the presets (CMAKE_COMPILE_WARNING_AS_ERROR), not here.
function(corvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Woverloaded-virtual)
endfunction()
