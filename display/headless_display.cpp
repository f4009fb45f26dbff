#include "display/headless_display.h"

#include <memory>
#include <utility>

#include "display/atlas.h"
#include "platform/ddraw_offscreen.h"

namespace nupe {

DisplayServices HeadlessDisplayServices(TBitmap desktop, std::int32_t depth, std::vector<DisplaySetting> modes,
                                        std::function<void(const std::string&)> failed) {
  const auto picture = std::make_shared<const TBitmap>(std::move(desktop));
  DisplayServices s;
  s.CreateDirectDraw = [picture, depth, modes = std::move(modes)](IDirectDraw** object) {
    return DirectDrawCreateOffscreen(picture->Width(), picture->Height(), depth, modes, object);
  };
  s.CaptureScreen = [picture] { return *picture; };
  s.ScreenDepth = [depth] { return depth; };
  s.LoadAtlasPicture = [](TBitmap& atlas) { return LoadAtlasPicture(atlas); };
  s.MessageBox = [failed = std::move(failed)](WindowId, const std::string& text, const std::string&, unsigned) {
    if (failed) failed(text);
    return IDOK;
  };
  s.ProcessMessages = [] {};
  s.Terminate = [] {};
  return s;
}

}  // namespace nupe
