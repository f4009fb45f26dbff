// focus-probe: takes the foreground from the saver, as another program the
// user switches to does: a window of its own is shown and activated, kept
// for the given milliseconds, and closed.
//   focus-probe MILLISECONDS
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const DWORD keep = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 2000;
  HWND window = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"focus-probe", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) return 1;
  SetForegroundWindow(window);
  SetActiveWindow(window);
  SetFocus(window);
  const DWORD until = GetTickCount() + keep;
  while (GetTickCount() < until) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
  DestroyWindow(window);
  return 0;
}
