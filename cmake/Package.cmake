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
#
# The package lays its files out as Debian does, which a plain `cmake
# --install` to another prefix does not (Install.cmake):
#   usr/lib/<triplet>/             the static libraries, cmake/dosgfx/ and pkgconfig/
#                                  (GUIDE_PACKAGE_LIBDIR, the multiarch folder)
#   usr/share/doc/<package name>/  copyright (machine-readable, from LICENSE),
#                                  changelog.gz (packaging/debian/changelog) and
#                                  the pages of docs/
# cpack installs the components that make up the package, and only those.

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

# ---- The package's documents ---------------------------------------------------

set(GUIDE_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
set(package_staging ${PROJECT_BINARY_DIR}/package/package-documents)

# copyright in the machine-readable format (DEP-5): LICENSE's holder and
# text, each line of the text indented, its empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n+(Permission is hereby granted.*)$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line followed by the permission notice, "
                      "which the package's copyright file is made of")
endif()
set(GUIDE_COPYRIGHT ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" licence_text)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text "${licence_text}")
set(GUIDE_LICENSE_TEXT " ${licence_text}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${package_staging}/copyright @ONLY)

# changelog.gz: the version is the upstream one, without a Debian revision,
# so the package is a native one, whose changelog Debian names changelog.gz.
# Its latest entry must be this version.
set(changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
file(STRINGS ${changelog} changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^${CPACK_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog: the latest entry is \"${changelog_head}\"; "
                      "the package is ${CPACK_PACKAGE_NAME} ${PROJECT_VERSION}: add an entry for it")
endif()
find_program(GUIDE_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${package_staging}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${changelog} ${package_staging}/changelog
  COMMAND ${GUIDE_GZIP} -9nf ${package_staging}/changelog  # -n: the same bytes every build
  DEPENDS ${changelog}
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${package_staging}/changelog.gz)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${GUIDE_PACKAGE_DOCDIR} COMPONENT package-documents
        EXCLUDE_FROM_ALL)
install(FILES ${package_staging}/copyright ${package_staging}/changelog.gz DESTINATION ${GUIDE_PACKAGE_DOCDIR}
        COMPONENT package-documents EXCLUDE_FROM_ALL)

# ---- What the package holds ------------------------------------------------------

# One package of these components: the programs and their desktop files,
# the manual pages, the development files in the multiarch folder and the
# documents above. Not the plain install's reference folder
# (share/doc/<project>) nor, where they differ, its development files.
set(GUIDE_PACKAGE_COMPONENTS programs documents ${GUIDE_PACKAGE_DEVELOPMENT} package-documents)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL ${GUIDE_PACKAGE_COMPONENTS})

# The test that installs the package's layout into a scratch prefix.
if(TARGET package_install_test)
  add_dependencies(package_install_test package_changelog)
  string(REPLACE ";" "," package_components "${GUIDE_PACKAGE_COMPONENTS}")
  target_compile_definitions(package_install_test PRIVATE GUIDE_PACKAGE_LIBDIR="${GUIDE_PACKAGE_LIBDIR}"
                                                          GUIDE_PACKAGE_COMPONENTS="${package_components}")
endif()

include(CPack)
