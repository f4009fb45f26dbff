// The registry on Windows: the user's own, through advapi32. Our handles are
// the system's handles; only the predefined root is told apart, since the
// system's value of HKEY_CURRENT_USER is not ours.
#include "platform/win32/win32_api.h"

#include "platform/registry.h"

namespace nupe {

namespace {

thread_local std::string lastError;

::HKEY SystemKey(HKEY key) {
  if (key == HKEY_CURRENT_USER) return reinterpret_cast<::HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(
      static_cast<::LONG>(0x80000001))));
  return reinterpret_cast<::HKEY>(key);
}

HKEY OurKey(::HKEY key) { return reinterpret_cast<HKEY>(key); }

// Keeps the reason of a failed call for RegLastErrorText.
LONG Result(::LONG status, const char* call, const char* name) {
  if (status != 0) {
    lastError = std::string(call) + (name && *name ? std::string(" '") + name + "'" : std::string()) + ": " +
                platform_detail::SystemErrorText(static_cast<DWORD>(status));
  }
  return static_cast<LONG>(status);
}

}  // namespace

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options, REGSAM desired,
                     void* securityAttributes, HKEY* result, DWORD* disposition) {
  if (!result) return Result(ERROR_INVALID_PARAMETER, "RegCreateKeyExA", subKey);
  ::HKEY made = nullptr;
  ::DWORD how = 0;
  const ::LONG status =
      ::RegCreateKeyExA(SystemKey(key), subKey ? subKey : "", reserved, keyClass, options, desired,
                        static_cast<LPSECURITY_ATTRIBUTES>(securityAttributes), &made, &how);
  *result = status == 0 ? OurKey(made) : nullptr;
  if (disposition && status == 0) *disposition = how;
  return Result(status, "RegCreateKeyExA", subKey);
}

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM desired, HKEY* result) {
  if (!result) return Result(ERROR_INVALID_PARAMETER, "RegOpenKeyExA", subKey);
  ::HKEY opened = nullptr;
  const ::LONG status = ::RegOpenKeyExA(SystemKey(key), subKey, options, desired, &opened);
  *result = status == 0 ? OurKey(opened) : nullptr;
  return Result(status, "RegOpenKeyExA", subKey);
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size) {
  ::DWORD kind = 0;
  ::DWORD bytes = size ? *size : 0;
  const ::LONG status = ::RegQueryValueExA(SystemKey(key), name, reinterpret_cast<::LPDWORD>(reserved), &kind, data,
                                           size ? &bytes : nullptr);
  if (type && (status == 0 || status == ERROR_MORE_DATA)) *type = kind;
  if (size && (status == 0 || status == ERROR_MORE_DATA)) *size = bytes;
  return Result(status, "RegQueryValueExA", name);
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  return Result(::RegSetValueExA(SystemKey(key), name, reserved, type, data, size), "RegSetValueExA", name);
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;  // the predefined root is never closed
  return Result(::RegCloseKey(SystemKey(key)), "RegCloseKey", nullptr);
}

std::string RegLastErrorText() { return lastError; }

std::string RegistryHivePath() { return "HKEY_CURRENT_USER"; }

}  // namespace nupe
