# Each folder's sources are taken as they stand, so adding a class needs no build edit.
function(vx_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.ui
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A shared library of the folders' sources; a layer whose folders are still empty builds nothing.
function(vx_layer_library name)
  cmake_parse_arguments(L "" "" "DIRS;LIBS" ${ARGN})
  vx_glob_sources(sources ${L_DIRS})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    return()
  endif()
  vx_glob_sources(all ${L_DIRS})
  add_library(${name} SHARED ${all})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()
