#pragma once
// The texts of the settings file's errors, for the person who must fix it:
// which file, which line, and why, in the program's language.
#include <string>
#include <string_view>

#include "platform/texts.h"

namespace nupe::hive {

// "'<file>' の <line> 行目を読めません: <what>" (TextId::HiveUnparsable)
std::string UnparsableText(std::string_view file, int line, std::string_view what);
// "'<file>' を読めません: <cause>"
std::string UnreadableText(std::string_view file, std::string_view cause);
// "'<file>' に書き込めません: <cause>"
std::string UnwritableText(std::string_view file, std::string_view cause);

// Why a system call failed, from its errno: our own text for the causes a
// user meets (a full disk, no permission, a read-only file system, a quota,
// an I/O error...), the system's text for the rest.
std::string CauseText(int error);

// The causes of our own: not a regular file, a read-only file, too large.
inline std::string_view NotRegularFile() { return UiText(TextId::CauseNotRegularFile); }
inline std::string_view ReadOnlyFile() { return UiText(TextId::CauseReadOnlyFile); }
inline std::string_view TooLarge() { return UiText(TextId::CauseTooLarge); }

}  // namespace nupe::hive
