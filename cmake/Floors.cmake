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
# The table is written here and nowhere else: the include check
# (scripts/check-includes.sh) and the table in docs/layers.md are drawn from
# the file guide_write_floor_table writes.

# guide_floor(NAME FOLDER [BELOW floor...] [HEADERS_FROM folder] [ROLE text])
#
# The static library dosgfx_NAME from FOLDER/src/*.cpp with the header file
# set FOLDER/include (or HEADERS_FROM/include: the web host implements the
# runner's header), linking the floors BELOW (by NAME) publicly. ROLE says in
# a few words what the floor is, for docs/layers.md.
function(guide_floor name folder)
  cmake_parse_arguments(PARSE_ARGV 2 floor "" "HEADERS_FROM;ROLE" "BELOW")
  set(target dosgfx_${name})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/src/*.cpp)
  list(SORT sources)
  add_library(${target} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  target_compile_options(${target} PRIVATE ${GUIDE_PRODUCT_WARNINGS})
  # The headers need C++20 (host/runner.h takes a std::span): so do their users.
  target_compile_features(${target} PUBLIC cxx_std_20)

  set(header_folder ${folder})
  if(floor_HEADERS_FROM)
    set(header_folder ${floor_HEADERS_FROM})
  endif()
  set(include_dir ${PROJECT_SOURCE_DIR}/${header_folder}/include)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${include_dir}/*.h ${include_dir}/*.inl)
  list(SORT headers)
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${include_dir} FILES ${headers})

  foreach(below ${floor_BELOW})
    target_link_libraries(${target} PUBLIC dosgfx_${below})
  endforeach()

  # The table row: name, folder, the folder whose headers it has, the floors
  # below, the role.
  string(REPLACE ";" "," below_list "${floor_BELOW}")
  set_property(GLOBAL APPEND PROPERTY GUIDE_FLOOR_ROWS
               "${name}\t${folder}\t${header_folder}\t${below_list}\t${floor_ROLE}")
endfunction()

# guide_write_floor_table(FILE): the rows of every floor made so far, one a
# line, tab-separated: name, folder, header folder, floors below (comma-
# separated), role.
function(guide_write_floor_table file)
  get_property(rows GLOBAL PROPERTY GUIDE_FLOOR_ROWS)
  list(JOIN rows "\n" text)
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}\n" @ONLY)
endfunction()
