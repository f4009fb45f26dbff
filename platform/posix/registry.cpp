// The registry calls over the hive file: every call reads the hive as it
// is on disk (hive_file.h) and every change is written back before the
// call returns.
#include "platform/registry.h"

#include <cstring>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

#include "platform/posix/hive.h"
#include "platform/posix/hive_file.h"

namespace nupe {

// An open key: which hive file, which key. Handles are checked against the
// set of live ones, so a closed or foreign handle is an error rather than a
// crash.
struct RegistryKey {
  std::string hivePath;
  std::string path;  // below HKEY_CURRENT_USER, backslash-separated; "" is the root
};

namespace {

std::string lastError;

LONG Fail(LONG code, std::string text) {
  lastError = std::move(text);
  return code;
}

std::unordered_set<RegistryKey*>& LiveHandles() {
  static std::unordered_set<RegistryKey*> handles;
  return handles;
}

LONG FileFailure(hive::FileStatus status, std::string why) {
  switch (status) {
    case hive::FileStatus::Unparsable: return Fail(ERROR_REGISTRY_CORRUPT, std::move(why));
    case hive::FileStatus::Unwritable: return Fail(ERROR_CANTWRITE, std::move(why));
    default: return Fail(ERROR_CANTREAD, std::move(why));
  }
}

LONG BadHandle() { return Fail(ERROR_INVALID_HANDLE, "レジストリ キーのハンドルが開いていません"); }

LONG KeyGone(const RegistryKey& at) {
  return Fail(ERROR_KEY_DELETED, "'" + at.hivePath + "' にキー HKEY_CURRENT_USER" +
                                     (at.path.empty() ? "" : "\\") + at.path + " がもうありません");
}

// The key a call starts from; the root fails only when there is no hive
// file at all.
LONG Resolve(HKEY key, RegistryKey& at) {
  if (key == HKEY_CURRENT_USER) {
    at = RegistryKey{RegistryHivePath(), ""};
    if (at.hivePath.empty()) {
      return Fail(ERROR_CANTREAD, "設定ファイルの場所が決まりません: ホーム フォルダーがありません");
    }
    return ERROR_SUCCESS;
  }
  if (!LiveHandles().count(key)) return BadHandle();
  at = *key;
  return ERROR_SUCCESS;
}

// The path of `subKey` below `base`; a trailing backslash is allowed.
std::string JoinPath(const std::string& base, const char* subKey) {
  std::string_view rest = subKey ? subKey : "";
  if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
  if (rest.empty()) return base;
  return base.empty() ? std::string(rest) : base + "\\" + std::string(rest);
}

HKEY NewHandle(const RegistryKey& at, std::string path) {
  auto* key = new RegistryKey{at.hivePath, std::move(path)};
  LiveHandles().insert(key);
  return key;
}

LONG Load(const RegistryKey& at, std::shared_ptr<const hive::Hive>& loaded) {
  std::string why;
  auto hive = std::make_shared<hive::Hive>();
  hive::FileStatus status = hive::LoadHive(at.hivePath, *hive, why);
  loaded = std::move(hive);
  return status == hive::FileStatus::Ok ? ERROR_SUCCESS : FileFailure(status, std::move(why));
}

}  // namespace

std::string RegistryHivePath() { return hive::DefaultHivePath(); }

std::string RegLastErrorText() { return lastError; }

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM, void*, HKEY* result,
                     DWORD* disposition) {
  if (!result) return Fail(ERROR_INVALID_PARAMETER, "キーのハンドルを返す場所がありません");
  *result = nullptr;
  RegistryKey at;
  if (LONG status = Resolve(key, at); status != ERROR_SUCCESS) return status;
  const std::string path = JoinPath(at.path, subKey);
  std::vector<std::string_view> parts;
  switch (hive::SplitPath(path, parts)) {
    case hive::PathProblem::None: break;
    case hive::PathProblem::TooDeep:
      return Fail(ERROR_INVALID_PARAMETER, "キーの階層が 512 段を超えています");
    default: return Fail(ERROR_INVALID_PARAMETER, "キーの名前に空の部分か制御文字があります");
  }

  // A key that exists needs no write, so a hive in a folder we may not write
  // can still be opened this way.
  std::shared_ptr<const hive::Hive> loaded;
  if (LONG status = Load(at, loaded); status != ERROR_SUCCESS) return status;
  if (!loaded->FindKey(at.path)) return KeyGone(at);
  bool created = false;
  if (!loaded->FindKey(path)) {
    LONG refusal = ERROR_SUCCESS;
    std::string why;
    hive::FileStatus status = hive::ChangeHive(
        at.hivePath,
        [&](hive::Hive& now, std::string&) {
          if (!now.FindKey(at.path)) {
            refusal = KeyGone(at);
            return false;
          }
          now.CreateKey(path, created);
          return true;
        },
        why);
    if (status == hive::FileStatus::Refused) return refusal;
    if (status != hive::FileStatus::Ok) return FileFailure(status, std::move(why));
  }
  *result = NewHandle(at, path);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
  if (!result) return Fail(ERROR_INVALID_PARAMETER, "キーのハンドルを返す場所がありません");
  *result = nullptr;
  RegistryKey at;
  if (LONG status = Resolve(key, at); status != ERROR_SUCCESS) return status;
  const std::string path = JoinPath(at.path, subKey);
  std::shared_ptr<const hive::Hive> loaded;
  if (LONG status = Load(at, loaded); status != ERROR_SUCCESS) return status;
  if (!loaded->FindKey(path)) return Fail(ERROR_FILE_NOT_FOUND, "キーがありません");
  *result = NewHandle(at, path);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (data && !size) return Fail(ERROR_INVALID_PARAMETER, "バッファーの大きさがありません");
  RegistryKey at;
  if (LONG status = Resolve(key, at); status != ERROR_SUCCESS) return status;
  std::shared_ptr<const hive::Hive> loaded;
  if (LONG status = Load(at, loaded); status != ERROR_SUCCESS) return status;
  const std::optional<hive::Hive::KeyId> found = loaded->FindKey(at.path);
  if (!found) return KeyGone(at);
  const hive::Value* value = loaded->FindValue(*found, name ? name : "");
  if (!value) return Fail(ERROR_FILE_NOT_FOUND, "値がありません");
  if (type) *type = value->type;
  if (!size) return ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(value->data.size());
  if (data && *size < needed) {
    *size = needed;
    return Fail(ERROR_MORE_DATA, "バッファーが値より小さいです");
  }
  if (data && needed) std::memcpy(data, value->data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size) return Fail(ERROR_INVALID_PARAMETER, "データのない大きさです");
  RegistryKey at;
  if (LONG status = Resolve(key, at); status != ERROR_SUCCESS) return status;
  const std::string valueName = name ? name : "";
  if (!hive::PrintableName(valueName)) {
    return Fail(ERROR_INVALID_PARAMETER, "値の名前に制御文字があります");
  }
  LONG refusal = ERROR_SUCCESS;
  std::string why;
  hive::FileStatus status = hive::ChangeHive(
      at.hivePath,
      [&](hive::Hive& now, std::string&) {
        const std::optional<hive::Hive::KeyId> found = now.FindKey(at.path);
        if (!found) {
          refusal = KeyGone(at);
          return false;
        }
        now.SetValue(*found, valueName, type, hive::Bytes(data, data + size));
        return true;
      },
      why);
  if (status == hive::FileStatus::Refused) return refusal;
  if (status != hive::FileStatus::Ok) return FileFailure(status, std::move(why));
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  if (!LiveHandles().erase(key)) return BadHandle();
  delete key;
  return ERROR_SUCCESS;
}

}  // namespace nupe
