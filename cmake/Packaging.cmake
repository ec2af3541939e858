# `make package` (cpack in the Release build tree): a Debian package of what
# `cmake --install` puts in place, installed under /usr. Its dependencies on
# shared libraries are computed by dpkg-shlibdeps.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "sorvane")
set(CPACK_PACKAGE_VENDOR "Kelmaris")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop file finder by name, date, size and content")
set(CPACK_PACKAGE_DESCRIPTION
  "Sorvane finds files and folders by name patterns, a range of modification\n\
dates, a range of sizes and a text inside the files, and works with what it\n\
found: open, show in the folder, copy, drag, move to the trash. Its interface\n\
speaks English, German and Japanese.\n\
\n\
The command sorvane-find runs the same search from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Sorvane is GPL-3.0-or-later; the copyright file goes where Debian looks for
# a package's, beside the manual.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # sorvane_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kelmaris <sorvane@kelmaris.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window-system plugins at run time, where dpkg-shlibdeps cannot
# see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# A Japanese font for the Japanese interface; Qt's own dialog texts in
# German and Japanese; xdg-open for opening found entries; Qt's Wayland
# plugin, so that the window runs natively under a Wayland compositor.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic, qt6-translations-l10n, xdg-utils, qt6-wayland")
# Caja shows the folder action only through its caja-actions extension.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "caja-actions")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
