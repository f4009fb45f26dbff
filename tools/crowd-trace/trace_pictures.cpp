#include "trace_pictures.h"

#include <utility>
#include <vector>

#include "display/headless_display.h"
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
  // The display lists the mode in use beside its own desktop mode.
  const std::int32_t depth = state.Mode.Depth != 0 ? state.Mode.Depth : 32;
  const std::vector<DisplaySetting> modes{{state.Mode.W, state.Mode.H, depth},
                                          {desktop.Width(), desktop.Height(), 32}};
  const DisplayServices services = HeadlessDisplayServices(
      std::move(desktop), 32, modes, [&](const std::string& text) { failure = "the display set-up failed: " + text; });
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
