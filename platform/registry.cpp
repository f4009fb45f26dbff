// The registry stand-in: the hive is a REGEDIT4 text file, read whole for
// every call and rewritten whole for every change.
#include "platform/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace nupe {
namespace {

// ---------------------------------------------------------------------------
// The hive in memory

struct Value {
  std::string name;  // "" is the key's default value, written "@"
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names compare without regard to ASCII case; the indexes are keyed by this.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = AsciiLower(c);
  return folded;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

struct Key {
  std::string path;  // below HKEY_CURRENT_USER, backslash-separated; "" is the root
  std::vector<Value> values;
  // Folded value name -> position in `values`, so a key with many values
  // reads and parses in linear time.
  std::unordered_map<std::string, std::size_t> valueIndex;
};

// Keys in the order they first appeared, parents before their children.
struct Hive {
  std::vector<Key> keys;
  std::unordered_map<std::string, std::size_t> keyIndex;  // folded path -> position
};

const Key* LookKey(const Hive& hive, std::string_view path) {
  auto found = hive.keyIndex.find(Folded(path));
  return found == hive.keyIndex.end() ? nullptr : &hive.keys[found->second];
}

Key* FindKey(Hive& hive, std::string_view path) {
  if (const Key* key = LookKey(hive, path)) return const_cast<Key*>(key);
  if (!path.empty()) return nullptr;
  // The root always exists, even when the file holds nothing for it.
  hive.keys.insert(hive.keys.begin(), Key{});
  hive.keyIndex.clear();
  for (std::size_t i = 0; i < hive.keys.size(); ++i) hive.keyIndex[Folded(hive.keys[i].path)] = i;
  return &hive.keys.front();
}

// Adds `path` and every key above it that is missing; true when any was added.
bool AddKey(Hive& hive, const std::string& path) {
  bool added = false;
  for (std::size_t pos = 0;; ++pos) {
    pos = path.find('\\', pos);
    std::string prefix = path.substr(0, pos);
    if (!FindKey(hive, prefix)) {
      hive.keyIndex.emplace(Folded(prefix), hive.keys.size());
      hive.keys.push_back(Key{prefix, {}, {}});
      added = true;
    }
    if (pos == std::string::npos) return added;
  }
}

const Value* LookValue(const Key& key, std::string_view name) {
  auto found = key.valueIndex.find(Folded(name));
  return found == key.valueIndex.end() ? nullptr : &key.values[found->second];
}

void PutValue(Key& key, Value value) {
  auto [slot, fresh] = key.valueIndex.emplace(Folded(value.name), key.values.size());
  if (fresh) {
    key.values.push_back(std::move(value));
  } else {
    Value& old = key.values[slot->second];
    old.type = value.type;
    old.data = std::move(value.data);
  }
}

// A key or value name that the file can carry on one line.
bool PrintableName(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// The path of `subKey` below `base`, or nullopt when it names no key.
std::optional<std::string> JoinPath(const std::string& base, const char* subKey) {
  std::string_view rest = subKey ? subKey : "";
  if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
  if (rest.empty()) return base;
  std::string path = base;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('\\', start);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view part = rest.substr(start, end - start);
    if (part.empty() || !PrintableName(part)) return std::nullopt;
    if (!path.empty()) path += '\\';
    path += part;
    start = end + 1;
  }
  return path;
}

// ---------------------------------------------------------------------------
// The file format

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

struct ParseError {
  int line = 0;
  std::string what;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal text of 1..8 digits, the whole of `text`.
std::optional<DWORD> ParseHex32(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  DWORD value = 0;
  for (char c : text) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<DWORD>(digit);
  }
  return value;
}

// Length of the UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t Utf8Length(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(0);
  std::size_t length;
  std::uint32_t min;
  std::uint32_t code;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2; min = 0x80; code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3; min = 0x800; code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4; min = 0x10000; code = lead & 0x07;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool IsUtf8Text(std::string_view s) {
  while (!s.empty()) {
    std::size_t n = Utf8Length(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

// A quoted string at the start of `s` with the escapes \\ and \"; `s` is
// left after the closing quote.
std::optional<std::string> ParseQuoted(std::string_view& s, std::string& what) {
  if (s.empty() || s.front() != '"') {
    what = "a quoted text was expected";
    return std::nullopt;
  }
  std::string text;
  std::size_t i = 1;
  for (;; ++i) {
    if (i >= s.size()) {
      what = "a quoted text is not closed";
      return std::nullopt;
    }
    char c = s[i];
    if (c == '"') break;
    if (c == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
        what = "a backslash in a quoted text must be followed by \\ or \"";
        return std::nullopt;
      }
      c = s[++i];
    }
    text += c;
  }
  s.remove_prefix(i + 1);
  return text;
}

std::optional<std::vector<BYTE>> ParseBytes(std::string_view list, std::string& what) {
  std::vector<BYTE> bytes;
  list = TrimRight(TrimLeft(list));
  if (list.empty()) return bytes;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view item = TrimRight(TrimLeft(list.substr(start, end - start)));
    std::optional<DWORD> byte = item.size() <= 2 ? ParseHex32(item) : std::nullopt;
    if (!byte) {
      what = "\"" + std::string(item) + "\" is not a byte in hexadecimal";
      return std::nullopt;
    }
    bytes.push_back(static_cast<BYTE>(*byte));
    start = end + 1;
  }
  return bytes;
}

std::optional<Hive> ParseHive(std::string_view text, ParseError& error) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  auto fail = [&](std::size_t index, std::string what) {
    error.line = static_cast<int>(index + 1);
    error.what = std::move(what);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find('\0') != std::string_view::npos) return fail(i, "the line holds a zero byte");
    if (!IsUtf8Text(lines[i])) return fail(i, "the line is not UTF-8 text");
  }
  if (lines.empty() || TrimRight(lines[0]) != kHeader) {
    return fail(0, "the first line is not \"REGEDIT4\"");
  }

