// syscommand-probe: sends the saver's window (class SaverWindow) one system
// command, as the system does when its idle time runs out (SC_SCREENSAVE)
// or when the window is asked to close (SC_CLOSE), and prints what the
// window answered. Exit code 1 when there is no such window.
//   syscommand-probe screensave|close
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const WPARAM command = std::strcmp(argv[1], "close") == 0 ? SC_CLOSE : SC_SCREENSAVE;
  HWND window = FindWindowW(L"TForm1", nullptr);
  if (!window) {
    std::fprintf(stderr, "syscommand-probe: no TForm1 window\n");
    return 1;
  }
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, WM_SYSCOMMAND, command, 0, SMTO_ABORTIFHUNG, 5000, &answer)) {
    std::fprintf(stderr, "syscommand-probe: the window did not answer\n");
    return 1;
  }
  std::printf("%llu\n", static_cast<unsigned long long>(answer));
  return 0;
}
