#include <gtest/gtest.h>

#include <string>

#include "platform/shell.h"

namespace nupe {
namespace {

// Only a web address reaches the system's opener: never a file, a program
// or text that a browser would take for more than one argument.
TEST(WebAddress, OnlyPlainHttpAndHttpsAddressesAreOpened) {
  const struct {
    const char* address;
    bool opened;
  } cases[] = {
      {"http://www.example.com/", true},
      {"https://example.com/a?b=c", true},
      {"http://", false},
      {"https://", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"C:\\Windows\\System32\\calc.exe", false},
      {"calc.exe", false},
      {"HTTP://example.com/", false},
      {"javascript:alert(1)", false},
      {" http://example.com/", false},
      {"http://example.com/ --new-window", false},
      {"http://example.com/\"x", false},
      {"http://example.com/\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.opened) << c.address;
}

}  // namespace
}  // namespace nupe
