# Web.cmake - the WebAssembly build: screen-guide and gfx-demo as emscripten
# modules, and the static site that serves them.
#
#   emcmake cmake -S . -B build-web -G Ninja -DGUIDE_NATIVE_BUILD_DIR=build
#   cmake --build build-web            -> build-web/site/
#
# Included from the root CMakeLists.txt once the floors and the web host
# (dosgfx_host) exist. site/ holds the pages of web/ (our own; no emscripten HTML), each program's
# .js and .wasm and its 32x32 icon (the native build's make-icons), and data/
# with the demo data set. Any static web server can host it; the pages' own
# Content-Security-Policy lets them load nothing from anywhere else.
#
# Debian's emscripten 3.1.6 works offline as long as nothing asks for its
# ports (SDL2, libpng, zlib): the web host reaches the page through EM_JS
# alone. Its JavaScript optimiser needs NODE_PATH to find Debian's acorn.

set(GUIDE_SITE_DIR ${PROJECT_BINARY_DIR}/site)
set(GUIDE_WEB_PAGES index.html demo.html page.js page.css record.js)

# The GIF encoder the recordings use, as the native build links it: giflib,
# compiled here from Debian's source package (scripts/giflib-source.sh
# unpacks it into the build folder, or GUIDE_GIFLIB_SOURCE_DIR names one).
set(GUIDE_GIFLIB_SOURCE_DIR "" CACHE PATH "Debian's giflib source, unpacked (fetched when empty)")
if(NOT GUIDE_GIFLIB_SOURCE_DIR)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/giflib-source.sh ${PROJECT_BINARY_DIR}/giflib-source
                  OUTPUT_VARIABLE giflib_dir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE giflib_status)
  if(NOT giflib_status EQUAL 0)
    message(FATAL_ERROR "giflib's source could not be had (scripts/giflib-source.sh); "
                        "set GUIDE_GIFLIB_SOURCE_DIR to an unpacked giflib source")
  endif()
  set(GUIDE_GIFLIB_SOURCE_DIR ${giflib_dir} CACHE PATH "Debian's giflib source, unpacked (fetched when empty)" FORCE)
endif()
add_library(dosgfx_giflib STATIC ${GUIDE_GIFLIB_SOURCE_DIR}/egif_lib.c ${GUIDE_GIFLIB_SOURCE_DIR}/gif_hash.c
                                 ${GUIDE_GIFLIB_SOURCE_DIR}/gifalloc.c ${GUIDE_GIFLIB_SOURCE_DIR}/gif_err.c)
target_include_directories(dosgfx_giflib SYSTEM PUBLIC ${GUIDE_GIFLIB_SOURCE_DIR})
target_compile_options(dosgfx_giflib PRIVATE -w)  # not our code: its own warnings are Debian's to judge
target_link_libraries(dosgfx_host_core PRIVATE dosgfx_giflib)

# The two programs, built as tools/CMakeLists.txt builds them but without
# the converters' common library (libpng, zlib), which neither uses.
guide_sources(SCREEN_GUIDE_SOURCES tools/screen-guide)
add_executable(screen-guide ${SCREEN_GUIDE_SOURCES})
target_link_libraries(screen-guide PRIVATE dosgfx_app dosgfx_host)
guide_sources(GFX_DEMO_SOURCES tools/gfx-demo)
add_executable(gfx-demo ${GFX_DEMO_SOURCES})
target_link_libraries(gfx-demo PRIVATE dosgfx dosgfx_host)
foreach(program screen-guide gfx-demo)
  target_compile_options(${program} PRIVATE ${GUIDE_PRODUCT_WARNINGS})
  # The header-only parts of the tools' common code (common/guarded_main.h).
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/tools)
endforeach()

# Each program is a module factory (createScreenGuide, createGfxDemo) that
# the page calls once a run, so a restart begins on a fresh machine. The
# program's waits unwind to the browser through ASYNCIFY at web_wait.
function(guide_web_program target factory)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sMODULARIZE=1
    -sEXPORT_NAME=${factory}
    -sASYNCIFY=1
    "-sASYNCIFY_IMPORTS=['web_wait']"
    -sASYNCIFY_STACK_SIZE=65536
    "-sEXPORTED_RUNTIME_METHODS=['FS']"
    -sINITIAL_MEMORY=16777216)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GUIDE_SITE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/${target}.wasm
            ${GUIDE_SITE_DIR}/
    COMMENT "Copying ${target}.js and ${target}.wasm into ${GUIDE_SITE_DIR}")
endfunction()
guide_web_program(screen-guide createScreenGuide)
guide_web_program(gfx-demo createGfxDemo)

# The pages and the demo data.
set(site_files)
foreach(page ${GUIDE_WEB_PAGES})
  add_custom_command(
    OUTPUT ${GUIDE_SITE_DIR}/${page}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${page} ${GUIDE_SITE_DIR}/${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${page})
  list(APPEND site_files ${GUIDE_SITE_DIR}/${page})
endforeach()
# The native build's demo data, where its make-demo-data writes them (beside
# bin/, as installed), under the names of the guide's own list.
set(GUIDE_NATIVE_DEMO_DATA ${GUIDE_NATIVE_BUILD_DIR}/share/screen-guide/demo-data)
file(STRINGS ${PROJECT_SOURCE_DIR}/app/include/dosgfx/app/data_files.h name_lines REGEX "^inline constexpr const char\\* [A-Z_]+(\\[\\])? =|^ +\"")
string(REGEX MATCHALL "\"[A-Za-z0-9_]+\\.[A-Za-z0-9]+\"" quoted_names "${name_lines}")
string(REPLACE "\"" "" GUIDE_DATA_FILES "${quoted_names}")
list(LENGTH GUIDE_DATA_FILES data_file_count)
if(NOT data_file_count EQUAL 12)
  message(FATAL_ERROR "dosgfx/app/data_files.h: expected the twelve data file names, read ${data_file_count}: ${GUIDE_DATA_FILES}")
endif()
foreach(file ${GUIDE_DATA_FILES})
  add_custom_command(
    OUTPUT ${GUIDE_SITE_DIR}/data/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${GUIDE_NATIVE_DEMO_DATA}/${file} ${GUIDE_SITE_DIR}/data/${file}
    DEPENDS ${GUIDE_NATIVE_DEMO_DATA}/${file})
  list(APPEND site_files ${GUIDE_SITE_DIR}/data/${file})
endforeach()
# Each page's icon, as the desktop shows the program (a file of the site's
# own, where the policy lets no data: address in).
foreach(program screen-guide gfx-demo)
  add_custom_command(
    OUTPUT ${GUIDE_SITE_DIR}/${program}.png
    COMMAND ${CMAKE_COMMAND} -E copy ${GUIDE_NATIVE_BUILD_DIR}/icons/32x32/apps/${program}.png
            ${GUIDE_SITE_DIR}/${program}.png
    DEPENDS ${GUIDE_NATIVE_BUILD_DIR}/icons/32x32/apps/${program}.png)
  list(APPEND site_files ${GUIDE_SITE_DIR}/${program}.png)
endforeach()
add_custom_target(site ALL DEPENDS ${site_files} screen-guide gfx-demo)
