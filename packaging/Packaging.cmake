# Installation into CMAKE_INSTALL_PREFIX (the program, its desktop entry and icon) and the
# Debian package built from the same rules by `cpack -G DEB` or the `package` target.
# Included from the top-level CMakeLists.txt after the corvane target exists.
include(GNUInstallDirs)

install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/corvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/corvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The licence in Debian's machine-readable form, the changelog and the manual
# page; the last two compressed as Debian's policy asks (gzip -9n: maximal and
# without a time stamp, so the package is reproducible). The changelog's newest
# entry must name this version.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^corvane \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${newest}\", not version ${PROJECT_VERSION}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/corvane.1.in ${CMAKE_BINARY_DIR}/corvane.1 @ONLY)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(doc ${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_BINARY_DIR}/corvane.1)
  cmake_path(GET doc FILENAME name)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.gz
    COMMAND ${GZIP_EXECUTABLE} -9nc ${doc} > ${CMAKE_BINARY_DIR}/${name}.gz
    DEPENDS ${doc} VERBATIM)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_BINARY_DIR}/corvane.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/corvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corvane developers")
set(CPACK_PACKAGE_CONTACT "Corvane developers <corvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal for an RS-232 serial line that shows every byte")
# Lines under 80 characters: dpkg shows them unwrapped.
set(CPACK_PACKAGE_DESCRIPTION "Corvane is a small desktop terminal for one of the serial ports COM1 to\n\
COM4. It shows every byte a device sends, printable characters as themselves\n\
and all others as backslash escapes or in hexadecimal, and sends exact byte\n\
sequences, control characters included. Menus choose the port, speed, data\n\
bits, parity and stop bits.")
# The package installs under /usr whatever prefix `make install` was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the binary's libraries and names their packages (the Qt 6 runtime).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
