# corvane_library(<name> [QT_FREE] [AUTOMOC] SOURCES <src/...> HEADERS <names>
#                 [PUBLIC <libs>] [PRIVATE <libs>])
# A static library in a folder of its own. Its public headers live in
# include/<name>/ and are included as "<name>/Header.h"; everything in src/
# is private. The include root goes only to targets that link the library,
# so including a header of a library a target does not link fails to
# compile: the layers hold by the build, not by habit. QT_FREE also checks
# that nothing links Qt (QtFree.cmake).
function(corvane_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT_FREE;AUTOMOC" "" "SOURCES;HEADERS;PUBLIC;PRIVATE")
  add_library(${name} STATIC ${arg_SOURCES})
  list(TRANSFORM arg_HEADERS PREPEND include/${name}/)
  target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${CMAKE_CURRENT_SOURCE_DIR}/include
                 FILES ${arg_HEADERS})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  if(arg_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  corvane_warnings(${name})
  if(arg_QT_FREE)
    corvane_qt_free(${name})
  endif()
endfunction()
