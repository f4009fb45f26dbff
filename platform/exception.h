#pragma once
// The class library's exception family. Every error the user is meant to read
// is one of these; its text is exactly what the user sees (UTF-8). The entry
// point's guard catches the family and shows the standard exception display.
#include <stdexcept>
#include <string>

namespace nupe {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// "'%s' は整数ではありません" and friends.
class ConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Registry texts: a data-type error, a failed fetch, a failed create or set,
// and a hive file that does not parse.
class RegistryError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace nupe
