#include "posix/hive_errors.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace nupe::hive {

namespace {

// The pieces one after the other, appended into one string (chains of
// operator+ on temporaries make g++ 12 warn, wrongly, of overlapping copies).
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

}  // namespace

std::string UnparsableText(std::string_view file, int line, std::string_view what) {
  return Joined({"'", file, "' の ", std::to_string(line), " 行目を読めません: ", what});
}

std::string UnreadableText(std::string_view file, std::string_view cause) {
  return Joined({"'", file, "' を読めません: ", cause});
}

std::string UnwritableText(std::string_view file, std::string_view cause) {
  return Joined({"'", file, "' に書き込めません: ", cause});
}

std::string CauseText(int error) {
  switch (error) {
    case ENOSPC: return "ディスクの空きが足りません";
    case EACCES:
    case EPERM: return "アクセスが許可されていません";
    case EROFS: return "読み取り専用のファイル システムです";
#ifdef EDQUOT
    case EDQUOT: return "ディスク クォータを超えています";
#endif
    case EIO: return "入出力エラーが起きました";
    case EFBIG: return "ファイルが大きすぎます";
    case ENOTDIR: return "パスの途中にフォルダーでないものがあります";
    case EISDIR: return std::string(kNotRegularFile);
#ifdef ELOOP
    case ELOOP: return "シンボリック リンクが多すぎるか、循環しています";
#endif
    case ENAMETOOLONG: return "名前が長すぎます";
    case ENOMEM: return "メモリが足りません";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    default: return std::strerror(error);
  }
}

}  // namespace nupe::hive
