// DirectDraw's display in a window given by someone else (a screen-saver
// manager's): the frames are shown in it by a WindowPresenter at the
// window's size. The window is not ours: it is never mapped, moved, resized
// or destroyed here, and its input is left alone.
#include <memory>

#include "platform/ddraw_presenter.h"
#include "platform/hosted_window.h"
#include "platform/x11/x11_presenter.h"

namespace nupe {

namespace platform_detail {

namespace {

// A manager's window has no refresh rate to ask: frames are paced as on a
// common monitor, as a flip at vsync would pace them.
constexpr double kFramesPerSecond = 60.0;

class GivenWindowPresenter final : public Presenter {
 public:
  GivenWindowPresenter(WindowId window, DisplaySetting desktop) : window_(window), desktop_(desktop) {}
  ~GivenWindowPresenter() override { Leave(); }

  DisplaySetting Desktop() const override { return desktop_; }
  std::vector<DisplaySetting> Modes() const override { return {desktop_}; }

  HRESULT Enter(WindowId /*window*/, std::int32_t width, std::int32_t height, TPixelFormat format) override {
    if (!open_) {
      if (!shower_.Open(window_, nullptr)) return DDERR_UNSUPPORTEDMODE;
      shower_.SetPacing(kFramesPerSecond);
      open_ = true;
    }
    return shower_.Enter(width, height, format);
  }

  HRESULT Present(const PixelBuffer& frame, const Rect* changed, std::size_t count) override {
    if (!open_) return DDERR_SURFACELOST;
    return shower_.Present(frame, changed, count);
  }

  bool Lost() const override { return !open_ || shower_.Lost(); }
  HRESULT Restore() override { return open_ ? shower_.Restore() : DDERR_SURFACELOST; }

  void Leave() override {
    shower_.Close();
    open_ = false;
  }

  void Lose() override { shower_.Lose(); }

 private:
  WindowId window_;
  DisplaySetting desktop_;
  WindowPresenter shower_;
  bool open_ = false;
};

}  // namespace

}  // namespace platform_detail

HRESULT DirectDrawCreateInWindow(WindowId window, IDirectDraw** object) {
  if (!object) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  HostedWindowInfo info;
  if (!GetHostedWindowInfo(window, info) || info.Depth == 0) return DDERR_GENERIC;
  return platform_detail::CreateDirectDrawObject(
      std::make_unique<platform_detail::GivenWindowPresenter>(window, DisplaySetting{info.Width, info.Height, info.Depth}),
      object);
}

}  // namespace nupe
