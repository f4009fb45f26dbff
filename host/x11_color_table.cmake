# Writes OUT: the X11 colour names of the rgb.txt file RGB_TXT as a C++
# table, each name lower-cased and without its spaces, in the file's order
# (a lookup takes the first match).
file(STRINGS ${RGB_TXT} _lines)
set(_rows "")
set(_count 0)
foreach(_line IN LISTS _lines)
  if(NOT _line MATCHES "^[ \t]*([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)[ \t]+([A-Za-z0-9 ]+[A-Za-z0-9])[ \t]*$")
    continue()
  endif()
  set(_r ${CMAKE_MATCH_1})
  set(_g ${CMAKE_MATCH_2})
  set(_b ${CMAKE_MATCH_3})
  string(TOLOWER "${CMAKE_MATCH_4}" _name)
  string(REPLACE " " "" _name "${_name}")
  math(EXPR _value "${_r} + (${_g} << 8) + (${_b} << 16)" OUTPUT_FORMAT HEXADECIMAL)
  string(APPEND _rows "    {\"${_name}\", ${_value}},\n")
  math(EXPR _count "${_count} + 1")
endforeach()
if(_count LESS 100)
  message(FATAL_ERROR "${RGB_TXT} holds only ${_count} colour names")
endif()
file(WRITE ${OUT} "// Made from ${RGB_TXT} at build time. Do not edit.\n"
                  "#include \"host/x11_color_names.h\"\n\n"
                  "namespace nupe {\n\n"
                  "const X11ColorName kX11ColorNames[] = {\n${_rows}};\n"
                  "const std::size_t kX11ColorNameCount = ${_count};\n\n"
                  "}  // namespace nupe\n")
