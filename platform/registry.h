#pragma once
// The current user's registry, in the shape of the Win32 advapi calls the
// program makes. Keys exist or not; values have a type number and bytes.
//
// On Linux the hive is one REGEDIT4 text file (UTF-8; a registry editor's
// UTF-16 export is read too): $NUPE_REGISTRY, else
// $XDG_CONFIG_HOME/nupe/registry.reg (~/.config when unset). Every call reads
// it as it is now; every change is on disk before the call returns, so two
// processes never lose each other's values and a crash leaves the old file
// or the new one (platform/hive_file.h). A hive that does not parse is never
// overwritten: the call fails with ERROR_REGISTRY_CORRUPT and
// RegLastErrorText() names the file and the line.
#include <cstdint>
#include <string>

namespace nupe {

using LONG = std::int32_t;
using DWORD = std::uint32_t;
using BYTE = std::uint8_t;
using REGSAM = DWORD;

struct RegistryKey;
using HKEY = RegistryKey*;

// The predefined root handle; never closed.
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});

// Result codes.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;      // no such key or value
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;         // the buffer is too small; the size is returned
constexpr LONG ERROR_CANTREAD = 1012;         // the hive file cannot be read
constexpr LONG ERROR_CANTWRITE = 1013;        // the hive file cannot be written
constexpr LONG ERROR_REGISTRY_CORRUPT = 1015; // the hive file does not parse
constexpr LONG ERROR_KEY_DELETED = 1018;      // the key of the handle is gone from the hive

// Value types. Any other number is kept as it is.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Access rights. Every handle may do everything its hive file allows.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// RegCreateKeyExA options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens `subKey` under `key`, creating it (and the keys above it) when
// missing. `subKey` is a backslash-separated path; names compare without
// regard to ASCII case. `keyClass` and `securityAttributes` are ignored.
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM desired, void* securityAttributes, HKEY* result, DWORD* disposition);

// Opens an existing `subKey` under `key` (null or "" opens `key` itself again).
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM desired, HKEY* result);

// The type and bytes of a value (`name` null or "" is the key's default
// value). With `data` null only the type and size are returned; with a buffer
// smaller than the value, ERROR_MORE_DATA and the size needed in `*size`.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);

// Stores `size` bytes of `data` under `name` with type `type`, replacing any
// value of that name.
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);

LONG RegCloseKey(HKEY key);

// Why the last failed call failed, for a person to read, naming the file and
// the cause: for a hive that does not parse "'<file>' の <n> 行目を読めません:
// <what is wrong>", for one that cannot be written "'<file>' に書き込めません:
// <cause>".
std::string RegLastErrorText();

// The hive file the calls use now.
std::string RegistryHivePath();

}  // namespace nupe
