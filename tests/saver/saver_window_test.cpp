// The saver window: its start-up, the ending rules of keys and clicks, the
// swallowed screen-saver request, and the release of the display.
#include <gtest/gtest.h>

#include <memory>

#include "display/headless_display.h"
#include "saver/saver_window.h"
#include "tests/display/fault_ddraw.h"

namespace nupe::test {
namespace {

struct Harness {
  TApplication app;
  CallLog log;  // every DirectDraw call and release
  int boxes = 0;
  HRESULT createResult = DD_OK;
  std::unique_ptr<FaultDirectDraw> ddraw;
  std::unique_ptr<SaverWindow> form;

  // `others`: further monitors of these sizes, their displays offscreen.
  explicit Harness(const std::vector<std::pair<std::int32_t, std::int32_t>>& others = {}) {
    DisplayServices s = HeadlessDisplayServices(TBitmap(1024, 768, pf32bit), 32, {},
                                                [this](const std::string&) { ++boxes; });
    s.CreateDirectDraw = [this, create = s.CreateDirectDraw](IDirectDraw** object) -> HRESULT {
      if (createResult != DD_OK) return createResult;
      IDirectDraw* inner = nullptr;
      const HRESULT r = create(&inner);
      if (r != DD_OK) return r;
      ddraw = std::make_unique<FaultDirectDraw>(inner, log);
      *object = ddraw.get();
      return DD_OK;
    };
    std::vector<MonitorDisplay> monitors;
    for (const auto& [w, h] : others)
      monitors.push_back(MonitorDisplay{
          w, h, HeadlessDisplayServices(TBitmap(w, h, pf32bit), 32, {}, [this](const std::string&) { ++boxes; })});
    form = std::make_unique<SaverWindow>(app, std::move(s), std::move(monitors));
  }
};

TEST(SaverWindow, StartsUpAndInstallsTheFrameRoutine) {
  Harness h;
  h.form->FormCreate();
  EXPECT_TRUE(h.form->State.Active);
  EXPECT_EQ(h.form->State.FrameCount, 0);
  EXPECT_EQ(h.form->State.Mode.W, 1024);
  EXPECT_EQ(h.form->State.Mode.Depth, 32) << "the screen's depth replaces 0";
  EXPECT_TRUE(static_cast<bool>(h.app.OnIdle));
  EXPECT_FALSE(h.app.Terminated());
  EXPECT_EQ(h.boxes, 0);
  // The idle handler runs frames: the fourth call flips the first one.
  for (int i = 0; i < 4; ++i) {
    bool done = true;
    h.app.OnIdle.Code(h.app.OnIdle.Data, done);
    EXPECT_FALSE(done);
  }
  EXPECT_EQ(h.form->State.FrameCount, 4);
}

TEST(SaverWindow, KeysAndClicksAreIgnoredUntilTheEleventhFrame) {
  struct Case {
    bool key;
    bool korobu;
    std::int32_t frameCount;
    bool ends;
  };
  for (const Case c : {Case{true, false, 0, false}, Case{true, false, 10, false}, Case{true, false, 11, true},
                       Case{true, true, 100, true}, Case{false, false, 10, false}, Case{false, false, 11, true},
                       Case{false, false, 100, true}, Case{false, true, 11, false}, Case{false, true, 100, false}}) {
    Harness h;
    h.form->State.FrameCount = c.frameCount;
    h.form->State.Options.Topple = c.korobu;
    if (c.key) {
      h.form->FormKeyDown('A', 0);
    } else {
      for (TMouseButton b : {mbLeft, mbRight, mbMiddle}) h.form->FormMouseDown(b, 0, 10, 10);
    }
    EXPECT_EQ(h.app.Terminated(), c.ends) << (c.key ? "key" : "click") << " korobu " << c.korobu << " at "
                                          << c.frameCount;
  }
}

TEST(SaverWindow, SwallowsTheScreenSaverRequestOnly) {
  Harness h;
  for (std::uintptr_t low = 0; low < 16; ++low) {
    TMessage m{WM_SYSCOMMAND, SC_SCREENSAVE | low, 0, 77};
    h.form->WMSysCommand(m);
    EXPECT_EQ(m.Result, 0);
  }
}

TEST(SaverWindow, CloseThenDestroyReleasesEveryObjectOnceInOrder) {
  Harness h;
  h.form->FormCreate();
  ASSERT_TRUE(h.form->State.Active);
  h.form->FormClose();
  EXPECT_FALSE(h.form->State.Active);
  h.form->FormDestroy();
  EXPECT_EQ(h.log.Releases, (std::vector<std::string>{"primary", "atlas", "desktop", "background", "ddraw"}));
  EXPECT_EQ(h.form->State.Display.DirectDrawObject, nullptr);
  EXPECT_EQ(h.form->State.Display.PrimarySurface, nullptr);
  // The frame routine still attached after the close touches nothing released.
  h.form->State.FrameCount = 20;
  bool done = true;
  h.app.OnIdle.Code(h.app.OnIdle.Data, done);
  EXPECT_EQ(h.form->State.FrameCount, 20) << "no count while not Active";
}

TEST(SaverWindow, FailedDirectDrawCreateReleasesNothing) {
  Harness h;
  h.createResult = DDERR_GENERIC;
  h.form->FormCreate();
  EXPECT_FALSE(h.form->State.Active);
  EXPECT_EQ(h.boxes, 1);
  EXPECT_TRUE(h.app.Terminated());
  EXPECT_FALSE(static_cast<bool>(h.app.OnIdle)) << "no frame routine";
  h.form->FormClose();
  h.form->FormDestroy();
  EXPECT_TRUE(h.log.Releases.empty());
}

TEST(SaverWindow, StartsACrowdOnEveryMonitorAndGivesEveryDisplayBack) {
  Harness h({{640, 480}, {800, 600}});
  h.form->FormCreate();
  ASSERT_TRUE(h.form->State.Active);
  EXPECT_EQ(h.boxes, 0);
  ASSERT_EQ(h.form->State.Others.size(), 2u);
  EXPECT_EQ(h.form->State.Others[0].Mode.W, 640);
  EXPECT_EQ(h.form->State.Others[1].Mode.H, 600);
  EXPECT_EQ(h.form->State.Others[1].Mode.Depth, 32);
  for (const MonitorCrowd& m : h.form->State.Others) {
    EXPECT_NE(m.Display.PrimarySurface, nullptr);
    for (std::int32_t i = 0; i < h.form->State.Params().Count; ++i) {
      EXPECT_LT(m.Figures[i].X, m.Mode.W);
      EXPECT_LT(m.Figures[i].Y, m.Mode.H - 16);
    }
  }
  h.form->FormClose();
  h.form->FormDestroy();
  for (const MonitorCrowd& m : h.form->State.Others) EXPECT_EQ(m.Display.DirectDrawObject, nullptr);
  EXPECT_EQ(h.log.ReleasesOf("ddraw"), 1);
}

TEST(SaverWindow, AFailedSetUpOnAnyMonitorEndsTheRunWithOneBox) {
  TApplication app;
  int boxes = 0;
  const auto box = [&](const std::string&) { ++boxes; };
  // The further monitor's display takes no mode of its size: its own
  // desktop is smaller.
  SaverWindow form(app, HeadlessDisplayServices(TBitmap(1024, 768, pf32bit), 32, {}, box),
              {MonitorDisplay{640, 480, HeadlessDisplayServices(TBitmap(320, 200, pf32bit), 32, {}, box)}});
  form.FormCreate();
  EXPECT_FALSE(form.State.Active);
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(app.Terminated());
  EXPECT_FALSE(static_cast<bool>(app.OnIdle)) << "no frame routine";
}

}  // namespace
}  // namespace nupe::test
