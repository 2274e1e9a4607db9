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
#   share/doc/<project>/   the reference pages of docs/
#
# Included at the end of the root CMakeLists.txt, so every target exists.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DOSGFX_CMAKE_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/dosgfx)
set(DOSGFX_PKGCONFIG_DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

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

install(TARGETS ${DOSGFX_LIBRARIES} EXPORT dosgfxTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT dosgfxTargets NAMESPACE dosgfx:: DESTINATION ${DOSGFX_CMAKE_DESTINATION}
        COMPONENT development)

set(DOSGFX_WITH_WINDOW ${GUIDE_BUILD_WINDOW})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/dosgfxConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/dosgfxConfig.cmake
                              INSTALL_DESTINATION ${DOSGFX_CMAKE_DESTINATION})
# Before 1.0 a new minor version may change the interfaces.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/dosgfxConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/dosgfxConfig.cmake
              ${PROJECT_BINARY_DIR}/package/dosgfxConfigVersion.cmake
        DESTINATION ${DOSGFX_CMAKE_DESTINATION} COMPONENT development)

# ---- pkg-config ----------------------------------------------------------------

# dosgfx.pc is the library and the stand-in PC; dosgfx-host.pc adds the
# hosts (run_program) with what they link, libpng, libdeflate and SDL2: the libraries
# are static, so those are needed with --static or without.
# The prefix is known only when installing (`cmake --install --prefix P`):
# the files are filled in now but for the prefix, and the install step
# writes them straight to their place (two installs of one build may run at
# once).
set(DOSGFX_PC_PREFIX "@CMAKE_INSTALL_PREFIX@")
set(DOSGFX_PC_HOST_LIBS "")
foreach(host IN LISTS GUIDE_HOST_FLOORS ITEMS dosgfx_host)
  string(PREPEND DOSGFX_PC_HOST_LIBS "-l${host} ")  # above before below
endforeach()
string(STRIP "${DOSGFX_PC_HOST_LIBS}" DOSGFX_PC_HOST_LIBS)
if(GUIDE_BUILD_WINDOW)
  set(DOSGFX_PC_HOSTS "a window (SDL2) or a headless script")
  set(DOSGFX_PC_HOST_REQUIRES "libpng, libdeflate, sdl2")
else()
  set(DOSGFX_PC_HOSTS "a headless script")
  set(DOSGFX_PC_HOST_REQUIRES "libpng, libdeflate")
endif()
foreach(pc dosgfx dosgfx-host)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/package/${pc}.pc.in @ONLY)
  install(CODE "
    set(pc_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DOSGFX_PKGCONFIG_DESTINATION}/${pc}.pc\")
    message(STATUS \"Installing: \${pc_file}\")
    configure_file(\"${PROJECT_BINARY_DIR}/package/${pc}.pc.in\" \"\${pc_file}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc_file}\")"
    COMPONENT development)
endforeach()

# ---- Programs and documents ----------------------------------------------------

set(DOSGFX_PROGRAMS screen-guide make-demo-data)
foreach(tool gfx-convert gfx-view gfx-demo)
  if(TARGET ${tool})
    list(APPEND DOSGFX_PROGRAMS ${tool})
  endif()
endforeach()
install(TARGETS ${DOSGFX_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documents)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documents)

# The test that installs this build into a scratch prefix needs every file
# the rules above copy.
if(TARGET package_install_test)
  add_dependencies(package_install_test ${DOSGFX_LIBRARIES} ${DOSGFX_PROGRAMS})
endif()
