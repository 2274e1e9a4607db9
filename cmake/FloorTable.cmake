# FloorTable.cmake - what stands on what: the one statement of the floors.
#
# Each row: name | folder | header folder | floors below | built in | role
#
#   name           the library is dosgfx_NAME (dosgfx::NAME when installed)
#   folder         FOLDER/src/*.cpp are its sources
#   header folder  HEADERS/include/dosgfx/... are its public headers (the web
#                  host implements the runner's header, so it has the runner's)
#   floors below   the floors it links, by name; it may include their headers
#                  and those of the floors below them, and nothing else
#   built in       all, native, window (native with the SDL2 window), web (the
#                  WebAssembly build) or tests (a test-only library, never
#                  installed)
#   role           a few words for docs/layers.md
#
# The root CMakeLists.txt makes the libraries from it (cmake/Floors.cmake);
# scripts/check-includes.sh and the table in docs/layers.md read it with
#
#   cmake -P cmake/FloorTable.cmake      one row a line on standard output

set(GUIDE_FLOOR_TABLE
  "platform|platform|platform||all|the stand-in PC: ports, display memory, adapter, BIOS, mouse driver, keyboard, clock, scan-out"
  "raster|raster|raster|platform|all|transfers, pixels, lines, the retrace wait"
  "gfx|gfx|gfx|raster|all|sprites, palettes, picture files, display set-up"
  "mouse|mouse|mouse|platform|all|the mouse driver's services"
  "text|text|text|gfx|all|fonts and text, fades, panels, hardware scrolling"
  "library|library|library|text,mouse|all|the whole library: <dosgfx/dosgfx.h>, reset_library"
  "app|app|app|library|all|the guide"
  "host_core|host/core|host/core|platform|all|headless host, scripts, snapshots, keys, letterbox, mouse feed"
  "host_window|host/window|host/window|host_core|window|the SDL2 window"
  "host_window_testing|host/window/testing|host/window/testing|host_window|tests|for tests only: input as the window receives it, what it shows, a virtual clock"
  "host|host/runner|host/runner|host_core,host_window|native|the runner: a program in the window or headless"
  "host|host/web|host/runner|host_core|web|the web host, in the runner's place")

# guide_floor_row(ROW PREFIX): the fields of one row as PREFIX_name,
# PREFIX_folder, PREFIX_headers, PREFIX_below (a list), PREFIX_built, PREFIX_role.
macro(guide_floor_row row prefix)
  string(REPLACE "|" ";" _fields "${row}")
  list(GET _fields 0 ${prefix}_name)
  list(GET _fields 1 ${prefix}_folder)
  list(GET _fields 2 ${prefix}_headers)
  list(GET _fields 3 ${prefix}_below)
  list(GET _fields 4 ${prefix}_built)
  list(GET _fields 5 ${prefix}_role)
  string(REPLACE "," ";" ${prefix}_below "${${prefix}_below}")
endmacro()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(row IN LISTS GUIDE_FLOOR_TABLE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${row}")
  endforeach()
endif()
