# nupe_library(NAME [NO_WINDOWS_VIEWS] [PUBLIC deps...] [PRIVATE deps...]
#              [ON_WINDOWS files...] [EXCLUDE files...])
# One static library of every .cpp in the calling folder. Its win32/
# subfolder holds Windows's own views, built only there; with ON_WINDOWS, a
# Windows build takes the files named there and win32/'s instead of the
# whole folder; NO_WINDOWS_VIEWS leaves win32/ out (a folder whose win32/ is
# a library of its own). EXCLUDE names files (full paths) that a library of
# their own builds.
#
# The folder's headers are reachable as "<folder>/name.h" only by this
# library and by what links it: its include root (in the build tree) holds a
# link to this one folder and nothing else. So a layer that includes from a
# layer it does not depend on fails to compile. Third-party libraries go
# PRIVATE unless the library's own headers expose them.
function(nupe_library name)
  cmake_parse_arguments(L "NO_WINDOWS_VIEWS" "" "PUBLIC;PRIVATE;ON_WINDOWS;EXCLUDE" ${ARGN})
  get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32)
    if(L_ON_WINDOWS)
      set(_sources "")
      foreach(_file ${L_ON_WINDOWS})
        list(APPEND _sources ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
      endforeach()
    endif()
    if(NOT L_NO_WINDOWS_VIEWS)
      file(GLOB _views CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win32/*.cpp)
      list(APPEND _sources ${_views})
    endif()
  endif()
  if(L_EXCLUDE)
    list(REMOVE_ITEM _sources ${L_EXCLUDE})
  endif()
  file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  nupe_include_root(_root ${_folder} ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${name} STATIC ${_sources} ${_headers})
  target_include_directories(${name} PUBLIC ${_root})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()

# nupe_include_root(OUT FOLDER DIR): a folder of the build tree that holds
# one link, FOLDER -> DIR; OUT is set to it.
function(nupe_include_root out folder dir)
  set(_root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  file(MAKE_DIRECTORY ${_root})
  if(NOT EXISTS ${_root}/${folder})
    file(CREATE_LINK ${dir} ${_root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${_root} PARENT_SCOPE)
endfunction()

# nupe_backend(NAME [PUBLIC deps...] [PRIVATE deps...]): one static library
# of every .cpp in the calling folder, a backend behind platform/'s seam. It sees the
# platform's headers, its own as "<folder>/name.h", and the system's; the
# layering check keeps every other folder from including its headers.
function(nupe_backend name)
  cmake_parse_arguments(L "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  nupe_include_root(_root ${_folder} ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${name} STATIC ${_sources} ${_headers})
  target_include_directories(${name} PUBLIC ${_root})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} nupe_platform_core PRIVATE ${L_PRIVATE})
endfunction()
