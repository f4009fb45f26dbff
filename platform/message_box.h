#pragma once
// MessageBoxA and the application's exception display, on Qt message boxes.
// Starts Qt's application object if the program has none yet (the saver does
// not run Qt otherwise).
#include <cstdint>
#include <string>

#include "platform/window_handle.h"

namespace nupe {

constexpr unsigned MB_OK = 0x00000000u;
constexpr unsigned MB_ICONERROR = 0x00000010u;
constexpr int IDOK = 1;

// Shows `text` with `caption` and waits until it is dismissed. The box is
// kept above `owner` (a full-screen window included) so the user sees it.
int MessageBoxA(WindowId owner, const std::string& text, const std::string& caption, unsigned type);

}  // namespace nupe

namespace nupe {

// The application's title: caption of its message boxes.
inline constexpr const char* kApplicationTitle = "ぬぺ";

// The standard exception display: `text` in a box with an error icon, the
// application title as caption and one OK button.
void ShowExceptionMessage(const std::string& text);

}  // namespace nupe
