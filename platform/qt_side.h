#pragma once
// The program's Qt side on Linux: the dialog, the credits card, the preview
// card and the message boxes. The program itself does not link Qt; these
// live in a library of their own (libnupe-qt.so) that is loaded the first
// time a mode needs one of them, so the saver and hosted runs never map Qt.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/window_handle.h"

namespace nupe {

enum class VideoBackend : std::uint8_t;  // platform/video.h

// What the library offers: each entry is the function of the same name
// (platform/message_box.h, platform/qt_application.h, dialog/dialog_mode.h,
// host/preview_mode.h).
struct QtSide {
  int version;  // kQtSideVersion of the library's build
  bool (*open_qt_display)(VideoBackend backend, std::string* error);
  bool (*can_show_widgets)(const char* what, std::string* error);
  void (*ensure_qt_application)();
  void (*end_qt_application)();
  void (*show_message)(WindowId owner, const std::string& text, const std::string& caption, MessageIcon icon);
  void (*run_dialog_mode)();
  void (*run_preview_mode)(const std::vector<std::string>& parameters);
};

// Raised whenever QtSide changes: a library of another build is refused.
inline constexpr int kQtSideVersion = 1;

// The name of the library's one exported C function, `const QtSide*
// nupe_qt_side()`.
inline constexpr const char* kQtSideEntry = "nupe_qt_side";

// The library, loaded on the first call from the one place it is installed
// beside the program (never from a search path or the environment). Null
// when it cannot be loaded, with one sentence for the user in `error`; a
// later call tries again.
const QtSide* LoadQtSide(std::string* error);

}  // namespace nupe
