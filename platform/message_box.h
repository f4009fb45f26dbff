#pragma once
// Message boxes: a text under a caption with one OK button, and the
// application's display of an error that nothing else handled.
#include <string>

#include "platform/texts.h"
#include "platform/window_handle.h"

namespace nupe {

enum class MessageIcon { Plain, Error };

// Shows `text` with `caption` and waits until it is dismissed. The box is
// kept above `owner` (a full-screen window included) so the user sees it;
// 0: it belongs to no window. Where no box can be shown, the text goes to
// standard error instead.
void ShowMessage(WindowId owner, const std::string& text, const std::string& caption,
                 MessageIcon icon = MessageIcon::Plain);

// The application's title: caption of its message boxes.
inline const char* ApplicationTitle() { return UiText(TextId::ApplicationTitle); }

// The standard error display: `text` in a box with an error icon, the
// application title as caption and one OK button.
void ShowExceptionMessage(const std::string& text);

}  // namespace nupe
