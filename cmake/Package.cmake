# Package.cmake - a Debian package of everything `cmake --install` puts in
# place: the programs, the library (headers, static libraries, CMake and
# pkg-config files), the demo data, manual pages, menu entries, icons and
# completion.
#
#   cmake --build build && cd build && cpack -G DEB
#   sudo dpkg -i dungeon-screen-guide_<version>_<arch>.deb
#
# The package's dependencies are the shared libraries its programs use, as
# dpkg-shlibdeps finds them (package dpkg-dev).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dungeon-screen-guide)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dungeon screen guide developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture guide to a dungeon game's screens, and its VGA graphics library")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME_DEFAULT ON)

set(GUIDE_PACKAGE_MAINTAINER "Dungeon screen guide developers <maintainers@localhost>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GUIDE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "screen-guide shows five full-screen pictures of the game's screens, pages
through them with the right mouse button and opens a scroll of help lines
(German or English) for what lies under the pointer. It comes with a demo
data set of its own.
.
The VGA graphics library it carries (rectangle transfers, sprites,
palettes and fades, five picture formats, bitmap text, panels, the
unchained layout, hardware scrolling) runs on a stand-in PC, shown in an
SDL2 window or run headless from a script; gfx-view, gfx-convert and
gfx-demo are its tools.")

include(CPack)
