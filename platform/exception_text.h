#pragma once
// What the standard exception display says for an exception of any kind.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "platform/exception.h"
#include "platform/stderr_line.h"
#include "platform/texts.h"

namespace nupe {

// The class library's exceptions say what they carry; running out of memory
// says TextId::OutOfMemory; any other standard exception is
// TextId::UnexpectedError with its what() after a colon, and anything else
// TextId::UnexpectedError alone, ended as a sentence.
inline std::string ExceptionText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return UiText(TextId::OutOfMemory);
  } catch (const std::exception& e) {
    const std::string what = e.what();
    if (what.empty()) return std::string(UiText(TextId::UnexpectedError)) + UiText(TextId::SentenceEnd);
    return std::string(UiText(TextId::UnexpectedError)) + ": " + what;
  } catch (...) {
    return std::string(UiText(TextId::UnexpectedError)) + UiText(TextId::SentenceEnd);
  }
}

// The last word when even the display fails (memory being short, say): the
// text on stderr, or TextId::OutOfMemory's if the text cannot be made.
inline void WriteExceptionText(const std::exception_ptr& error) noexcept {
  try {
    std::fputs(StderrLine(ExceptionText(error)).c_str(), stderr);
  } catch (...) {
    std::fputs("nupe: ", stderr);
    std::fputs(UiText(TextId::OutOfMemory), stderr);
  }
  std::fputs("\n", stderr);
}

}  // namespace nupe
