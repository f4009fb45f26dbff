#include "saver/saver_state.h"

#include <algorithm>

namespace nupe {

CrowdParams MonitorCrowd::Params(const Settings& options) const {
  const std::int32_t n = std::max(Scale, std::int32_t{1});
  return CrowdParams{Mode.W / n, Mode.H / n, options.Direction, FigureCountInRange(options.Count)};
}

DrawTarget MonitorCrowd::Target() const {
  const std::int32_t n = std::max(Scale, std::int32_t{1});
  DrawTarget target{Display.BackBuffer, Display.Atlas.get(), Display.Screen != nullptr, Mode.W / n, Mode.H / n};
  target.Scale = n;
  // Only a present of what changed reads the cells' ink.
  if (Display.Screen && Display.Screen->PresentsChanges()) target.Ink = &Display.Ink;
  return target;
}

void StartOtherCrowds(SaverState& s, const std::vector<MonitorDisplay>& monitors) {
  s.Others.clear();
  s.Others.reserve(monitors.size());
  for (const MonitorDisplay& m : monitors) {
    MonitorCrowd& crowd = s.Others.emplace_back();
    crowd.Mode = DisplayMode{m.Width, m.Height, s.Mode.Depth};
    crowd.Scale = FigureScaleFor(m.Services, crowd.Mode);
    StartCrowd(crowd.Figures, crowd.Params(s.Options), s.Rng);
  }
}

void SetUpSaverDisplay(SaverState& s, const DisplayServices& services, const std::vector<MonitorDisplay>& others) {
  s.Frames.Forget();
  s.Active = SetUpDisplay(s.Mode, s.Options, s.Display, services, s.Scale);
  for (std::size_t i = 0; i < s.Others.size() && i < others.size() && s.Active; ++i) {
    MonitorCrowd& crowd = s.Others[i];
    crowd.Frames.Forget();
    crowd.Mode.Depth = s.Mode.Depth;  // one format for every monitor
    s.Active = SetUpDisplay(crowd.Mode, s.Options, crowd.Display, others[i].Services, crowd.Scale);
  }
  if (s.Others.size() != others.size()) s.Active = false;  // a crowd with no display to draw on
}

void ReleaseSaverDisplay(SaverState& s) {
  s.Frames.Forget();
  ReleaseDisplay(s.Display);
  for (MonitorCrowd& crowd : s.Others) {
    crowd.Frames.Forget();
    ReleaseDisplay(crowd.Display);
  }
}

}  // namespace nupe
