// The real services of the display set-up, apart from the set-up itself so
// that a program that brings its own needs none of them.
#include "display/atlas.h"
#include "display/display_setup.h"
#include "platform/ddraw_window.h"
#include "platform/screen.h"
#include "platform/screen_capture.h"

namespace nupe {

DisplayServices DefaultDisplayServices() {
  DisplayServices s;
  s.CreateDirectDraw = [](IDirectDraw** object) { return DirectDrawCreate(nullptr, object, nullptr); };
  s.CaptureScreen = [] {
    TBitmap picture;
    if (CaptureScreen(picture)) return picture;
    TPixelFormat format = pf32bit;
    PixelFormatOfDepth(ScreenDepth(), format);
    return TBitmap(ScreenWidth(), ScreenHeight(), format);
  };
  s.ScreenDepth = [] { return ScreenDepth(); };
  s.LoadAtlasPicture = [](TBitmap& picture) { return LoadAtlasPicture(picture); };
  // The box must not be hidden by the full-screen window: without a window
  // of the saver's own to own it, the display says whom it belongs to.
  s.MessageBox = [](HWND owner, const std::string& text, const std::string& caption, unsigned type) {
    return MessageBoxA(owner != 0 ? owner : DirectDrawBoxOwner(), text, caption, type);
  };
  s.ProcessMessages = [] {};
  s.Terminate = [] {};
  return s;
}

}  // namespace nupe
