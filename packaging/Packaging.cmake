# Installation into CMAKE_INSTALL_PREFIX (the program, its desktop entry, icons, AppStream
# metainfo, readme and manual page) and the Debian package built from the same rules by
# `cpack -G DEB` or the `package` target. Included from the top-level CMakeLists.txt after
# the corvane target and the rendered icons (app/) exist.
include(GNUInstallDirs)

install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/corvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/corvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${CORVANE_ICON_SIZES})
  install(FILES ${CORVANE_ICON_DIR}/${size}x${size}/corvane.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The changelog's entries, newest first: "corvane (0.91) ..." opens one and its
# " -- Name <mail>  Tue, 22 Dec 2026 09:00:00 +0000" line dates it. They give the
# metainfo its releases and the manual page its date.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog entries REGEX "^(corvane \\(| -- )")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(releases)
foreach(line IN LISTS entries)
  if(line MATCHES "^corvane \\(([^)]+)\\)")
    set(version ${CMAKE_MATCH_1})
  elseif(line MATCHES "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 101")
    math(EXPR day "${CMAKE_MATCH_1} + 100")
    string(SUBSTRING ${month} 1 2 month)
    string(SUBSTRING ${day} 1 2 day)
    set(date ${CMAKE_MATCH_3}-${month}-${day})
    if(NOT CORVANE_RELEASE_DATE)
      set(CORVANE_RELEASE_DATE ${date})
    endif()
    list(APPEND releases "    <release version=\"${version}\" date=\"${date}\"/>")
  endif()
endforeach()
if(NOT CORVANE_RELEASE_DATE)
  message(FATAL_ERROR "packaging/changelog has no dated entry")
endif()
list(JOIN releases "\n" CORVANE_APPSTREAM_RELEASES)

# AppStream wants a reverse-DNS id; the desktop entry keeps its name, corvane.desktop.
set(CORVANE_APPSTREAM_ID org.example.corvane)
configure_file(${CMAKE_CURRENT_LIST_DIR}/corvane.metainfo.xml.in ${CMAKE_BINARY_DIR}/${CORVANE_APPSTREAM_ID}.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${CORVANE_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The readme that Help points to, as the plain text it is written in.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The licence in Debian's machine-readable form, the changelog and the manual
# page; the last two compressed as Debian's policy asks (gzip -9n: maximal and
# without a time stamp, so the package is reproducible). The changelog's newest
# entry must name this version.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^corvane \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${newest}\", not version ${PROJECT_VERSION}")
endif()
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page names the installed readme, whose folder is known only when installing:
# `cmake --install --prefix` and cpack choose the prefix then. build/corvane.1 is the page
# for this build's own prefix, to read with `man -l`.
set(CORVANE_README ${CMAKE_INSTALL_FULL_DOCDIR}/README.md)
configure_file(${CMAKE_CURRENT_LIST_DIR}/corvane.1.in ${CMAKE_BINARY_DIR}/corvane.1 @ONLY)
install(CODE "
  set(PROJECT_VERSION ${PROJECT_VERSION})
  set(CORVANE_RELEASE_DATE ${CORVANE_RELEASE_DATE})
  set(CORVANE_README \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/README.md\")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/corvane.1.in ${CMAKE_BINARY_DIR}/installed/corvane.1 @ONLY)
  execute_process(COMMAND ${GZIP_EXECUTABLE} -9nf ${CMAKE_BINARY_DIR}/installed/corvane.1 COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL ${CMAKE_BINARY_DIR}/installed/corvane.1.gz DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
")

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
# What no library asks for but a desktop needs, installed with the package
# unless recommends are turned off. Qt's Wayland plugin: without it, on a
# desktop with no X server beside the compositor, the program cannot open its
# window (on X11 it is not needed, hence not a dependency). The Liberation
# fonts: metric-compatible with the lines' Times New Roman, which would
# otherwise fall back to a wider serif and no longer fit the window as laid out.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-liberation")

include(CPack)
