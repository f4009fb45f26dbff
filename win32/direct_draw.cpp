#include "win32/win32_api.h"

#include "win32/direct_draw.h"

namespace nupe::platform_detail {

DisplayStatus StatusOf(::HRESULT result) {
  switch (result) {
    case DD_OK: return DisplayStatus::Ok;
    case DDERR_OUTOFMEMORY:
    case DDERR_OUTOFVIDEOMEMORY: return DisplayStatus::OutOfMemory;
    case DDERR_UNSUPPORTEDMODE:
    case DDERR_INVALIDMODE: return DisplayStatus::UnsupportedMode;
    case DDERR_SURFACELOST: return DisplayStatus::Lost;
    default: return DisplayStatus::Failed;
  }
}

DirectDrawObject::~DirectDrawObject() {
  object_->Release();
  // Nothing is shown with the window any more.
  window_->Withdraw();
}

}  // namespace nupe::platform_detail
