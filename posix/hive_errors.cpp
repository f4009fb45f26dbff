#include "posix/hive_errors.h"

#include <cerrno>
#include <cstring>

namespace nupe::hive {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

std::string UnparsableText(std::string_view file, int line, std::string_view what) {
  return Quoted(file) + " の " + std::to_string(line) + " 行目を読めません: " + std::string(what);
}

std::string UnreadableText(std::string_view file, std::string_view cause) {
  return Quoted(file) + " を読めません: " + std::string(cause);
}

std::string UnwritableText(std::string_view file, std::string_view cause) {
  return Quoted(file) + " に書き込めません: " + std::string(cause);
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
