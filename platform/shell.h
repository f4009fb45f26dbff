#pragma once
// ShellExecute's "open" verb on a web address: the user's browser shows it.
#include <string>

namespace nupe {

// Opens `address` in the user's browser. Only http and https addresses are
// opened (never a file or a program); false for anything else or when the
// system cannot open it.
bool OpenWebAddress(const std::string& address);

// Whether `address` is one OpenWebAddress opens (pure; exposed for tests).
bool IsWebAddress(const std::string& address);

}  // namespace nupe
