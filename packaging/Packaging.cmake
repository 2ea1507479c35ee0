# Installation into CMAKE_INSTALL_PREFIX (the program, its desktop entry and icon) and the
# Debian package built from the same rules by `cpack -G DEB` or the `package` target.
# Included from the top-level CMakeLists.txt after the corvane target exists.
include(GNUInstallDirs)

install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/corvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/corvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corvane developers")
set(CPACK_PACKAGE_CONTACT "Corvane developers <corvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal for an RS-232 serial line that shows every byte")
set(CPACK_PACKAGE_DESCRIPTION "Corvane is a small desktop terminal for one of the serial ports COM1 to COM4.\n\
It shows every byte a device sends, printable characters as themselves and all\n\
others as backslash escapes or in hexadecimal, and sends exact byte sequences,\n\
control characters included. Menus choose the port, speed, data bits, parity and\n\
stop bits.")
# The package installs under /usr whatever prefix `make install` was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the binary's libraries and names their packages (the Qt 6 runtime).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
