#pragma once
// Internal to platform/: the saver's own top-level window on Windows, the
// window DirectDraw takes the display with and whose keys, clicks and close
// requests reach the application's saver window. Include after
// platform/win32_api.h.
namespace nupe::platform_detail {

// The window, made (hidden, zero by zero) on first need; null if it cannot
// be made.
::HWND SaverWindow();

// Whether SaverWindow has made it (and it still exists).
bool SaverWindowExists();

// Shows the window over the whole display of width × height and gives it
// the keyboard (after DirectDraw's SetDisplayMode).
void ShowSaverWindow(int width, int height);

}  // namespace nupe::platform_detail
