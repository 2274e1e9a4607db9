# Floors.cmake - the floor table, and the one function that makes a floor.
#
# A floor is one folder and one static library; it links the floors below it
# and nothing else (docs/layers.md). Its folder holds
#
#   FOLDER/include/dosgfx/...   the public headers, at the path they are
#                               included by (#include <dosgfx/raster/linear.h>);
#                               the target's header file set, installed as is
#   FOLDER/src/                 the sources, and headers only the floor itself
#                               includes ("adapter.h")
#
# A target sees the include folders of the floors it links and no other, so
# an include of a floor above or beside is not found and the build stops.
#
# The table of floors is cmake/FloorTable.cmake, and nowhere else: the
# include check (scripts/check-includes.sh) and the table in docs/layers.md
# are drawn from it.

# guide_floors(): a library for each row of the floor table
# (cmake/FloorTable.cmake) that this build has: the static library
# dosgfx_NAME from FOLDER/src/*.cpp with the header file set HEADERS/include,
# linking the floors below it that this build has, publicly.
function(guide_floors)
  set(made)
  foreach(row IN LISTS GUIDE_FLOOR_TABLE)
    guide_floor_row("${row}" floor)
    if(floor_built STREQUAL "all" OR
       (floor_built STREQUAL "native" AND NOT EMSCRIPTEN) OR
       (floor_built STREQUAL "web" AND EMSCRIPTEN) OR
       (floor_built MATCHES "^(window|tests)$" AND GUIDE_BUILD_WINDOW AND NOT EMSCRIPTEN))
      set(below)
      foreach(name IN LISTS floor_below)
        if(name IN_LIST made)
          list(APPEND below ${name})
        endif()
      endforeach()
      guide_floor(${floor_name} ${floor_folder} ${floor_headers} "${below}")
      list(APPEND made ${floor_name})
    endif()
  endforeach()
endfunction()

# guide_floor(NAME FOLDER HEADERS BELOW): one floor's library.
function(guide_floor name folder header_folder below)
  set(target dosgfx_${name})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/src/*.cpp)
  list(SORT sources)
  add_library(${target} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  target_compile_options(${target} PRIVATE ${GUIDE_PRODUCT_WARNINGS})
  # The headers need C++20 (host/runner.h takes a std::span): so do their users.
  target_compile_features(${target} PUBLIC cxx_std_20)

  set(include_dir ${PROJECT_SOURCE_DIR}/${header_folder}/include)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${include_dir}/*.h ${include_dir}/*.inl)
  list(SORT headers)
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${include_dir} FILES ${headers})

  foreach(floor IN LISTS below)
    target_link_libraries(${target} PUBLIC dosgfx_${floor})
  endforeach()
endfunction()
