// DirectDraw's display on SDL2: a borderless window over the primary display
// at the desktop's size, the back buffer streamed into a texture and drawn
// scaled with its aspect kept. The monitor's own mode is never changed.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <memory>
#include <optional>

#include "platform/ddraw.h"
#include "platform/ddraw_offscreen.h"
#include "platform/ddraw_presenter.h"
#include "platform/ddraw_view.h"
#include "platform/ddraw_window.h"
#include "platform/screen.h"
#include "platform/sdl_video.h"

namespace nupe {

namespace platform_detail {

namespace {

Uint32 TextureFormat(TPixelFormat format) {
  switch (format) {
    case pf15bit: return SDL_PIXELFORMAT_RGB555;
    case pf16bit: return SDL_PIXELFORMAT_RGB565;
    case pf24bit: return SDL_PIXELFORMAT_BGR24;  // bytes blue, green, red
    default: return SDL_PIXELFORMAT_RGB888;       // 0x00RRGGBB words
  }
}

class SdlPresenter;
SdlPresenter* g_current = nullptr;  // the one display taken, for ddraw_view.h

// Whether the renderer draws through OpenGL that is itself rasterised on the
// CPU (Mesa's llvmpipe, softpipe or swrast: a machine or virtual machine
// without a usable GPU, or Xvfb). Scaling a 1080p texture there costs a
// large share of a core each frame.
bool RasterisesOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  if (!SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (!name) return false;
  return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software Rasterizer") ||
         std::strstr(name, "swrast");
}

class SdlPresenter final : public Presenter {
 public:
  explicit SdlPresenter(std::optional<std::vector<DisplaySetting>> modes) : modes_(std::move(modes)) {
    SDL_AddEventWatch(&SdlPresenter::Watch, this);
  }
  ~SdlPresenter() override {
    Leave();
    SDL_DelEventWatch(&SdlPresenter::Watch, this);
  }

  DisplaySetting Desktop() const override { return {ScreenWidth(), ScreenHeight(), ScreenDepth()}; }

  std::vector<DisplaySetting> Modes() const override {
    if (modes_) return *modes_;
    std::vector<DisplaySetting> list;
    DisplaySetting s;
    for (std::uint32_t i = 0; EnumDisplaySettings(i, s); ++i) list.push_back(s);
    return list;
  }

