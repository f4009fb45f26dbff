// box-probe: the program's message box while a quit waits in the thread's
// queue, as when a main window went while its making failed: the box must
// still be seen (wine_dialog.sh presses Enter on it), and the quit must
// still be there afterwards. Prints "quit kept N" with the quit's code.
#include <windows.h>

#include <cstdio>

#include "platform/message_box.h"

int main() {
  PostQuitMessage(7);
  nupe::ShowExceptionMessage("ウィンドウを作れません");
  MSG message{};
  if (!PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    std::puts("quit lost");
    return 1;
  }
  std::printf("quit kept %d\n", static_cast<int>(message.wParam));
  return 0;
}
