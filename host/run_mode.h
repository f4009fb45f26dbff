#pragma once
// The run mode, decided by the first command-line parameter.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/figure_scale.h"
#include "platform/video.h"

namespace nupe {

enum class RunMode { Dialog, Saver, Preview, Password };

// The first parameter upper-cased and cut to its first two characters.
// Upper-casing touches ASCII letters only; nothing else can match a switch.
std::string ModeKey(std::string_view first_parameter);

// "/C" "-C", then "/S" "-S", then "/P" "-P", then "/A"; the first match
// decides and no match (no parameter, "-A", "/", "/X"...) is the dialog.
// `parameters` are the command-line parameters after the program's name.
RunMode ParseRunMode(const std::vector<std::string>& parameters);

// The options that may follow the mode ("/s --backend wayland"); each also
// as "--option=value".
struct ModeOptions {
  // Which of a Linux desktop's displays the run takes: "--backend x11",
  // "--backend wayland" or "--backend auto" (the default).
  VideoBackend Backend = VideoBackend::Automatic;
  // How much larger the saver draws the figures: "--scale 1" (the default)
  // to "--scale 4", or "--scale auto" for each monitor's own.
  FigureScaleChoice Scale;
};

// A Windows-style command line with its options taken out.
struct ModeCommandLine {
  std::vector<std::string> Parameters;  // what the mode reads ("/p" and its id)
  ModeOptions Options;
};

// Takes the options out of `parameters` (the mode's own parameter, the
// first, is never one); every other parameter stays where it was, as the
// modes ignore what they do not read. Null, with one line in `complaint`
// ("--backend takes x11, wayland or auto, not 'sdl'"), for a bad option.
// The last of a repeated option counts.
std::optional<ModeCommandLine> ParseModeCommandLine(const std::vector<std::string>& parameters, std::string* complaint);

// The exit code of a Windows-style command line with a bad option.
inline constexpr int kExitBadModeOption = 2;

// The window the dialog belongs to when the first parameter is "/c:HANDLE"
// (or "-c:HANDLE"), as the screen-saver settings page passes it: the
// handle's decimal number, a signed or an unsigned 32-bit one, as the signed
// 32-bit number that is all of a handle that counts. Nothing for a dialog
// without one, or when what follows the colon is no such number.
std::optional<std::int32_t> DialogOwner(const std::vector<std::string>& parameters);

// What each mode does; the entry point fills these in, tests fake them. The
// dialog and the preview get the command-line parameters.
struct ModeActions {
  std::function<void(const std::vector<std::string>&)> dialog;
  std::function<void()> saver;
  std::function<void(const std::vector<std::string>&)> preview;
  std::function<void()> password;
};

// Runs the action of `mode`.
void Dispatch(RunMode mode, const std::vector<std::string>& parameters, const ModeActions& actions);

// Runs `body`; an exception of any kind that escapes it is handed to `show`
// (the standard exception display) as its text (ExceptionText). Should
// showing it fail too, the text goes to stderr.
void RunGuarded(const std::function<void()>& body, const std::function<void(const std::string&)>& show);

}  // namespace nupe
