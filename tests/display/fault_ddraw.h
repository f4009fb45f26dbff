#pragma once
// A DirectDraw object over the offscreen one that logs every call, can fail
// the n-th, and counts the releases of every object it handed out.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ddraw.h"

namespace nupe::test {

struct CallLog {
  std::vector<std::string> Calls;      // every DirectDraw call, in order
  std::vector<std::string> Releases;   // every Release, by object name
  int FailAt = -1;                     // the index in Calls that fails
  HRESULT Failure = DDERR_GENERIC;

  // Logs a call; true when it is the one to fail.
  bool Fails(const std::string& name) {
    Calls.push_back(name);
    return static_cast<int>(Calls.size()) - 1 == FailAt;
  }
  int ReleasesOf(const std::string& name) const {
    int n = 0;
    for (const auto& r : Releases) n += r == name;
    return n;
  }
};

class FaultSurface final : public IDirectDrawSurface {
 public:
  FaultSurface(IDirectDrawSurface* inner, std::string name, CallLog& log)
      : Inner(inner), Name(std::move(name)), Log(log) {}

  std::uint32_t Release() override {
    Log.Releases.push_back(Name);
    return Inner->Release();
  }
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) override {
    if (Log.Fails(Name + ".GetAttachedSurface")) return Log.Failure;
    IDirectDrawSurface* inner = nullptr;
    const HRESULT r = Inner->GetAttachedSurface(caps, &inner);
    if (r != DD_OK) return r;
    attached_ = std::make_unique<FaultSurface>(inner, "back", Log);
    *surface = attached_.get();
    return DD_OK;
  }
  HRESULT GetDC(HDC* dc) override {
    if (Log.Fails(Name + ".GetDC")) return Log.Failure;
    return Inner->GetDC(dc);
  }
  HRESULT ReleaseDC(HDC dc) override {
    if (Log.Fails(Name + ".ReleaseDC")) return Log.Failure;
    return Inner->ReleaseDC(dc);
  }
  HRESULT SetColorKey(std::uint32_t flags, DDCOLORKEY* key) override {
    if (Log.Fails(Name + ".SetColorKey")) return Log.Failure;
    return Inner->SetColorKey(flags, key);
  }
  HRESULT BltFast(std::uint32_t x, std::uint32_t y, IDirectDrawSurface* source, Rect* rect,
                  std::uint32_t flags) override {
    Log.Calls.push_back(Name + ".BltFast");
    return Inner->BltFast(x, y, static_cast<FaultSurface*>(source)->Inner, rect, flags);
  }
  HRESULT Flip(IDirectDrawSurface* target, std::uint32_t flags) override {
    Log.Calls.push_back(Name + ".Flip");
    return Inner->Flip(target, flags);
  }
  HRESULT Restore() override {
    Log.Calls.push_back(Name + ".Restore");
    return Inner->Restore();
  }

  IDirectDrawSurface* Inner;
  std::string Name;
  CallLog& Log;

 private:
  std::unique_ptr<FaultSurface> attached_;
};

class FaultDirectDraw final : public IDirectDraw {
 public:
  FaultDirectDraw(IDirectDraw* inner, CallLog& log) : Inner(inner), Log(log) {}

  std::uint32_t Release() override {
    Log.Releases.push_back("ddraw");
    return Inner->Release();
  }
  HRESULT SetCooperativeLevel(WindowId window, std::uint32_t flags) override {
    if (Log.Fails("SetCooperativeLevel")) return Log.Failure;
    return Inner->SetCooperativeLevel(window, flags);
  }
  HRESULT SetDisplayMode(std::uint32_t w, std::uint32_t h, std::uint32_t bpp) override {
    if (Log.Fails("SetDisplayMode")) return Log.Failure;
    return Inner->SetDisplayMode(w, h, bpp);
  }
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) override {
    static const char* const kNames[] = {"primary", "atlas", "desktop", "background"};
    const std::size_t n = surfaces_.size();
    const std::string name = n < 4 ? kNames[n] : "extra";
    if (Log.Fails("CreateSurface " + name)) {
      *surface = nullptr;
      surfaces_.push_back(nullptr);  // the next one keeps its name
      return Log.Failure;
    }
    IDirectDrawSurface* inner = nullptr;
    const HRESULT r = Inner->CreateSurface(desc, &inner, outer);
    if (r != DD_OK) return r;
    surfaces_.push_back(std::make_unique<FaultSurface>(inner, name, Log));
    *surface = surfaces_.back().get();
    return DD_OK;
  }

  IDirectDraw* Inner;
  CallLog& Log;

 private:
  std::vector<std::unique_ptr<FaultSurface>> surfaces_;
};

}  // namespace nupe::test
