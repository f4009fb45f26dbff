#include "host/run_mode.h"

#include "platform/exception.h"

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
  try {
    body();
  } catch (const Exception& error) {
    show(error.what());
  }
}

}  // namespace nupe
