#pragma once
// The texts of the settings file's errors, for the person who must fix it:
// which file, which line, and why, in the program's language.
#include <string>
#include <string_view>

namespace nupe::hive {

// "'<file>' の <line> 行目を読めません: <what>"
std::string UnparsableText(std::string_view file, int line, std::string_view what);
// "'<file>' を読めません: <cause>"
std::string UnreadableText(std::string_view file, std::string_view cause);
// "'<file>' に書き込めません: <cause>"
std::string UnwritableText(std::string_view file, std::string_view cause);

// Why a system call failed, from its errno: our own text for the causes a
// user meets (a full disk, no permission, a read-only file system, a quota,
// an I/O error...), the system's text for the rest.
std::string CauseText(int error);

inline constexpr std::string_view kNotRegularFile = "通常のファイルではありません";
inline constexpr std::string_view kReadOnlyFile = "読み取り専用のファイルです";
inline constexpr std::string_view kTooLarge = "256 MB を超える大きさです";

}  // namespace nupe::hive
