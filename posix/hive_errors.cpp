#include "posix/hive_errors.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace nupe::hive {

std::string UnparsableText(std::string_view file, int line, std::string_view what) {
  return UiText(TextId::HiveUnparsable, {file, std::to_string(line), what});
}

std::string UnreadableText(std::string_view file, std::string_view cause) {
  return UiText(TextId::HiveUnreadable, {file, cause});
}

std::string UnwritableText(std::string_view file, std::string_view cause) {
  return UiText(TextId::HiveUnwritable, {file, cause});
}

std::string CauseText(int error) {
  switch (error) {
    case ENOSPC: return UiText(TextId::CauseNoSpace);
    case EACCES:
    case EPERM: return UiText(TextId::CauseNoAccess);
    case EROFS: return UiText(TextId::CauseReadOnlyFileSystem);
#ifdef EDQUOT
    case EDQUOT: return UiText(TextId::CauseQuota);
#endif
    case EIO: return UiText(TextId::CauseIo);
    case EFBIG: return UiText(TextId::CauseFileTooBig);
    case ENOTDIR: return UiText(TextId::CauseNotFolder);
    case EISDIR: return std::string(NotRegularFile());
#ifdef ELOOP
    case ELOOP: return UiText(TextId::CauseLinkLoop);
#endif
    case ENAMETOOLONG: return UiText(TextId::CauseNameTooLong);
    case ENOMEM: return UiText(TextId::CauseNoMemory);
    case EMFILE:
    case ENFILE: return UiText(TextId::CauseTooManyFiles);
    default: return std::strerror(error);
  }
}

}  // namespace nupe::hive
