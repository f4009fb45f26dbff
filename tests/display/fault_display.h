#pragma once
// A display over one in memory that logs every call of the set-up, can fail
// the n-th, and logs what is given back, in order.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory_display.h"

namespace nupe::test {

struct CallLog {
  std::vector<std::string> Calls;     // every call, in order
  std::vector<std::string> Releases;  // everything given back, by name
  int FailAt = -1;                    // the index in Calls that fails
  DisplayStatus Failure = DisplayStatus::Failed;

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

// Copies and undos pass the surfaces behind the doubles on, so that the
// display in memory takes them as its own.
class FaultSurface final : public Surface {
 public:
  FaultSurface(std::unique_ptr<Surface> inner, std::string name, CallLog& log)
      : Inner(inner.get()), Owned(std::move(inner)), Name(std::move(name)), Log(log) {}
  // Over a surface the display keeps (its back buffer): not logged at its end.
  FaultSurface(Surface* inner, std::string name, CallLog& log) : Inner(inner), Name(std::move(name)), Log(log) {}
  ~FaultSurface() override {
    if (Owned) Log.Releases.push_back(Name);
  }

  static Surface& Behind(Surface& s) {
    auto* fault = dynamic_cast<FaultSurface*>(&s);
    return fault ? *fault->Inner : s;
  }
  std::int32_t Width() const override { return Inner->Width(); }
  std::int32_t Height() const override { return Inner->Height(); }
  DisplayStatus Copy(Point at, Surface& source, const Rect& part, bool keyed) override {
    return Inner->Copy(at, Behind(source), part, keyed);
  }
  DisplayStatus UndoKeyedCopy(Point at, Surface& base, Surface& shape, const Rect& part) override {
    return Inner->UndoKeyedCopy(at, Behind(base), Behind(shape), part);
  }
  DisplayStatus Fill(TBitmap picture) override {
    if (Log.Fails(Name + ".Fill")) return Log.Failure;
    return Inner->Fill(std::move(picture));
  }
  DisplayStatus Fill(COLORREF color) override {
    if (Log.Fails(Name + ".Fill")) return Log.Failure;
    return Inner->Fill(color);
  }
  DisplayStatus KeyOnZero() override {
    if (Log.Fails(Name + ".KeyOnZero")) return Log.Failure;
    return Inner->KeyOnZero();
  }
  bool Read(TBitmap& picture) override { return Inner->Read(picture); }

  Surface* Inner;
  std::unique_ptr<Surface> Owned;
  std::string Name;
  CallLog& Log;
};

class FaultDisplay final : public Display {
 public:
  // `owner`, when given, is whom a box belongs to; else the inner display says.
  FaultDisplay(std::unique_ptr<Display> inner, CallLog& log, std::optional<WindowId> owner = std::nullopt)
      : Inner(std::move(inner)), Log(log), owner_(owner) {}
  ~FaultDisplay() override { Log.Releases.push_back("display"); }

  DisplaySetting DesktopMode() const override { return Inner->DesktopMode(); }
  std::vector<DisplaySetting> Modes() const override { return Inner->Modes(); }
  DisplayStatus Enter(std::int32_t w, std::int32_t h, std::int32_t depth) override {
    if (Log.Fails("Enter")) return Log.Failure;
    return Inner->Enter(w, h, depth);
  }
  DisplayStatus MakeFrameBuffers() override {
    if (Log.Fails("MakeFrameBuffers")) return Log.Failure;
    return Inner->MakeFrameBuffers();
  }
  Surface* BackBuffer() override {
    if (!Inner->BackBuffer()) return nullptr;
    if (!back_ || back_->Inner != Inner->BackBuffer())
      back_ = std::make_unique<FaultSurface>(Inner->BackBuffer(), "back", Log);
    return back_.get();
  }
  void ReleaseFrameBuffers() override {
    if (Inner->BackBuffer()) Log.Releases.push_back("frame buffers");
    back_.reset();
    Inner->ReleaseFrameBuffers();
  }
  DisplayStatus MakeSurface(std::int32_t w, std::int32_t h, std::unique_ptr<Surface>& surface) override {
    static const char* const kNames[] = {"atlas", "desktop", "background"};
    const std::string name = made_ < 3 ? kNames[made_] : "extra";
    ++made_;
    if (Log.Fails("MakeSurface " + name)) return Log.Failure;
    std::unique_ptr<Surface> inner;
    const DisplayStatus status = Inner->MakeSurface(w, h, inner);
    if (status != DisplayStatus::Ok) return status;
    surface = std::make_unique<FaultSurface>(std::move(inner), name, Log);
    return DisplayStatus::Ok;
  }
  DisplayStatus Present(const Rect* changed, std::size_t count) override { return Inner->Present(changed, count); }
  DisplayStatus Restore() override { return Inner->Restore(); }
  bool PresentsChanges() const override { return Inner->PresentsChanges(); }
  bool CanUndoKeyedCopy() const override { return Inner->CanUndoKeyedCopy(); }
  WindowId BoxOwner() override { return owner_ ? *owner_ : Inner->BoxOwner(); }

  std::unique_ptr<Display> Inner;
  CallLog& Log;

 private:
  std::optional<WindowId> owner_;
  int made_ = 0;
  std::unique_ptr<FaultSurface> back_;
};

// The picture behind a surface the set-up made, whatever wraps it.
inline TBitmap PictureOf(Surface* surface) {
  TBitmap picture;
  if (surface) surface->Read(picture);
  return picture;
}

}  // namespace nupe::test