  Hive hive;
  FindKey(hive, "");
  Key* current = nullptr;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = TrimRight(TrimLeft(lines[i]));
    if (line.empty() || line.front() == ';') continue;

    if (line.front() == '[') {
      if (line.back() != ']') return fail(i, "a key line must end with \"]\"");
      std::string_view name = line.substr(1, line.size() - 2);
      if (!name.empty() && name.front() == '-') {
        return fail(i, "a hive keeps keys, not key deletions");
      }
      if (name.size() < kRoot.size() || !SameName(name.substr(0, kRoot.size()), kRoot) ||
          (name.size() > kRoot.size() && name[kRoot.size()] != '\\')) {
        return fail(i, "the key is not under HKEY_CURRENT_USER");
      }
      std::string_view rest = name.substr(kRoot.size());
      if (!rest.empty()) rest.remove_prefix(1);
      std::string sub(rest);
      std::optional<std::string> path = JoinPath("", sub.c_str());
      if (!path || (!rest.empty() && rest.back() == '\\')) {
        return fail(i, "the key's name has an empty part");
      }
      AddKey(hive, *path);
      current = FindKey(hive, *path);
      continue;
    }

    if (line.front() != '"' && line.front() != '@') {
      return fail(i, "the line is neither a key nor a value");
    }
    if (!current) return fail(i, "a value line outside any key");
    Value value;
    std::string what;
    std::string_view rest = line;
    if (rest.front() == '@') {
      rest.remove_prefix(1);
    } else {
      std::optional<std::string> name = ParseQuoted(rest, what);
      if (!name) return fail(i, what);
      value.name = std::move(*name);
    }
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '=') return fail(i, "\"=\" was expected after the value's name");
    rest = TrimLeft(rest.substr(1));