  HRESULT Enter(HWND /*window*/, std::int32_t width, std::int32_t height, TPixelFormat format) override {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return DDERR_GENERIC;
    if (!window_) {
      // Placed and sized by hand: without a window manager the full-screen
      // flags alone would not resize it.
      window_ = SDL_CreateWindow("メイン", bounds.x, bounds.y, bounds.w, bounds.h,
                                 SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
      if (!window_) return DDERR_GENERIC;
      SDL_RaiseWindow(window_);
      if (!CreateRenderer()) {
        Leave();
        return DDERR_GENERIC;
      }
      g_current = this;
    }
    width_ = width;
    height_ = height;
    format_ = format;
    DestroyTexture();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return DD_OK;
  }

  HRESULT Present(const PixelBuffer& frame) override {
    if (!renderer_) return DDERR_SURFACELOST;
    if (!texture_) {
      texture_ = SDL_CreateTexture(renderer_, TextureFormat(format_), SDL_TEXTUREACCESS_STREAMING, width_, height_);
      if (!texture_) return DDERR_GENERIC;
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    if (SDL_UpdateTexture(texture_, nullptr, frame.Bytes.data(), frame.Pitch) != 0) return DDERR_GENERIC;
    const SDL_Rect shown = Shown();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (SDL_RenderCopy(renderer_, texture_, nullptr, &shown) != 0) return DDERR_GENERIC;
    SDL_RenderPresent(renderer_);
    return DD_OK;
  }

  bool Lost() const override { return lost_; }

  HRESULT Restore() override {
    if (!window_) return DDERR_SURFACELOST;
    DestroyTexture();
    if (deviceReset_) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      if (!CreateRenderer()) return DDERR_SURFACELOST;
      deviceReset_ = false;
    }
    lost_ = false;
    return DD_OK;
  }

  void Leave() override {
    if (g_current == this) g_current = nullptr;
    DestroyTexture();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

  // As the renderer reports a reset device: through SDL's event queue.
  void Lose() override {
    SDL_Event event{};
    event.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&event);
  }

  std::uintptr_t WindowHandle() const {
    if (!window_) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<std::uintptr_t>(info.info.x11.window);
  }

  bool View(DirectDrawViewInfo& view) const {
    if (!window_) return false;
    view.WindowId = SDL_GetWindowID(window_);
    view.ModeWidth = width_;
    view.ModeHeight = height_;
    const SDL_Rect shown = Shown();
    view.ShownX = shown.x;
    view.ShownY = shown.y;
    view.ShownWidth = shown.w;
    view.ShownHeight = shown.h;
    return true;
  }

 private:
  static int SDLCALL Watch(void* self, SDL_Event* event) {
    auto* p = static_cast<SdlPresenter*>(self);
    if (event->type == SDL_RENDER_DEVICE_RESET) {
      p->lost_ = true;
      p->deviceReset_ = true;
    } else if (event->type == SDL_RENDER_TARGETS_RESET) {
      p->lost_ = true;
    }
    return 0;
  }

  // The GPU's renderer at vsync where there is one. Where OpenGL is only
  // a CPU rasteriser, SDL's own software renderer writing straight into the
  // window (shared memory, no OpenGL underneath) shows the same picture for
  // about a tenth of the CPU.
  bool CreateRenderer() {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ && RasterisesOnTheCpu(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    return renderer_ != nullptr;
  }

  void DestroyTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }

  // Where the frame lies on the window: as large as fits, aspect kept,
  // centred; the rest is black.
  SDL_Rect Shown() const {
    int ow = 0, oh = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect r{0, 0, ow, oh};
    if (width_ <= 0 || height_ <= 0 || ow <= 0 || oh <= 0) return r;
    if (static_cast<std::int64_t>(ow) * height_ <= static_cast<std::int64_t>(oh) * width_) {
      r.h = static_cast<int>(static_cast<std::int64_t>(height_) * ow / width_);
    } else {
      r.w = static_cast<int>(static_cast<std::int64_t>(width_) * oh / height_);
    }
    r.x = (ow - r.w) / 2;
    r.y = (oh - r.h) / 2;
    return r;
  }

  std::optional<std::vector<DisplaySetting>> modes_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::int32_t width_ = 0, height_ = 0;
  TPixelFormat format_ = pf32bit;
  bool lost_ = false;
  bool deviceReset_ = false;
};

HRESULT CreateOnScreen(std::optional<std::vector<DisplaySetting>> modes, IDirectDraw** object) {
  if (!object) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (!EnsureSdlVideo(nullptr)) return DDERR_GENERIC;
  return CreateDirectDrawObject(std::make_unique<SdlPresenter>(std::move(modes)), object);
}

}  // namespace

bool CurrentDirectDrawView(DirectDrawViewInfo& view) { return g_current && g_current->View(view); }

}  // namespace platform_detail

std::uintptr_t DirectDrawWindowHandle() {
  return platform_detail::g_current ? platform_detail::g_current->WindowHandle() : 0;
}

HRESULT DirectDrawCreate(void* driverGuid, IDirectDraw** object, void* outer) {
  if (driverGuid || outer) {
    if (object) *object = nullptr;
    return DDERR_INVALIDPARAMS;
  }
  return platform_detail::CreateOnScreen(std::nullopt, object);
}

HRESULT DirectDrawCreateWithModes(const std::vector<DisplaySetting>& modes, IDirectDraw** object) {
  return platform_detail::CreateOnScreen(modes, object);
}

}  // namespace nupe
