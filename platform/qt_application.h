#pragma once
// Qt's application object, made on first need. The dialog and the preview
// need it from the start; the saver draws through its own backend and makes
// it only to show a message box.
#include <string>

namespace nupe {

// Makes the program's QApplication unless one exists: on the X11 platform
// (QT_QPA_PLATFORM may name another, as the widget tests do), with the
// application font, and showing a class-library exception raised in an event
// handler by the standard exception display while the loop goes on.
void EnsureQtApplication();

// Whether Qt's windows can be painted where they would appear. False on an
// X screen Qt cannot paint on (8-bit colour, say: there a window would crash
// or stay blank), with one sentence for the user in `error` that says `what`
// ("its dialog") cannot be shown.
bool CanShowWidgets(const char* what, std::string* error);

// Destroys the application object if EnsureQtApplication made it. Every
// widget must be gone by then.
void EndQtApplication();

}  // namespace nupe