    if (!rest.empty() && rest.front() == '"') {
      std::optional<std::string> data = ParseQuoted(rest, what);
      if (!data) return fail(i, what);
      if (!TrimLeft(rest).empty()) return fail(i, "text follows the value");
      value.type = REG_SZ;
      value.data.assign(data->begin(), data->end());
      value.data.push_back(0);
    } else if (rest.substr(0, 6) == "dword:") {
      std::optional<DWORD> number = ParseHex32(rest.substr(6));
      if (!number) return fail(i, "a dword value needs 1 to 8 hexadecimal digits");
      value.type = REG_DWORD;
      for (int shift = 0; shift < 32; shift += 8) {
        value.data.push_back(static_cast<BYTE>(*number >> shift));
      }
    } else if (rest.substr(0, 3) == "hex") {
      rest.remove_prefix(3);
      value.type = REG_BINARY;
      if (!rest.empty() && rest.front() == '(') {
        std::size_t close = rest.find(')');
        std::optional<DWORD> type =
            close == std::string_view::npos ? std::nullopt : ParseHex32(rest.substr(1, close - 1));
        if (!type) return fail(i, "hex(N) needs a type number of 1 to 8 hexadecimal digits");
        value.type = *type;
        rest.remove_prefix(close + 1);
      }
      if (rest.empty() || rest.front() != ':') return fail(i, "\":\" was expected after hex");
      rest.remove_prefix(1);
      // A trailing backslash continues the list on the next line.
      std::string list;
      for (;;) {
        std::string_view part = TrimRight(rest);
        if (part.empty() || part.back() != '\\') {
          list += part;
          break;
        }
        part.remove_suffix(1);
        list += part;
        if (++i >= lines.size()) return fail(i - 1, "the file ends inside a value");
        rest = TrimLeft(lines[i]);
      }
      std::optional<std::vector<BYTE>> bytes = ParseBytes(list, what);
      if (!bytes) return fail(i, what);
      value.data = std::move(*bytes);
    } else if (rest == "-") {
      return fail(i, "a hive keeps values, not value deletions");
    } else {
      return fail(i, "the value's data is neither \"text\", dword: nor hex:");
    }
    PutValue(*current, std::move(value));
  }
  return hive;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// A string value is written as text when the text form gives back exactly
// its bytes: one zero byte at the end, none before, printable UTF-8.
bool WritesAsText(const Value& value) {
  if (value.type != REG_SZ || value.data.empty() || value.data.back() != 0) return false;
  std::string_view text(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1);
  return PrintableName(text) && IsUtf8Text(text) && text.find('\0') == std::string_view::npos;
}

void FormatValue(const Value& value, std::string& out) {
  std::string line = value.name.empty() ? "@" : Quote(value.name);
  line += '=';
  if (WritesAsText(value)) {
    line += Quote(std::string_view(reinterpret_cast<const char*>(value.data.data()),
                                   value.data.size() - 1));
    out += line + '\n';
    return;
  }
  char buffer[32];
  if (value.type == REG_DWORD && value.data.size() == 4) {
    DWORD number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                   (static_cast<DWORD>(value.data[3]) << 24);
    std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
    out += line + buffer + '\n';
    return;
  }
  if (value.type == REG_BINARY) {
    line += "hex:";
  } else {
    std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
    line += buffer;
  }
  // Lines stay within 80 columns, continued with a trailing backslash.
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%02x", value.data[i]);
    line += buffer;
    if (i + 1 < value.data.size()) {
      line += ',';
      if (line.size() > 75) {
        out += line + "\\\n";
        line = "  ";
      }
    }
  }
  out += line + '\n';
}

std::string FormatHive(const Hive& hive) {
  std::string out(kHeader);
  out += "\n\n";
  for (const Key& key : hive.keys) {
    if (key.path.empty() && key.values.empty()) continue;
    out += '[';
    out += kRoot;
    if (!key.path.empty()) out += '\\' + key.path;
    out += "]\n";
    for (const Value& value : key.values) FormatValue(value, out);
    out += '\n';
  }
  return out;
}

