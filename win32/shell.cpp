#include "win32/win32_api.h"

#include <shellapi.h>

#include "platform/shell.h"

namespace nupe {

bool OpenWebAddress(const std::string& address) {
  if (!IsWebAddress(address)) return false;
  const std::wstring wide = platform_detail::Utf16(address);
  // ShellExecute reports success with a value above 32.
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace nupe
