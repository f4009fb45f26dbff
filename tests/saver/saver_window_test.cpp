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
  std::unique_ptr<TForm1> form;

  Harness() {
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
    form = std::make_unique<TForm1>(app, std::move(s));
  }
};

TEST(TForm1, StartsUpAndInstallsTheFrameRoutine) {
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

TEST(TForm1, KeysAndClicksAreIgnoredUntilTheEleventhFrame) {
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
    h.form->State.Options.Korobu = c.korobu;
    if (c.key) {
      h.form->FormKeyDown('A', 0);
    } else {
      for (TMouseButton b : {mbLeft, mbRight, mbMiddle}) h.form->FormMouseDown(b, 0, 10, 10);
    }
    EXPECT_EQ(h.app.Terminated(), c.ends) << (c.key ? "key" : "click") << " korobu " << c.korobu << " at "
                                          << c.frameCount;
  }
}

TEST(TForm1, SwallowsTheScreenSaverRequestOnly) {
  Harness h;
  for (std::uintptr_t low = 0; low < 16; ++low) {
    TMessage m{WM_SYSCOMMAND, SC_SCREENSAVE | low, 0, 77};
    h.form->WMSysCommand(m);
    EXPECT_EQ(m.Result, 0);
  }
}

TEST(TForm1, CloseThenDestroyReleasesEveryObjectOnceInOrder) {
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

TEST(TForm1, FailedDirectDrawCreateReleasesNothing) {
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

}  // namespace
}  // namespace nupe::test
