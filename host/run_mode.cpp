#include "host/run_mode.h"

#include <exception>

#include "platform/exception_text.h"

namespace nupe {

std::string ModeKey(std::string_view first_parameter) {
  std::string key(first_parameter.substr(0, 2));
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

RunMode ParseRunMode(const std::vector<std::string>& parameters) {
  const std::string key = parameters.empty() ? std::string() : ModeKey(parameters.front());
  if (key == "/C" || key == "-C") return RunMode::Dialog;
  if (key == "/S" || key == "-S") return RunMode::Saver;
  if (key == "/P" || key == "-P") return RunMode::Preview;
  if (key == "/A") return RunMode::Password;
  return RunMode::Dialog;
}

void Dispatch(RunMode mode, const std::vector<std::string>& parameters, const ModeActions& actions) {
  switch (mode) {
    case RunMode::Dialog: actions.dialog(); break;
    case RunMode::Saver: actions.saver(); break;
    case RunMode::Preview: actions.preview(parameters); break;
    case RunMode::Password: actions.password(); break;
  }
}

void RunGuarded(const std::function<void()>& body, const std::function<void(const std::string&)>& show) {
  std::exception_ptr error;
  try {
    body();
    return;
  } catch (...) {
    error = std::current_exception();
  }
  // Out of memory the display may fail in turn.
  try {
    show(ExceptionText(error));
  } catch (...) {
    WriteExceptionText(error);
  }
}

}  // namespace nupe
