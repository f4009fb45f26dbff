/*
 * Wraps an IDirectDraw and its surfaces so that each Release call is logged before it is
 * forwarded. CreateSurface on the outer object hands out surface wrappers, and a surface wraps its
 * attached back buffer in turn. All of them write to one Releases log supplied by the caller,
 * which must outlive them.
 */
#pragma once
// A DirectDraw object that counts what is released: each surface it makes is
// a thin wrapper, named by the order of creation, over the real one.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ddraw.h"

namespace nupe::test {

// Releasing "atlas" twice leaves two entries in Order and a Count of 2 for that name.
struct Releases {
  std::vector<std::string> Order;
  std::map<std::string, int> Count;
  void Add(const std::string& name) {
    Order.push_back(name);
    ++Count[name];
  }
};

class CountingSurface : public IDirectDrawSurface {
 public:
  CountingSurface(IDirectDrawSurface* inner, std::string name, Releases& releases)
      : Inner(inner), Name(std::move(name)), Log(releases) {}
  // The wrapper does not delete itself here; its memory belongs to the unique_ptr of the object
  // that made it.
  std::uint32_t Release() override {
    Log.Add(Name);
    return Inner->Release();
  }
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) override {
    IDirectDrawSurface* inner = nullptr;
    const HRESULT r = Inner->GetAttachedSurface(caps, &inner);
    if (r != DD_OK) return r;
    // This surface owns the wrapper, so another successful call replaces it and invalidates the
    // pointer handed out before.
    attached_ = std::make_unique<CountingSurface>(inner, "back", Log);
    *surface = attached_.get();
    return DD_OK;
  }
  HRESULT GetDC(HDC* dc) override { return Inner->GetDC(dc); }
  HRESULT ReleaseDC(HDC dc) override { return Inner->ReleaseDC(dc); }
  HRESULT SetColorKey(std::uint32_t flags, DDCOLORKEY* key) override { return Inner->SetColorKey(flags, key); }
  HRESULT BltFast(std::uint32_t x, std::uint32_t y, IDirectDrawSurface* source, RECT* rect,
                  std::uint32_t flags) override {
    // The inner surface must be given an inner source, so the wrapper is taken off first. The cast
    // requires a source that is itself a CountingSurface.
    return Inner->BltFast(x, y, static_cast<CountingSurface*>(source)->Inner, rect, flags);
  }
  HRESULT Flip(IDirectDrawSurface* target, std::uint32_t flags) override { return Inner->Flip(target, flags); }
  HRESULT Restore() override { return Inner->Restore(); }

  IDirectDrawSurface* Inner;
  std::string Name;
  Releases& Log;

 private:
  std::unique_ptr<CountingSurface> attached_;
};

class CountingDirectDraw : public IDirectDraw {
 public:
  CountingDirectDraw(IDirectDraw* inner, Releases& releases) : Inner(inner), Log(releases) {}
  std::uint32_t Release() override {
    Log.Add("ddraw");
    return Inner->Release();
  }
  HRESULT SetCooperativeLevel(HWND window, std::uint32_t flags) override {
    return Inner->SetCooperativeLevel(window, flags);
  }
  HRESULT SetDisplayMode(std::uint32_t w, std::uint32_t h, std::uint32_t bpp) override {
    return Inner->SetDisplayMode(w, h, bpp);
  }
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) override {
    static const char* const kNames[] = {"primary", "atlas", "desktop", "background"};
    IDirectDrawSurface* inner = nullptr;
    const HRESULT r = Inner->CreateSurface(desc, &inner, outer);
    if (r != DD_OK) return r;
    // Failed creations have already returned and use up no name: the first success is "primary",
    // the fifth and later ones share "extra".
    const std::size_t n = surfaces_.size();
    surfaces_.push_back(std::make_unique<CountingSurface>(inner, n < 4 ? kNames[n] : "extra", Log));
    *surface = surfaces_.back().get();
    return DD_OK;
  }

  IDirectDraw* Inner;
  Releases& Log;

 private:
  // Held by pointer so that growth of the vector does not move wrappers already handed out.
  std::vector<std::unique_ptr<CountingSurface>> surfaces_;
};

}  // namespace nupe::test
