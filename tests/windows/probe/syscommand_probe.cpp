// syscommand-probe: sends the saver's window (class TForm1) what the system
// sends it: a system command, as when its idle time runs out (screensave,
// SC_SCREENSAVE) or the window is asked to close (close, SC_CLOSE); the
// session's question whether it may end (endsession, WM_QUERYENDSESSION);
// and a quit message to the window's thread (quit, WM_QUIT). Prints what the
// window answered (nothing for quit). Exit code 1 when there is no such
// window or it does not answer.
//   syscommand-probe screensave|close|endsession|quit
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const char* what = argv[1];
  HWND window = FindWindowW(L"TForm1", nullptr);
  if (!window) {
    std::fprintf(stderr, "syscommand-probe: no TForm1 window\n");
    return 1;
  }
  if (std::strcmp(what, "quit") == 0) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!thread || !PostThreadMessageW(thread, WM_QUIT, 0, 0)) {
      std::fprintf(stderr, "syscommand-probe: the quit message could not be posted\n");
      return 1;
    }
    return 0;
  }
  UINT message = WM_SYSCOMMAND;
  WPARAM wParam = SC_SCREENSAVE;
  LPARAM lParam = 0;
  if (std::strcmp(what, "close") == 0) {
    wParam = SC_CLOSE;
  } else if (std::strcmp(what, "endsession") == 0) {
    message = WM_QUERYENDSESSION;
    wParam = 0;
    lParam = static_cast<LPARAM>(ENDSESSION_LOGOFF);
  }
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &answer)) {
    std::fprintf(stderr, "syscommand-probe: the window did not answer\n");
    return 1;
  }
  std::printf("%llu\n", static_cast<unsigned long long>(answer));
  return 0;
}
