#include "saver/saver_state.h"

namespace nupe {

CrowdParams SaverState::Params() const {
  return CrowdParams{Mode.W, Mode.H, Options.Houkou, FigureCountInRange(Options.Count)};
}

DrawTarget SaverState::Target() const {
  return DrawTarget{Display.BackBuffer, Display.AtlasSurface, Display.DirectDrawObject != nullptr, Mode.W, Mode.H};
}

void SetUpSaverDisplay(SaverState& s, HWND window, const DisplayServices& services) {
  s.Frames.Forget();
  SetUpDisplay(s.Mode, s.Options, window, s.Display, s.Active, services);
}

void ReleaseSaverDisplay(SaverState& s) {
  s.Frames.Forget();
  ReleaseDisplay(s.Display);
}

}  // namespace nupe
