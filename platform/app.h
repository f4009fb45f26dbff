#pragma once
// The application object of the saver mode and the input services its frame
// routine uses: an idle handler with Done, message processing that hands the
// saver window its key, mouse and close events, a terminate request that the
// loop sees, the pointer, the mouse buttons and Sleep.
//
// The saver window is the full-screen window that DirectDraw's
// SetDisplayMode makes; its events reach the handlers registered here.
#include <cstdint>

#include "platform/geometry.h"
#include "platform/input.h"

namespace nupe {

// A handler bound to an object, the class library's shape of an event: the
// code and the object it runs on. Copying one allocates nothing.
struct TIdleEvent {
  void (*Code)(void* Data, bool& Done) = nullptr;
  void* Data = nullptr;
  explicit operator bool() const { return Code != nullptr; }
};

// Shift state of a key or mouse event.
constexpr std::uint32_t ssShift = 0x01u;
constexpr std::uint32_t ssAlt = 0x02u;
constexpr std::uint32_t ssCtrl = 0x04u;
constexpr std::uint32_t ssLeft = 0x08u;
constexpr std::uint32_t ssRight = 0x10u;
constexpr std::uint32_t ssMiddle = 0x20u;

enum TMouseButton : std::int32_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// WM_SYSCOMMAND and its command that asks to start the system's screen saver.
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112u;
constexpr std::uint32_t SC_SCREENSAVE = 0xF140u;
constexpr std::uint32_t SC_CLOSE = 0xF060u;

struct TMessage {
  std::uint32_t Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

// What the saver window does with its events.
class TSaverWindowEvents {
 public:
  virtual void KeyDown(std::uint16_t key, std::uint32_t shift) = 0;
  virtual void MouseDown(TMouseButton button, std::uint32_t shift, std::int32_t x, std::int32_t y) = 0;
  // The window is asked to close (the window manager's close button, the
  // session ending, SIGTERM, SIGINT or SIGHUP).
  virtual void CloseRequest() = 0;
  // WM_SYSCOMMAND. A window that does not handle a command passes it to
  // DefaultSysCommand.
  virtual void SysCommand(TMessage& message) = 0;

 protected:
  ~TSaverWindowEvents() = default;
};

// The ordinary handling of a system command. For SC_SCREENSAVE it lets the
// system start its screen saver.
void DefaultSysCommand(TMessage& message);

class TApplication {
 public:
  // Connects to the X display; throws Exception (with a sentence for the
  // user) when there is none.
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The idle handler: called whenever no message waits. It sets Done to
  // false to be called again at once; left true, the loop waits for the next
  // message first.
  TIdleEvent OnIdle;

  // The saver window whose events the messages go to. While one is set the
  // system's screen saver is held off, as long as the window swallows
  // SC_SCREENSAVE.
  void SetSaverWindow(TSaverWindowEvents* window);

  // Handles every waiting message, then returns.
  void ProcessMessages();
  // Asks the loop to end; it ends when it next looks at its queue.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // The message loop: messages, else the idle handler, until Terminate.
  void Run();

 private:
  bool HandleMessage();
  void Idle();
  TSaverWindowEvents* window_ = nullptr;
  bool terminated_ = false;
  bool quitDelivered_ = false;  // a quit signal has been handed to the window
};

// The pointer, in pixels of the display mode in use (see SetModeViewport):
// GetCursorPos / SetCursorPos. SetCursorPos leaves a pointer that is already
// there alone.
bool GetCursorPos(Point* point);
bool SetCursorPos(std::int32_t x, std::int32_t y);

// The pointer and both mouse buttons in one read of the server: what
// GetCursorPos and GetKeyState of VK_LBUTTON and VK_RBUTTON give together.
// In a mode shown scaled, the position moves by the pixels the pointer
// moved on the desktop, as on a screen really set to that mode.
bool ReadPointer(PointerState& state);

// GetKeyState for the mouse buttons: the high bit is set while the button is
// down.
constexpr std::int32_t VK_LBUTTON = 0x01;
constexpr std::int32_t VK_RBUTTON = 0x02;
std::int16_t GetKeyState(std::int32_t virtualKey);

// ShowCursor: false hides the pointer over the saver's windows.
std::int32_t ShowCursor(bool show);
// WINNLSEnableIME with no window: false switches keyboard text input off.
bool WINNLSEnableIME(std::uintptr_t window, bool enable);

void Sleep(std::uint32_t milliseconds);

// Where the display mode in use lies on the desktop: DirectDraw's
// SetDisplayMode shows W × H mode pixels scaled into a rectangle of the
// desktop, and the pointer functions above convert through it. A viewport set
// here by hand takes its place (tests); with neither, mode and desktop pixels
// are the same.
void SetModeViewport(std::int32_t modeWidth, std::int32_t modeHeight, const Rect& viewport);
void ClearModeViewport();

// The conversions themselves (pure; exposed for tests). A desktop pixel maps
// to the mode pixel it shows, a mode pixel to the first desktop pixel that
// shows it.
Point DesktopToMode(Point desktop, std::int32_t modeWidth, std::int32_t modeHeight, const Rect& viewport);
Point ModeToDesktop(Point mode, std::int32_t modeWidth, std::int32_t modeHeight, const Rect& viewport);

}  // namespace nupe
