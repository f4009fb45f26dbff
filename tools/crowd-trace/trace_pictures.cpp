#include "trace_pictures.h"

#include <vector>

#include "display/atlas.h"
#include "display/display_setup.h"
#include "platform/ddraw_offscreen.h"
#include "picture_file.h"

namespace nupe::trace {

std::optional<std::string> SetUpPictures(SaverState& state, std::int32_t screenWidth, std::int32_t screenHeight,
                                         const std::optional<std::string>& desktopPath) {
  TBitmap desktop(screenWidth, screenHeight, pf32bit);
  if (desktopPath) {
    std::string error;
    if (!LoadPictureFile(*desktopPath, desktop, &error)) return error;
  }
  std::optional<std::string> failure;
  DisplayServices services;
  // The display lists the mode in use beside its own desktop mode.
  const std::int32_t depth = state.Mode.Depth != 0 ? state.Mode.Depth : 32;
  const std::vector<DisplaySetting> modes{{state.Mode.W, state.Mode.H, depth},
                                          {desktop.Width(), desktop.Height(), 32}};
  services.CreateDirectDraw = [&](IDirectDraw** object) {
    return DirectDrawCreateOffscreen(desktop.Width(), desktop.Height(), 32, modes, object);
  };
  services.CaptureScreen = [&] { return desktop; };
  services.LoadAtlasPicture = [](TBitmap& picture) { return LoadAtlasPicture(picture); };
  services.MessageBox = [&](HWND, const std::string& text, const std::string&, unsigned) {
    failure = "the display set-up failed: " + text;
    return 1;
  };
  services.ProcessMessages = [] {};
  services.Terminate = [] {};
  SetUpSaverDisplay(state, 0, services);
  if (!state.Active) return failure ? failure : std::optional<std::string>("the display set-up failed");
  return std::nullopt;
}

std::optional<std::string> WriteBackBuffer(const SaverState& state, const std::string& path) {
  TBitmap picture;
  if (!ReadSurfacePicture(state.Display.BackBuffer, picture)) return std::string("cannot read the back buffer");
  std::string error;
  if (!SavePicturePng(path, picture, &error)) return error;
  return std::nullopt;
}

void ReleasePictures(SaverState& state) {
  state.Active = false;
  ReleaseSaverDisplay(state);
}

}  // namespace nupe::trace
