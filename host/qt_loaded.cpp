// The program's Qt side as the program sees it: each call loads
// libnupe-qt.so on first need (platform/qt_side.h) and goes on there. The
// saver and hosted runs call none of these unless they must show a box.
#include <iostream>
#include <string>
#include <vector>

#include "dialog/dialog_mode.h"
#include "host/preview_mode.h"
#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/qt_application.h"
#include "platform/qt_side.h"
#include "platform/system_limits.h"

namespace nupe {

namespace {

bool g_loaded = false;  // whether a call has loaded the library

// Loads the library, or ends the run in one line when memory is too short
// for Qt (a box that was to be shown then gives its caption and text).
const QtSide* Side(std::string* error, const std::string& caption = {}, const std::string& text = {}) {
  if (!g_loaded && !MemoryLeftForQt()) EndOutOfMemory(caption, text);
  const QtSide* side = LoadQtSide(error);
  if (side == nullptr && !MemoryStillThere()) EndOutOfMemory(caption, text);
  g_loaded = side != nullptr;
  return side;
}

// The modes that need Qt's windows cannot run without them.
const QtSide& SideOrThrow() {
  std::string error;
  const QtSide* side = Side(&error);
  if (side == nullptr) throw Exception(error);
  return *side;
}

}  // namespace

bool OpenQtDisplay(VideoBackend backend, std::string* error) {
  const QtSide* side = Side(error);
  return side != nullptr && side->open_qt_display(backend, error);
}

bool CanShowWidgets(const char* what, std::string* error) {
  const QtSide* side = Side(error);
  return side != nullptr && side->can_show_widgets(what, error);
}

void EnsureQtApplication() { SideOrThrow().ensure_qt_application(); }

void EndQtApplication() {
  if (g_loaded) LoadQtSide(nullptr)->end_qt_application();
}

void ShowMessage(WindowId owner, const std::string& text, const std::string& caption, MessageIcon icon) {
  std::string why;
  if (const QtSide* side = Side(&why, caption, text)) {
    side->show_message(owner, text, caption, icon);
    return;
  }
  // No box without the library: the text goes where it can still be read.
  std::cerr << why << " The box says:\n" << caption << ": " << text << std::endl;
}

void ShowExceptionMessage(const std::string& text) { ShowMessage(0, text, ApplicationTitle(), MessageIcon::Error); }

void RunDialogMode() { SideOrThrow().run_dialog_mode(); }

void RunPreviewMode(const std::vector<std::string>& parameters) { SideOrThrow().run_preview_mode(parameters); }

}  // namespace nupe
