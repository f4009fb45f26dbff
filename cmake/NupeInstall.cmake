# What `cmake --install` puts in place, and the Debian package made from the
# same rules (cpack -G DEB). The files come from packaging/: the menu entry
# of the configuration dialog, the screen-saver theme entry of the
# GNOME-screensaver family, XScreenSaver's settings page, the icon (drawn by
# tools/icon-gen) and the manual page.
include(GNUInstallDirs)
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)

if(WIN32)
  # A Windows build installs its programs alone: none of the Linux desktop's
  # files mean anything there. What a Windows user installs is the NSIS
  # installer (or the zip) that scripts/build-windows.sh makes from them;
  # packaging/windows/package.sh reads the version it names from here.
  install(TARGETS nupe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(PROGRAMS $<TARGET_FILE:crowd-trace> DESTINATION ${CMAKE_INSTALL_BINDIR})
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/windows/version.txt "${PROJECT_VERSION}\n")
  return()
endif()

install(TARGETS nupe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program's Qt windows, loaded from beside it (host/CMakeLists.txt).
install(TARGETS nupe-qt LIBRARY DESTINATION ${NUPE_QT_LIBRARY_DIR} NAMELINK_SKIP)
install(FILES ${_pkg}/nupe.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg}/screensavers/nupe.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
install(FILES ${_pkg}/xscreensaver/nupe.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${_pkg}/icons/nupe.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(_size 16 22 24 32 48 64 128 256)
  install(FILES ${_pkg}/icons/nupe-${_size}.png RENAME nupe.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()

# As Debian lays out /usr/share: the manual page compressed, and the
# package's changelog (compressed) and machine-readable copyright file in
# share/doc/nupe. gzip -9n: the smallest, without a time stamp or a name.
set(NUPE_PACKAGE_CONTACT "Nupe developers <nupe@example.org>" CACHE STRING
    "Maintainer named in the Debian package")
set(_made ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_made})
configure_file(${_pkg}/debian/changelog.in ${_made}/changelog @ONLY)
add_custom_command(
  OUTPUT ${_made}/nupe.6.gz ${_made}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${_pkg}/nupe.6 ${_made}/nupe.6
  COMMAND gzip -9nf ${_made}/nupe.6
  COMMAND ${CMAKE_COMMAND} -E copy ${_made}/changelog ${_made}/changelog.copy
  COMMAND gzip -9nf ${_made}/changelog.copy
  COMMAND ${CMAKE_COMMAND} -E rename ${_made}/changelog.copy.gz ${_made}/changelog.gz
  DEPENDS ${_pkg}/nupe.6 ${_made}/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(nupe_compressed_docs ALL DEPENDS ${_made}/nupe.6.gz ${_made}/changelog.gz)
install(FILES ${_made}/nupe.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_made}/changelog.gz ${_pkg}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nupe)

# mate-screensaver (like xfce4-screensaver) runs a theme's command only when
# that program lies in one of its folders of savers; libexec/xscreensaver is
# the one they all search, and where Debian's XScreenSaver keeps its own. So
# a link there leads to the program (relative, so it holds for any prefix).
file(RELATIVE_PATH _to_bin /prefix/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver /prefix/${CMAKE_INSTALL_BINDIR}/nupe)
set(_link ${CMAKE_BINARY_DIR}/packaging/nupe)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ${_to_bin} ${_link} SYMBOLIC)
install(FILES ${_link} DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)

# The Debian package. dpkg-shlibdeps works out the libraries it needs; the
# Japanese texts need a Japanese font beside them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nupe)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${NUPE_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver of a crowd of little stick figures")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Up to 500 little stick figures walk across the screen at their own paces,\n\
collide, trip over the fallen, fall over, do handsprings, doze with rising\n\
z glyphs and get up again, over a solid colour or a copy of the desktop.\n\
It runs from XScreenSaver, mate-screensaver and idle runners such as\n\
xss-lock or, on Wayland, swayidle, and has a configuration dialog of its own.")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-wayland")
# Qt's own dialogs (the colour chooser's buttons) speak Japanese like the
# program's texts only with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | mate-screensaver | xss-lock | swayidle")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
