# nupe_library(NAME DIR DEPS...): one static library of every .cpp in a folder.
# Globbing keeps each subsystem's file list inside its own folder.
function(nupe_library name dir)
  file(GLOB _sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB _headers CONFIGURE_DEPENDS ${dir}/*.h)
  file(GLOB _forms CONFIGURE_DEPENDS ${dir}/*.ui)
  if(NOT _sources)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    add_library(${name} STATIC ${_sources} ${_headers} ${_forms})
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()
