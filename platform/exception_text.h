#pragma once
// What the standard exception display says for an exception of any kind.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "platform/exception.h"
#include "platform/stderr_line.h"

namespace nupe {

// Running out of memory.
inline constexpr const char* kOutOfMemoryText = "メモリが足りません。";
// Any other exception that is not the class library's; its own text follows.
inline constexpr const char* kUnexpectedErrorText = "予期しないエラーが起きました";

// The class library's exceptions say what they carry; running out of memory
// says kOutOfMemoryText; any other standard exception is kUnexpectedErrorText
// with its what() after a colon, and anything else kUnexpectedErrorText
// alone, ended with "。".
inline std::string ExceptionText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return kOutOfMemoryText;
  } catch (const std::exception& e) {
    const std::string what = e.what();
    if (what.empty()) return std::string(kUnexpectedErrorText) + "。";
    return std::string(kUnexpectedErrorText) + ": " + what;
  } catch (...) {
    return std::string(kUnexpectedErrorText) + "。";
  }
}

// The last word when even the display fails (memory being short, say): the
// text on stderr, or kOutOfMemoryText if the text cannot be made.
inline void WriteExceptionText(const std::exception_ptr& error) noexcept {
  try {
    std::fputs(StderrLine(ExceptionText(error)).c_str(), stderr);
  } catch (...) {
    std::fputs("nupe: ", stderr);
    std::fputs(kOutOfMemoryText, stderr);
  }
  std::fputs("\n", stderr);
}

}  // namespace nupe
