# corvane_version: the program's version as a header, "corvane/version.h",
# generated from project(VERSION) so that it has one source.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/corvane/version.h @ONLY)
add_library(corvane_version INTERFACE)
target_sources(corvane_version INTERFACE FILE_SET HEADERS BASE_DIRS ${PROJECT_BINARY_DIR}/generated
  FILES ${PROJECT_BINARY_DIR}/generated/corvane/version.h)