// ---------------------------------------------------------------------------
// The file on disk

thread_local std::string lastError;

LONG Fail(LONG code, std::string text) {
  lastError = std::move(text);
  return code;
}

std::string ErrnoText(int error) { return std::strerror(error); }

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// mkdir -p, new folders 0700.
bool MakeFolders(const std::string& folder, int& error) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) {
    error = errno;
    return false;
  }
  std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent, error)) return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = errno;
    return false;
  }
  SyncFolder(parent);
  return true;
}

// The file the hive's bytes live in: a symbolic link is followed, so a
// linked hive stays linked after a write.
std::string TargetOf(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string target = real;
      std::free(real);
      return target;
    }
  }
  return path;
}

class HiveLock {
 public:
  HiveLock() = default;
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;
  ~HiveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the flock
  }

  // False (with errno) only when the lock file cannot be opened at all.
  bool Take(const std::string& hivePath, bool exclusive) {
    std::string lockPath = hivePath + ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      // A lock file that exists can be locked without write access.
      int error = errno;
      fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd_ < 0) {
        errno = error;
        return false;
      }
    }
    while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

 private:
  int fd_ = -1;
};

LONG ReadHiveFile(const std::string& path, Hive& hive) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      hive = Hive{};  // no file yet: an empty hive
      FindKey(hive, "");
      return ERROR_SUCCESS;
    }
    return Fail(ERROR_CANTREAD, path + ": cannot be read: " + ErrnoText(errno));
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      return Fail(ERROR_CANTREAD, path + ": cannot be read: " + ErrnoText(error));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  ParseError error;
  std::optional<Hive> parsed = ParseHive(text, error);
  if (!parsed) {
    return Fail(ERROR_REGISTRY_CORRUPT,
                path + ": line " + std::to_string(error.line) + ": " + error.what);
  }
  hive = std::move(*parsed);
  return ERROR_SUCCESS;
}

LONG WriteHiveFile(const std::string& path, const Hive& hive) {
  std::string target = TargetOf(path);
  std::string folder = FolderOf(target);
  std::string text = FormatHive(hive);
  auto failed = [&](int error) {
    return Fail(ERROR_CANTWRITE, path + ": cannot be written: " + ErrnoText(error));
  };

  std::string temp = target + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failed(errno);
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);

  const char* data = text.data();
  std::size_t left = text.size();
  int error = 0;
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return failed(error);
  }
  SyncFolder(folder);
  return ERROR_SUCCESS;
}

// The last hive read, kept while key handles are open: a load or a save
// opens its key once and then reads value after value, and a big hive must
// not be parsed again for each of them. Writers rename a new file in, so a
// changed hive has another inode (or size or time) and is read afresh.
struct CachedHive {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  std::shared_ptr<const Hive> hive;
};

std::mutex cacheMutex;
CachedHive cache;

bool SameFile(const CachedHive& cached, const std::string& path, const struct stat& st) {
  return cached.hive && cached.path == path && cached.device == st.st_dev &&
         cached.inode == st.st_ino && cached.size == st.st_size &&
         cached.modified.tv_sec == st.st_mtim.tv_sec && cached.modified.tv_nsec == st.st_mtim.tv_nsec;
}

void ForgetCachedHive() {
  std::lock_guard<std::mutex> guard(cacheMutex);
  cache = CachedHive{};
}

// Reads the hive under a shared lock.
LONG LoadHive(const std::string& path, std::shared_ptr<const Hive>& hive) {
  HiveLock lock;
  // Without a lock file (a folder we may not write) the read is still safe:
  // writers replace the file by renaming, never in place.
  lock.Take(path, false);
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    std::lock_guard<std::mutex> guard(cacheMutex);
    if (SameFile(cache, path, st)) {
      hive = cache.hive;
      return ERROR_SUCCESS;
    }
  }
  auto fresh = std::make_shared<Hive>();
  LONG status = ReadHiveFile(path, *fresh);
  if (status != ERROR_SUCCESS) return status;
  hive = fresh;
  if (exists) {
    std::lock_guard<std::mutex> guard(cacheMutex);
    cache = CachedHive{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, fresh};
  }
  return ERROR_SUCCESS;
}

