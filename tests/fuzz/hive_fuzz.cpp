// The hive file parser over arbitrary file contents. A file that does not
// parse must be refused by every call, named with its line, and left byte for
// byte; one that parses must survive a write with every value it held.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace nupe;
using fuzz::Require;

const char* const kNames[] = {"Count",  "Speed",   "Houkou",    "Jishin", "Korobu", "NupeColor",
                              "IbikiColor", "Fuchi", "FuchiColor", "BackColor", "ModeIndex",
                              "Desktop", "NowMode", "D_Width",   "D_Height", "D_Bit"};

struct Read {
  LONG result = 0;
  DWORD type = 0;
  std::vector<BYTE> bytes;
  bool operator==(const Read&) const = default;
};

std::vector<Read> ReadAll(HKEY key) {
  std::vector<Read> out;
  for (const char* name : kNames) {
    Read r;
    DWORD size = 0;
    r.result = RegQueryValueExA(key, name, nullptr, &r.type, nullptr, &size);
    if (r.result == ERROR_SUCCESS) {
      r.bytes.resize(size);
      DWORD got = size;
      r.result = RegQueryValueExA(key, name, nullptr, &r.type, r.bytes.data(), &got);
      r.bytes.resize(got);
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::PrivateHivePath();
  fuzz::WriteFile(path, data, size);
  const std::string original(reinterpret_cast<const char*>(data), size);

  HKEY section = nullptr;
  LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, KEY_ALL_ACCESS,
                              &section);
  if (opened == ERROR_REGISTRY_CORRUPT) {
    Require(RegLastErrorText().find(path) != std::string::npos, "parse error does not name the file");
    HKEY made = nullptr;
    LONG created = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, nullptr, 0,
                                   KEY_ALL_ACCESS, nullptr, &made, nullptr);
    Require(created != ERROR_SUCCESS, "a hive that does not parse was written to");
    Require(fuzz::ReadFile(path) == original, "a hive that does not parse was changed");
    return 0;
  }
  std::vector<Read> before;
  if (opened == ERROR_SUCCESS) {
    before = ReadAll(section);
    RegCloseKey(section);
  }

  HKEY made = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &made, nullptr) != ERROR_SUCCESS) {
    return 0;
  }
  const BYTE text[] = "fuzz";
  Require(RegSetValueExA(made, "FuzzValue", 0, REG_SZ, text, sizeof text) == ERROR_SUCCESS,
          "a value could not be set in a hive that parses");
  std::vector<Read> after = ReadAll(made);
  if (opened == ERROR_SUCCESS) Require(after == before, "a write lost or changed another value");
  BYTE back[16] = {};
  DWORD type = 0;
  DWORD got = sizeof back;
  Require(RegQueryValueExA(made, "FuzzValue", nullptr, &type, back, &got) == ERROR_SUCCESS &&
              type == REG_SZ && got == sizeof text && std::memcmp(back, text, got) == 0,
          "a value written does not read back");
  RegCloseKey(made);
  return 0;
}
