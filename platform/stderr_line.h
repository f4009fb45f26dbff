#pragma once
// One line on stderr for the user, named after the program once: "nupe: "
// goes before a text, except one that already names it ("nupe needs an X11
// display …", "nupe's preview …", a command line's "nupe: …").
#include <string>
#include <string_view>

namespace nupe {

inline bool NamesTheProgram(std::string_view text) {
  return text.size() > 4 && text.substr(0, 4) == "nupe" && (text[4] == ' ' || text[4] == ':' || text[4] == '\'');
}

// The text as that one line, its line ends made spaces, without the "\n".
inline std::string StderrLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return NamesTheProgram(text) ? text : "nupe: " + text;
}

}  // namespace nupe
