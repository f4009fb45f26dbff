#include "win32/win32_api.h"

#include "win32/direct_draw_display.h"

#include <new>

namespace nupe::platform_detail {

std::unique_ptr<DirectDrawDisplay> DirectDrawDisplay::Open(std::shared_ptr<FullScreenWindow> window,
                                                           DisplaySetting desktop, std::vector<DisplaySetting> modes) {
  if (!window) return nullptr;
  ::IDirectDraw* system = nullptr;
  if (FAILED(::DirectDrawCreate(nullptr, &system, nullptr)) || !system) return nullptr;
  std::shared_ptr<DirectDrawObject> object;
  try {
    object = std::make_shared<DirectDrawObject>(system, std::move(window));
  } catch (const std::bad_alloc&) {
    system->Release();
    return nullptr;
  }
  return std::unique_ptr<DirectDrawDisplay>(new DirectDrawDisplay(std::move(object), desktop, std::move(modes)));
}

DirectDrawDisplay::~DirectDrawDisplay() {
  ReleaseFrameBuffers();
  object_.reset();
}

DisplayStatus DirectDrawDisplay::Enter(std::int32_t width, std::int32_t height, std::int32_t depth) {
  FullScreenWindow& window = object_->Window();
  ::IDirectDraw* system = object_->System();
  DisplayStatus status = StatusOf(system->SetCooperativeLevel(window.Handle(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
  if (status != DisplayStatus::Ok) return status;
  cooperative_ = true;
  status = StatusOf(
      system->SetDisplayMode(static_cast<::DWORD>(width), static_cast<::DWORD>(height), static_cast<::DWORD>(depth)));
  if (status != DisplayStatus::Ok) return status;
  window.Cover(width, height);
  return DisplayStatus::Ok;
}

DisplayStatus DirectDrawDisplay::MakeFrameBuffers() {
  ReleaseFrameBuffers();
  ::DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = 1;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  DisplayStatus status = StatusOf(object_->System()->CreateSurface(&desc, &primary_, nullptr));
  if (status != DisplayStatus::Ok) {
    primary_ = nullptr;
    return status;
  }
  ::DDSCAPS caps{};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  ::IDirectDrawSurface* back = nullptr;
  status = StatusOf(primary_->GetAttachedSurface(&caps, &back));
  if (status != DisplayStatus::Ok) return status;  // the primary goes with the others
  try {
    back_ = std::make_unique<DirectDrawSurface>(back, object_);
  } catch (const std::bad_alloc&) {
    back->Release();
    return DisplayStatus::OutOfMemory;
  }
  return DisplayStatus::Ok;
}

void DirectDrawDisplay::ReleaseFrameBuffers() {
  back_.reset();  // the reference GetAttachedSurface gave
  if (primary_) primary_->Release();
  primary_ = nullptr;
}

DisplayStatus DirectDrawDisplay::MakeSurface(std::int32_t width, std::int32_t height,
                                             std::unique_ptr<Surface>& surface) {
  surface.reset();
  if (!cooperative_) {
    // Before a mode is entered: surfaces in the desktop's format.
    const DisplayStatus status = StatusOf(object_->System()->SetCooperativeLevel(nullptr, DDSCL_NORMAL));
    if (status != DisplayStatus::Ok) return status;
    cooperative_ = true;
  }
  ::DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<::DWORD>(width);
  desc.dwHeight = static_cast<::DWORD>(height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  ::IDirectDrawSurface* made = nullptr;
  const DisplayStatus status = StatusOf(object_->System()->CreateSurface(&desc, &made, nullptr));
  if (status != DisplayStatus::Ok) return status;
  try {
    surface = std::make_unique<DirectDrawSurface>(made, object_);
  } catch (const std::bad_alloc&) {
    made->Release();
    return DisplayStatus::OutOfMemory;
  }
  return DisplayStatus::Ok;
}

DisplayStatus DirectDrawDisplay::Present(const Rect*, std::size_t) {
  if (!primary_) return DisplayStatus::Failed;
  ::HRESULT result;
  do {
    result = primary_->Flip(nullptr, 0);
  } while (result == DDERR_WASSTILLDRAWING);
  return StatusOf(result);
}

DisplayStatus DirectDrawDisplay::Restore() {
  if (!primary_) return DisplayStatus::Failed;
  return StatusOf(primary_->Restore());
}

WindowId DirectDrawDisplay::BoxOwner() { return reinterpret_cast<WindowId>(object_->Window().Handle()); }

}  // namespace nupe::platform_detail