// Applies `change` to the hive as it is on disk now, under the exclusive
// lock, and writes the result back when `change` altered it.
template <typename Change>
LONG ChangeHive(const std::string& path, Change change) {
  int error = 0;
  if (!MakeFolders(FolderOf(path), error)) {
    return Fail(ERROR_CANTWRITE, path + ": cannot be written: " + ErrnoText(error));
  }
  HiveLock lock;
  if (!lock.Take(path, true)) {
    return Fail(ERROR_CANTWRITE, path + ": cannot be written: " + ErrnoText(errno));
  }
  Hive hive;
  LONG result = ReadHiveFile(path, hive);
  if (result != ERROR_SUCCESS) return result;
  bool changed = false;
  result = change(hive, changed);
  if (result != ERROR_SUCCESS || !changed) return result;
  return WriteHiveFile(path, hive);
}

}  // namespace

// An open key: which hive, which key, opened for what. Handles are checked
// against the set of live ones, so a closed or foreign handle is an error
// rather than a crash.
struct RegistryKey {
  std::string hivePath;
  std::string path;
  REGSAM access = 0;
};

namespace {

std::mutex handlesMutex;
std::unordered_set<RegistryKey*>& LiveHandles() {
  static std::unordered_set<RegistryKey*> handles;
  return handles;
}

struct Resolved {
  std::string hivePath;
  std::string path;
  REGSAM access = 0;
};

bool Resolve(HKEY key, Resolved& out) {
  if (key == HKEY_CURRENT_USER) {
    out = Resolved{RegistryHivePath(), "", KEY_ALL_ACCESS};
    return !out.hivePath.empty();
  }
  std::lock_guard<std::mutex> guard(handlesMutex);
  if (!LiveHandles().count(key)) return false;
  out = Resolved{key->hivePath, key->path, key->access};
  return true;
}

HKEY NewHandle(const Resolved& at, std::string path, REGSAM access) {
  auto* key = new RegistryKey{at.hivePath, std::move(path), access};
  std::lock_guard<std::mutex> guard(handlesMutex);
  LiveHandles().insert(key);
  return key;
}

LONG BadHandle() { return Fail(ERROR_INVALID_HANDLE, "the registry key handle is not open"); }

LONG KeyGone(const Resolved& at) {
  return Fail(ERROR_KEY_DELETED,
              at.hivePath + ": the key " + std::string(kRoot) + (at.path.empty() ? "" : "\\") +
                  at.path + " is no longer in the hive");
}

}  // namespace

std::string RegistryHivePath() {
  if (const char* file = std::getenv("NUPE_REGISTRY"); file && *file) return file;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
    }
    if (!home || !*home) return {};
    config = std::string(home) + "/.config";
  }
  return config + "/nupe/registry.reg";
}

std::string RegLastErrorText() { return lastError; }

