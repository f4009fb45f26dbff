// The command line over arbitrary parameters: the mode key and the run mode
// it picks, and the conversion of the preview's host handle.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/run_mode.h"
#include "platform/exception.h"
#include "settings/integer_text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace nupe;
using fuzz::Require;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Parameters are separated by zero bytes, as the system hands them over.
  std::vector<std::string> parameters(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parameters.emplace_back();
    } else {
      parameters.back() += static_cast<char>(data[i]);
    }
  }
  if (size == 0) parameters.clear();

  const std::string first = parameters.empty() ? "" : parameters[0];
  const std::string key = ModeKey(first);
  Require(key.size() == std::min<std::size_t>(first.size(), 2), "the key is not two characters");
  for (std::size_t i = 0; i < key.size(); ++i) Require(key[i] == Upper(first[i]), "the key is not upper-cased");

  const RunMode mode = ParseRunMode(parameters);
  RunMode want = RunMode::Dialog;
  if (key == "/S" || key == "-S") want = RunMode::Saver;
  if (key == "/P" || key == "-P") want = RunMode::Preview;
  if (key == "/A") want = RunMode::Password;
  Require(mode == want, "the run mode does not follow the key");

  const std::string handle = parameters.size() > 1 ? parameters[1] : "";
  try {
    (void)StrToInt(handle);
  } catch (const ConvertError& error) {
    Require(std::string(error.what()) == "'" + handle + "' は整数ではありません",
            "the conversion error does not quote the parameter");
  }
  return 0;
}
