# Install.cmake - what `cmake --install` puts under the prefix:
#
#   include/dosgfx/dosgfx.h                    the whole library in one include
#   include/dosgfx/{platform,raster,gfx,mouse,text}/*.h   each floor's headers:
#                                              #include <dosgfx/raster/linear.h>
#   include/dosgfx/host/*.h                    the hosts: runner.h runs a program in a
#                                              window or headless
#   lib/libdosgfx.a, lib/libdosgfx_{platform,raster,gfx,mouse,text}.a
#   lib/libdosgfx_host.a, libdosgfx_host_core.a, libdosgfx_host_window.a (if built)
#   lib/cmake/dosgfx/   dosgfxConfig.cmake, its version file, the exported
#                       targets dosgfx::dosgfx (the library), dosgfx::platform ...
#                       dosgfx::text (one floor each) and dosgfx::host
#   lib/pkgconfig/dosgfx.pc        the library and the stand-in PC
#   lib/pkgconfig/dosgfx-host.pc   the hosts (run_program), on dosgfx.pc
#   bin/   screen-guide, make-demo-data and the gfx-* tools that this build has
#   share/doc/<project>/   the reference pages of docs/ and LICENSE
#
# `lib` is CMAKE_INSTALL_LIBDIR. The Debian package (Package.cmake) has the
# libraries, the CMake package and the pkg-config files in its multiarch
# folder instead, usr/lib/<triplet> (GUIDE_PACKAGE_LIBDIR), and its
# documents in usr/share/doc/<package>/: components of their own, which
# only cpack installs.
#
# Included at the end of the root CMakeLists.txt, so every target exists.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# ---- Headers -----------------------------------------------------------------

# Each library's header file set (FOLDER/include/dosgfx/..., cmake/Floors.cmake)
# is installed as it lies under include/. Headers only a floor itself uses
# sit in its src/ folder and stay behind.

# ---- Libraries and the CMake package ------------------------------------------

set(DOSGFX_LIBRARIES dosgfx_platform dosgfx_raster dosgfx_gfx dosgfx_mouse dosgfx_text dosgfx_library
    ${GUIDE_HOST_FLOORS} dosgfx_host)

# A sanitized build's libraries call the sanitizer runtimes: whoever links
# them from the prefix must link those runtimes as well.
set(DOSGFX_PC_EXTRA_LIBS "")  # for dosgfx.pc: empty, or a space and the flags
if(GUIDE_SANITIZE OR GUIDE_FUZZ)
  set(sanitizer_flags -fsanitize=address,undefined)
  target_link_options(dosgfx_platform INTERFACE $<INSTALL_INTERFACE:${sanitizer_flags}>)
  set(DOSGFX_PC_EXTRA_LIBS " ${sanitizer_flags}")
endif()
# A coverage build's libraries call gcov's runtime the same way.
if(GUIDE_COVERAGE)
  target_link_options(dosgfx_platform INTERFACE $<INSTALL_INTERFACE:--coverage>)
  string(APPEND DOSGFX_PC_EXTRA_LIBS " --coverage")
endif()

set(DOSGFX_WITH_WINDOW ${GUIDE_BUILD_WINDOW})

# dosgfx.pc is the library and the stand-in PC; dosgfx-host.pc adds the
# hosts (run_program) with what they link, libpng, libdeflate, giflib and SDL2: the libraries
# are static, so those are needed with --static or without.
set(DOSGFX_PC_HOST_LIBS "")
foreach(host IN LISTS GUIDE_HOST_FLOORS ITEMS dosgfx_host)
  string(PREPEND DOSGFX_PC_HOST_LIBS "-l${host} ")  # above before below
endforeach()
string(STRIP "${DOSGFX_PC_HOST_LIBS}" DOSGFX_PC_HOST_LIBS)
if(GUIDE_BUILD_WINDOW)
  set(DOSGFX_PC_HOSTS "a window (SDL2) or a headless script")
  set(DOSGFX_PC_HOST_REQUIRES "libpng, libdeflate, libgif, sdl2")
else()
  set(DOSGFX_PC_HOSTS "a headless script")
  set(DOSGFX_PC_HOST_REQUIRES "libpng, libdeflate, libgif")
endif()

