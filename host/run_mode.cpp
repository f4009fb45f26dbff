#include "host/run_mode.h"

#include <exception>
#include <string_view>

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

namespace {

constexpr std::string_view kBackendOption = "--backend";
constexpr std::string_view kScaleOption = "--scale";

std::optional<VideoBackend> BackendNamed(std::string_view name) {
  if (name == "x11") return VideoBackend::X11;
  if (name == "wayland") return VideoBackend::Wayland;
  if (name == "auto") return VideoBackend::Automatic;
  return std::nullopt;
}

// Which of the options `p` is, and whether its value is attached ("=").
std::string_view OptionOf(std::string_view p, bool& attached) {
  for (const std::string_view name : {kBackendOption, kScaleOption}) {
    attached = p.size() > name.size() && p.starts_with(name) && p[name.size()] == '=';
    if (p == name || attached) return name;
  }
  return {};
}

}  // namespace

std::optional<ModeCommandLine> ParseModeCommandLine(const std::vector<std::string>& parameters,
                                                    std::string* complaint) {
  ModeCommandLine line;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::string& p = parameters[i];
    bool attached = false;
    const std::string_view option = i == 0 ? std::string_view() : OptionOf(p, attached);
    if (option.empty()) {
      line.Parameters.push_back(p);
      continue;
    }
    const bool backend = option == kBackendOption;
    const char* const values = backend ? "x11, wayland or auto" : "1, 2, 3, 4 or auto";
    std::string value;
    if (attached) {
      value = p.substr(option.size() + 1);
    } else if (i + 1 < parameters.size()) {
      value = parameters[++i];
    } else {
      if (complaint) *complaint = std::string(option) + " needs a value: " + values;
      return std::nullopt;
    }
    bool known = false;
    if (backend) {
      const std::optional<VideoBackend> named = BackendNamed(value);
      if (named) line.Options.Backend = *named;
      known = named.has_value();
    } else {
      const std::optional<FigureScaleChoice> scale = ParseFigureScale(value);
      if (scale) line.Options.Scale = *scale;
      known = scale.has_value();
    }
    if (!known) {
      if (complaint) *complaint = std::string(option) + " takes " + values + ", not '" + value + "'";
      return std::nullopt;
    }
  }
  return line;
}

std::optional<std::int32_t> DialogOwner(const std::vector<std::string>& parameters) {
  if (parameters.empty() || ParseRunMode(parameters) != RunMode::Dialog) return std::nullopt;
  const std::string_view first = parameters.front();
  const std::string key = ModeKey(first);
  if ((key != "/C" && key != "-C") || first.size() < 4 || first[2] != ':') return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : first.substr(3)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

void Dispatch(RunMode mode, const std::vector<std::string>& parameters, const ModeActions& actions) {
  switch (mode) {
    case RunMode::Dialog: actions.dialog(parameters); break;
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