namespace {

// The key a create or an open starts from; the root fails only when there is
// no hive path at all.
LONG ResolveToOpen(HKEY key, Resolved& at) {
  if (Resolve(key, at)) return ERROR_SUCCESS;
  if (key == HKEY_CURRENT_USER) return Fail(ERROR_CANTREAD, "no home folder for the registry");
  return BadHandle();
}

}  // namespace

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM desired, void*,
                     HKEY* result, DWORD* disposition) {
  if (!result) return Fail(ERROR_INVALID_PARAMETER, "no place for the key handle");
  *result = nullptr;
  Resolved at;
  if (LONG status = ResolveToOpen(key, at); status != ERROR_SUCCESS) return status;
  std::optional<std::string> path = JoinPath(at.path, subKey);
  if (!path) return Fail(ERROR_INVALID_PARAMETER, "the key name has an empty or unprintable part");
  if (*path != at.path && !(at.access & KEY_CREATE_SUB_KEY)) {
    return Fail(ERROR_ACCESS_DENIED, "the key handle was not opened for creating subkeys");
  }

  // A key that exists needs no write, so a hive in a folder we may not write
  // can still be opened this way.
  std::shared_ptr<const Hive> hive;
  LONG status = LoadHive(at.hivePath, hive);
  if (status != ERROR_SUCCESS) return status;
  if (!LookKey(*hive, at.path)) return KeyGone(at);
  bool created = false;
  if (!LookKey(*hive, *path)) {
    status = ChangeHive(at.hivePath, [&](Hive& now, bool& changed) {
      if (!FindKey(now, at.path)) return KeyGone(at);
      changed = created = AddKey(now, *path);
      return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS) return status;
  }
  *result = NewHandle(at, *path, desired);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM desired, HKEY* result) {
  if (!result) return Fail(ERROR_INVALID_PARAMETER, "no place for the key handle");
  *result = nullptr;
  Resolved at;
  if (LONG status = ResolveToOpen(key, at); status != ERROR_SUCCESS) return status;
  std::optional<std::string> path = JoinPath(at.path, subKey);
  if (!path) return Fail(ERROR_FILE_NOT_FOUND, "no such key");
  std::shared_ptr<const Hive> hive;
  LONG status = LoadHive(at.hivePath, hive);
  if (status != ERROR_SUCCESS) return status;
  if (!LookKey(*hive, *path)) return Fail(ERROR_FILE_NOT_FOUND, "no such key");
  *result = NewHandle(at, *path, desired);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (data && !size) return Fail(ERROR_INVALID_PARAMETER, "a buffer without its size");
  Resolved at;
  if (!Resolve(key, at)) return BadHandle();
  if (!(at.access & KEY_QUERY_VALUE)) {
    return Fail(ERROR_ACCESS_DENIED, "the key handle was not opened for reading values");
  }
  std::shared_ptr<const Hive> hive;
  LONG status = LoadHive(at.hivePath, hive);
  if (status != ERROR_SUCCESS) return status;
  const Key* found = LookKey(*hive, at.path);
  if (!found) return KeyGone(at);
  const Value* value = LookValue(*found, name ? name : "");
  if (!value) return Fail(ERROR_FILE_NOT_FOUND, "no such value");
  if (type) *type = value->type;
  if (!size) return ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(value->data.size());
  if (data && *size < needed) {
    *size = needed;
    return Fail(ERROR_MORE_DATA, "the buffer is too small for the value");
  }
  if (data && needed) std::memcpy(data, value->data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size) return Fail(ERROR_INVALID_PARAMETER, "a size without its data");
  Resolved at;
  if (!Resolve(key, at)) return BadHandle();
  if (!(at.access & KEY_SET_VALUE)) {
    return Fail(ERROR_ACCESS_DENIED, "the key handle was not opened for setting values");
  }
  std::string valueName = name ? name : "";
  if (!PrintableName(valueName)) {
    return Fail(ERROR_INVALID_PARAMETER, "the value name has an unprintable character");
  }
  Value value{valueName, type, std::vector<BYTE>(data, data + size)};
  return ChangeHive(at.hivePath, [&](Hive& hive, bool& changed) {
    Key* found = FindKey(hive, at.path);
    if (!found) return KeyGone(at);
    PutValue(*found, std::move(value));
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  {
    std::lock_guard<std::mutex> guard(handlesMutex);
    if (!LiveHandles().erase(key)) return BadHandle();
    if (LiveHandles().empty()) ForgetCachedHive();  // nothing is being read any more
  }
  delete key;
  return ERROR_SUCCESS;
}

}  // namespace nupe