# dosgfx_install_development(LIBDIR COMPONENT EXPORT [EXCLUDE_FROM_ALL]) -
# the headers, the static libraries, the CMake package and the pkg-config
# files, with the libraries in LIBDIR (under the prefix) and everything in
# COMPONENT; EXPORT names the export set. EXCLUDE_FROM_ALL: only an install
# of that component (the Debian package's) puts it in place.
function(dosgfx_install_development libdir component export)
  set(exclude ${ARGN})
  set(cmake_destination ${libdir}/cmake/dosgfx)
  set(staging ${PROJECT_BINARY_DIR}/package/${component})
  install(TARGETS ${DOSGFX_LIBRARIES} EXPORT ${export}
          ARCHIVE DESTINATION ${libdir} COMPONENT ${component} ${exclude}
          FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT ${component} ${exclude})
  install(EXPORT ${export} NAMESPACE dosgfx:: FILE dosgfxTargets.cmake DESTINATION ${cmake_destination}
          COMPONENT ${component} ${exclude})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/dosgfxConfig.cmake.in ${staging}/dosgfxConfig.cmake
                                INSTALL_DESTINATION ${cmake_destination})
  # Before 1.0 a new minor version may change the interfaces.
  write_basic_package_version_file(${staging}/dosgfxConfigVersion.cmake VERSION ${PROJECT_VERSION}
                                   COMPATIBILITY SameMinorVersion)
  install(FILES ${staging}/dosgfxConfig.cmake ${staging}/dosgfxConfigVersion.cmake DESTINATION ${cmake_destination}
          COMPONENT ${component} ${exclude})

  # The prefix is known only when installing (`cmake --install --prefix P`):
  # the files are filled in now but for the prefix, and the install step
  # writes them straight to their place (two installs of one build may run at
  # once).
  set(DOSGFX_PC_PREFIX "@CMAKE_INSTALL_PREFIX@")
  set(DOSGFX_PC_LIBDIR ${libdir})
  foreach(pc dosgfx dosgfx-host)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${staging}/${pc}.pc.in @ONLY)
    install(CODE "
      set(pc_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${libdir}/pkgconfig/${pc}.pc\")
      message(STATUS \"Installing: \${pc_file}\")
      configure_file(\"${staging}/${pc}.pc.in\" \"\${pc_file}\" @ONLY)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc_file}\")"
      COMPONENT ${component} ${exclude})
  endforeach()
endfunction()

dosgfx_install_development(${CMAKE_INSTALL_LIBDIR} development dosgfxTargets)

# The Debian package (Package.cmake) installs to /usr, where the libraries
# belong in the multiarch folder, lib/<triplet>, as GNUInstallDirs gives it
# for that prefix. An install to another prefix keeps CMAKE_INSTALL_LIBDIR
# (lib), so this build installs the development files a second time for the
# package alone, as the component package-development.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(default_package_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE})
else()
  set(default_package_libdir lib)
endif()
set(GUIDE_PACKAGE_LIBDIR ${default_package_libdir} CACHE STRING
    "The libraries' folder in the Debian package, under /usr (GNUInstallDirs' multiarch folder)")
if(GUIDE_PACKAGE_LIBDIR STREQUAL CMAKE_INSTALL_LIBDIR)
  set(GUIDE_PACKAGE_DEVELOPMENT development)
else()
  set(GUIDE_PACKAGE_DEVELOPMENT package-development)
  dosgfx_install_development(${GUIDE_PACKAGE_LIBDIR} package-development dosgfxPackageTargets EXCLUDE_FROM_ALL)
endif()

# ---- Programs and documents ----------------------------------------------------

set(DOSGFX_PROGRAMS screen-guide make-demo-data)
foreach(tool gfx-convert gfx-view gfx-demo)
  if(TARGET ${tool})
    list(APPEND DOSGFX_PROGRAMS ${tool})
  endif()
endforeach()
install(TARGETS ${DOSGFX_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

# The Debian package has these in a folder of its own (Package.cmake).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT reference)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT reference)

# The test that installs this build into a scratch prefix needs every file
# the rules above copy.
if(TARGET package_install_test)
  add_dependencies(package_install_test ${DOSGFX_LIBRARIES} ${DOSGFX_PROGRAMS})
endif()
