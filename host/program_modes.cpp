#include "host/program_modes.h"

#include <iostream>
#include <string>

#include "dialog/dialog_mode.h"
#include "host/preview_mode.h"
#include "platform/message_box.h"
#include "platform/qt_application.h"
#include "platform/window_system.h"
#include "saver/saver_mode.h"

namespace nupe {

namespace {

// The dialog and the preview are Qt windows; on a screen Qt cannot paint on
// they say so and end.
bool QtWindowsCanShow(const char* what) {
  std::string error;
  if (CanShowWidgets(what, &error)) return true;
  std::cerr << error << '\n';
  return false;
}

// The dialog and the boxes: Wayland through Qt's own plugin, or X11.
bool QtDisplayOpens(VideoBackend backend) {
  std::string error;
  if (OpenQtDisplay(backend, &error)) return true;
  std::cerr << error << '\n';
  return false;
}

// The preview lives in another program's window, and only X11 has those.
bool HostWindowsOpen(VideoBackend backend) {
  std::string error;
  if (backend == VideoBackend::Wayland) {
    error = "nupe's preview needs an X11 display: Wayland has no host windows.";
  } else if (OpenHostWindowSystem("nupe's preview", &error)) {
    return OpenQtDisplay(VideoBackend::X11, &error);
  }
  std::cerr << error << '\n';
  return false;
}

}  // namespace

ModeActions ProgramModes(const ModeOptions& options) {
  const VideoBackend backend = options.Backend;
  ModeActions modes;
  // A window given after "/c:" is the Windows settings page's: the Qt dialog
  // stays a window of its own.
  modes.dialog = [backend](const std::vector<std::string>&) {
    if (!QtDisplayOpens(backend) || !QtWindowsCanShow("its dialog")) return;
    EnsureQtApplication();
    RunDialogMode();
  };
  // The saver opens its display itself (OpenVideo); Qt is started only if
  // it has to show a box.
  modes.saver = [backend, scale = options.Scale] { RunSaverMode(backend, scale); };
  modes.preview = [backend](const std::vector<std::string>& parameters) {
    if (!HostWindowsOpen(backend) || !QtWindowsCanShow("its preview")) return;
    EnsureQtApplication();
    RunPreviewMode(parameters);
  };
  modes.password = [backend] {
    if (QtDisplayOpens(backend)) ShowMessage(0, UiText(TextId::PasswordsNotSupported), ApplicationTitle());
  };
  return modes;
}

}  // namespace nupe
