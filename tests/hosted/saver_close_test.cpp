// A close that reaches the saver window while its display is being set up
// (SIGTERM in the first moments of `nupe /s`) ends the run once the set-up
// has stopped: nothing is used after it is given back, and everything is
// given back once. The quit request is the real one, so this program has a
// test binary of its own: once raised, it stays raised.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "display/headless_display.h"
#include "platform/quit_signals.h"
#include "saver/saver_window.h"
#include "tests/display/fault_ddraw.h"

namespace nupe::test {
namespace {

struct Harness {
  TApplication app;
  CallLog log;
  int boxes = 0;
  std::unique_ptr<FaultDirectDraw> ddraw;
  std::unique_ptr<SaverWindow> form;

  Harness() {
    DisplayServices s = HeadlessDisplayServices(TBitmap(1024, 768, pf32bit), 32, {},
                                                [this](const std::string&) { ++boxes; });
    s.CreateDirectDraw = [this, create = s.CreateDirectDraw](IDirectDraw** object) -> HRESULT {
      IDirectDraw* inner = nullptr;
      const HRESULT r = create(&inner);
      if (r != DD_OK) return r;
      ddraw = std::make_unique<FaultDirectDraw>(inner, log);
      *object = ddraw.get();
      return DD_OK;
    };
    form = std::make_unique<SaverWindow>(app, std::move(s));
    app.SetSaverWindow(form.get());  // the window gets the application's messages, as in the saver mode
  }
  ~Harness() { app.SetSaverWindow(nullptr); }
};

class SaverCloseDuringSetUp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The first message processing of the set-up (after the display mode
    // is set) hands the close to the window.
    CatchQuitSignals();
    std::raise(SIGTERM);
    ASSERT_TRUE(QuitRequested());
  }
};

TEST_F(SaverCloseDuringSetUp, EndsTheRunAfterTheSetUpAndReleasesEverythingOnce) {
  Harness h;
  h.form->FormCreate();
  EXPECT_EQ(h.boxes, 0);
  EXPECT_TRUE(h.app.Terminated());
  EXPECT_FALSE(static_cast<bool>(h.app.OnIdle)) << "no frame routine after a close";
  EXPECT_FALSE(h.form->State.Active);
  // The set-up made all of its surfaces, then the close gave them back.
  EXPECT_EQ(h.log.Releases, (std::vector<std::string>{"primary", "atlas", "desktop", "background", "ddraw"}));
  EXPECT_EQ(h.form->State.Display.DirectDrawObject, nullptr);
  h.form->FormDestroy();
  EXPECT_EQ(h.log.Releases.size(), 5u) << "nothing is released twice";
}

TEST_F(SaverCloseDuringSetUp, AFailedSetUpShowsItsBoxOnceAndReleasesWhatItMade) {
  Harness h;
  h.log.FailAt = 3;  // SetCooperativeLevel, SetDisplayMode, CreateSurface primary, then the atlas fails
  h.form->FormCreate();
  EXPECT_EQ(h.boxes, 1);
  EXPECT_TRUE(h.app.Terminated());
  EXPECT_FALSE(static_cast<bool>(h.app.OnIdle));
  h.form->FormDestroy();
  EXPECT_EQ(h.log.Releases, (std::vector<std::string>{"primary", "ddraw"}));
}

}  // namespace
}  // namespace nupe::test
