#pragma once
// The glyphs of the dialog's bitmap buttons, 16 × 16: OK's tick, Cancel's
// cross and the information button's "i" in a disc (the same pixels as the
// Qt form's). The system draws a disabled button's glyph greyed.
#include "dialog/win32/form_window.h"

namespace nupe::forms {

enum class ButtonGlyph { Ok, Cancel, Information };

// A new icon of the glyph; the caller destroys it (DestroyIcon). Null when
// the system cannot make one: the button then shows its text alone.
HICON CreateButtonGlyph(ButtonGlyph glyph);

}  // namespace nupe::forms
