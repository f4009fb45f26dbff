#include "display/headless_display.h"

#include <memory>
#include <utility>

#include "display/atlas.h"
#include "platform/memory_display.h"

namespace nupe {

DisplayServices HeadlessDisplayServices(TBitmap desktop, std::int32_t depth, std::vector<DisplaySetting> modes,
                                        std::function<void(const std::string&)> failed) {
  const auto picture = std::make_shared<const TBitmap>(std::move(desktop));
  DisplayServices s;
  s.OpenDisplay = [picture, depth, modes = std::move(modes)]() -> std::unique_ptr<Display> {
    return std::make_unique<MemoryDisplay>(DisplaySetting{picture->Width(), picture->Height(), depth}, modes);
  };
  s.CaptureScreen = [picture] { return *picture; };
  s.ScreenDepth = [depth] { return depth; };
  s.LoadAtlasPicture = [](TBitmap& atlas) { return LoadAtlasPicture(atlas); };
  s.ShowFailure = [failed = std::move(failed)](WindowId, const std::string& text, const std::string&) {
    if (failed) failed(text);
  };
  return s;
}

}  // namespace nupe
