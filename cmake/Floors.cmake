# guide_floor(NAME FOLDER [BELOW...] [EXCLUDE regex | ONLY regex])
#
# The static library dosgfx_NAME from the .cpp files directly in FOLDER
# (all of them, those not matching EXCLUDE, or only those matching ONLY),
# linking the floors BELOW (given by their NAME) publicly.
#
# Its headers are reached as <dosgfx/FOLDER/file.h> through an include root
# of the floor's own: a folder in the build tree holding one link,
# dosgfx/FOLDER -> the source folder. A target sees the roots of the floors
# it links and no other, so an include of a floor above or beside fails to
# compile. The library folder is the exception: its headers sit directly
# under <dosgfx/...> (the whole library's <dosgfx/dosgfx.h>).
function(guide_floor name folder)
  cmake_parse_arguments(PARSE_ARGV 2 floor "" "EXCLUDE;ONLY" "")
  guide_sources(sources ${folder})
  if(floor_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${floor_EXCLUDE}")
  endif()
  if(floor_ONLY)
    list(FILTER sources INCLUDE REGEX "${floor_ONLY}")
  endif()
  set(target dosgfx_${name})
  add_library(${target} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  target_compile_options(${target} PRIVATE ${GUIDE_PRODUCT_WARNINGS})

  set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
  if(folder STREQUAL "library")
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    file(MAKE_DIRECTORY ${root}/dosgfx)
    foreach(header ${headers})
      get_filename_component(file ${header} NAME)
      file(CREATE_LINK ${header} ${root}/dosgfx/${file} SYMBOLIC)
    endforeach()
  elseif(NOT EXISTS ${root}/dosgfx/${folder})
    file(MAKE_DIRECTORY ${root}/dosgfx)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/dosgfx/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)

  foreach(below ${floor_UNPARSED_ARGUMENTS})
    target_link_libraries(${target} PUBLIC dosgfx_${below})
  endforeach()
endfunction()
