#pragma once
// Qt's application object, made on first need. The dialog and the preview
// need it from the start; the saver draws through its own backend and makes
// it only to show a message box.
#include <cstdint>
#include <string>

namespace nupe {

enum class VideoBackend : std::uint8_t;  // platform/video.h

// Connects to the display Qt's windows (the dialog, message boxes) are to
// appear on, for EnsureQtApplication to start Qt there: the one `backend`
// names, or with Automatic the Wayland display where WAYLAND_DISPLAY is
// set, its compositor answers and Qt's Wayland plugin is installed
// (qt6-wayland), else the X11 one (on a Wayland session, XWayland's).
// On X11 this opens the window system (OpenWindowSystem). False, with one
// sentence for the user in `error`, when there is none ("nupe needs a
// Wayland or X11 display, but ...").
bool OpenQtDisplay(VideoBackend backend, std::string* error);

// Makes the program's QApplication unless one exists: on the display
// OpenQtDisplay chose (without that call, on the X11 display the saver
// opened, else the one OpenQtDisplay would choose; QT_QPA_PLATFORM may name
// another platform, as the widget tests do), with the application font,
// and showing a class-library exception raised in an event handler by the
// standard exception display while the loop goes on.
void EnsureQtApplication();

// Whether Qt's windows can be painted where they would appear. False on an
// X screen Qt cannot paint on (8-bit colour, say: there a window would crash
// or stay blank), with one sentence for the user in `error` that says `what`
// ("its dialog") cannot be shown; false with `error` empty where there is
// no display at all.
bool CanShowWidgets(const char* what, std::string* error);

// Destroys the application object if EnsureQtApplication made it. Every
// widget must be gone by then.
void EndQtApplication();

}  // namespace nupe
