# Desktop.cmake - what makes the programs at home on a desktop, and where
# `cmake --install` puts it:
#
#   share/PROGRAM/demo-data/            the guide's demo data set (make-demo-data)
#   share/man/man1/PROGRAM.1.gz         a manual page for each of the five programs,
#                                       from packaging/man/PROGRAM.1.scd (scdoc)
#   share/applications/NAME.desktop     menu entries for the guide and gfx-demo
#   share/icons/hicolor/SxS/apps/NAME.png   their icons, drawn by make-icons
#   share/bash-completion/completions/PROGRAM   option completion for bash
#
# Included after Install.cmake, so every program target exists.

# GUIDE_BUILD_MANPAGES (the root CMakeLists.txt) turns the manual pages off.

set(GUIDE_MANUAL_PROGRAMS screen-guide make-demo-data gfx-convert gfx-view gfx-demo)
set(GUIDE_DESKTOP_PROGRAMS screen-guide gfx-demo)

# ---- Demo data ------------------------------------------------------------------

install(DIRECTORY ${GUIDE_DEMO_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/screen-guide/demo-data
        COMPONENT programs)

# ---- Manual pages ---------------------------------------------------------------

set(GUIDE_MAN_DIR ${PROJECT_BINARY_DIR}/man)
if(GUIDE_BUILD_MANPAGES)
  find_program(GUIDE_SCDOC scdoc)
  if(NOT GUIDE_SCDOC)
    message(FATAL_ERROR "The manual pages are written with scdoc, which is missing: install the package scdoc "
                        "(apt-get install scdoc), or configure with -DGUIDE_BUILD_MANPAGES=OFF.")
  endif()
  set(pages)
  foreach(program ${GUIDE_MANUAL_PROGRAMS})
    set(source ${PROJECT_SOURCE_DIR}/packaging/man/${program}.1.scd)
    set(page ${GUIDE_MAN_DIR}/${program}.1.gz)
    add_custom_command(
      OUTPUT ${page}
      COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/man/write-page.sh ${GUIDE_SCDOC} ${source} ${page}
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/packaging/man/write-page.sh
      COMMENT "Writing the manual page ${program}(1)"
      VERBATIM)
    list(APPEND pages ${page})
  endforeach()
  add_custom_target(manual_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT documents)
endif()

# ---- Menu entries and icons -------------------------------------------------------

set(GUIDE_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${GUIDE_ICON_DIR}/256x256/apps/screen-guide.png
  COMMAND make-icons ${GUIDE_ICON_DIR}
  DEPENDS make-icons
  COMMENT "Drawing the icons in ${GUIDE_ICON_DIR}")
add_custom_target(icons ALL DEPENDS ${GUIDE_ICON_DIR}/256x256/apps/screen-guide.png)
install(DIRECTORY ${GUIDE_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor COMPONENT programs)
foreach(program ${GUIDE_DESKTOP_PROGRAMS})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT programs)
endforeach()

# ---- Completion ------------------------------------------------------------------

foreach(program ${GUIDE_MANUAL_PROGRAMS})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/dosgfx-programs
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program} COMPONENT programs)
endforeach()

# The tests that install this build or read its pages and icons.
foreach(test package_install_test desktop_files_test)
  if(TARGET ${test})
    add_dependencies(${test} demo_data icons)
    if(TARGET manual_pages)
      add_dependencies(${test} manual_pages)
    endif()
  endif()
endforeach()
