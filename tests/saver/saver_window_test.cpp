// The saver window: its start-up, its loop, the ending rules of keys, clicks
// and quit requests, and the release of the displays.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "display/headless_display.h"
#include "saver/saver_window.h"
#include "tests/display/fault_display.h"

namespace nupe::test {
namespace {

InputEvent Event(InputEvent::Kind kind) {
  InputEvent e;
  e.What = kind;
  return e;
}

// The saver's input, scripted: each event is handed out once the saver's
// FrameCount has reached its frame; once the script is spent and the count
// has reached `QuitAt`, a quit request ends the run.
struct Script {
  std::deque<std::pair<std::int32_t, InputEvent>> Events;
  std::int32_t QuitAt = 0;
  const SaverState* State = nullptr;
  int Waits = 0;
};

class ScriptedInput final : public Input {
 public:
  explicit ScriptedInput(Script& script) : script_(script) {}
  bool Poll(InputEvent& event) override {
    const std::int32_t now = script_.State->FrameCount;
    if (!script_.Events.empty()) {
      if (script_.Events.front().first > now) return false;
      event = script_.Events.front().second;
      script_.Events.pop_front();
      return true;
    }
    if (now < script_.QuitAt) return false;
    event = Event(InputEvent::Kind::Quit);
    return true;
  }
  void Wait(std::uint32_t) override { ++script_.Waits; }
  bool ReadPointer(PointerState&) override { return false; }
  void MovePointer(Point) override {}

 private:
  Script& script_;
};

struct Harness {
  CallLog log;  // the primary's display calls and releases
  int boxes = 0;
  bool openFails = false;
  Script script;
  std::unique_ptr<SaverWindow> form;

  // `others`: further monitors of these sizes, their displays in memory.
  explicit Harness(const std::vector<std::pair<std::int32_t, std::int32_t>>& others = {}) {
    DisplayServices s = HeadlessDisplayServices(TBitmap(1024, 768, pf32bit), 32, {},
                                                [this](const std::string&) { ++boxes; });
    s.OpenDisplay = [this, open = s.OpenDisplay]() -> std::unique_ptr<Display> {
      if (openFails) return nullptr;
      std::unique_ptr<Display> inner = open();
      return std::make_unique<FaultDisplay>(std::move(inner), log, 0);
    };
    std::vector<MonitorDisplay> monitors;
    for (const auto& [w, h] : others)
      monitors.push_back(MonitorDisplay{
          w, h, HeadlessDisplayServices(TBitmap(w, h, pf32bit), 32, {}, [this](const std::string&) { ++boxes; })});
    form = std::make_unique<SaverWindow>([this] { return std::make_unique<ScriptedInput>(script); }, std::move(s), 1024,
                                         768, std::move(monitors));
    script.State = &form->State;
  }
};

InputEvent Key() {
  InputEvent e = Event(InputEvent::Kind::Key);
  e.Key = 'A';
  return e;
}
InputEvent Click(MouseButton button) {
  InputEvent e = Event(InputEvent::Kind::Button);
  e.Button = button;
  return e;
}

TEST(SaverWindow, StartsUpAndRunsFramesUntilAQuitRequest) {
  Harness h;
  ASSERT_TRUE(h.form->Create());
  EXPECT_TRUE(h.form->State.Active);
  EXPECT_EQ(h.form->State.FrameCount, 0);
  EXPECT_EQ(h.form->State.Mode.W, 1024);
  EXPECT_EQ(h.form->State.Mode.Depth, 32) << "the screen's depth replaces 0";
  EXPECT_EQ(h.boxes, 0);
  // Four frames without input, then the quit: the fourth frame is the
  // first one drawn and shown.
  h.script.QuitAt = 4;
  h.form->Run();
  EXPECT_TRUE(h.form->Ended());
  EXPECT_EQ(h.form->State.FrameCount, 4);
  EXPECT_GT(h.script.Waits, 0) << "the pauses wait on the input";
}

TEST(SaverWindow, KeysAndClicksAreIgnoredUntilTheEleventhFrame) {
  struct Case {
    bool key;
    bool topple;
    std::int32_t frameCount;
    bool ends;
  };
  for (const Case c : {Case{true, false, 0, false}, Case{true, false, 10, false}, Case{true, false, 11, true},
                       Case{true, true, 100, true}, Case{false, false, 10, false}, Case{false, false, 11, true},
                       Case{false, false, 100, true}, Case{false, true, 11, false}, Case{false, true, 100, false}}) {
    Harness h;
    h.form->State.FrameCount = c.frameCount;
    h.form->State.Options.Topple = c.topple;
    if (c.key) {
      h.form->OnInput(Key());
    } else {
      for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) h.form->OnInput(Click(b));
    }
    EXPECT_EQ(h.form->Ended(), c.ends) << (c.key ? "key" : "click") << " topple " << c.topple << " at " << c.frameCount;
  }
  // A wheel turn ends it as a key does; a movement does not by itself (the
  // pointer is read once a frame); a close and a quit request always do.
  for (const auto& [kind, ends] : {std::pair{InputEvent::Kind::Wheel, true}, std::pair{InputEvent::Kind::Motion, false},
                                   std::pair{InputEvent::Kind::Close, true}, std::pair{InputEvent::Kind::Quit, true}}) {
    Harness h;
    h.form->State.FrameCount = 100;
    h.form->OnInput(Event(kind));
    EXPECT_EQ(h.form->Ended(), ends) << static_cast<int>(kind);
  }
}

TEST(SaverWindow, AQuitBeforeTheFirstFrameEndsTheRunAndEverythingGoesBackOnce) {
  Harness h;
  ASSERT_TRUE(h.form->Create());
  h.script.Events.push_back({0, Event(InputEvent::Kind::Quit)});
  h.form->Run();
  EXPECT_EQ(h.form->State.FrameCount, 0) << "no frame after the quit";
  h.form->Close();
  EXPECT_FALSE(h.form->State.Active);
  EXPECT_EQ(h.log.Releases, (std::vector<std::string>{"frame buffers", "atlas", "desktop", "background", "display"}));
  EXPECT_EQ(h.form->State.Display.Screen, nullptr);
  EXPECT_EQ(h.form->State.Display.BackBuffer, nullptr);
  h.form->Close();
  h.form.reset();
  EXPECT_EQ(h.log.Releases.size(), 5u) << "nothing is released twice";
}

TEST(SaverWindow, TheFirstKeyThatCountsEndsTheRunBeforeAnotherFrame) {
  Harness h;
  ASSERT_TRUE(h.form->Create());
  h.form->State.Options.Speed = 0;
  // Keys from the start on: each one is handled as it comes, in the pauses
  // and between the frames, and the first one seen at FrameCount 11 ends
  // the run at once.
  for (std::int32_t frame = 0; frame <= 11; ++frame) h.script.Events.push_back({frame, Key()});
  h.script.QuitAt = 1000;
  h.form->Run();
  EXPECT_TRUE(h.form->Ended());
  EXPECT_EQ(h.form->State.FrameCount, 11);
  EXPECT_TRUE(h.script.Events.empty());
}

TEST(SaverWindow, AFailedDisplayShowsOneBoxAndReleasesNothing) {
  Harness h;
  h.openFails = true;
  EXPECT_FALSE(h.form->Create());
  EXPECT_FALSE(h.form->State.Active);
  EXPECT_EQ(h.boxes, 1);
  h.form->Close();
  EXPECT_TRUE(h.log.Releases.empty());
}

TEST(SaverWindow, AFailedSetUpStepShowsItsBoxOnceAndReleasesWhatItMade) {
  Harness h;
  h.log.FailAt = 2;  // Enter, MakeFrameBuffers, then the atlas's surface fails
  EXPECT_FALSE(h.form->Create());
  EXPECT_EQ(h.boxes, 1);
  h.form->Close();
  EXPECT_EQ(h.log.Releases, (std::vector<std::string>{"frame buffers", "display"}));
}

TEST(SaverWindow, StartsACrowdOnEveryMonitorAndGivesEveryDisplayBack) {
  Harness h({{640, 480}, {800, 600}});
  ASSERT_TRUE(h.form->Create());
  EXPECT_EQ(h.boxes, 0);
  ASSERT_EQ(h.form->State.Others.size(), 2u);
  EXPECT_EQ(h.form->State.Others[0].Mode.W, 640);
  EXPECT_EQ(h.form->State.Others[1].Mode.H, 600);
  EXPECT_EQ(h.form->State.Others[1].Mode.Depth, 32);
  for (const MonitorCrowd& m : h.form->State.Others) {
    EXPECT_NE(m.Display.BackBuffer, nullptr);
    for (std::int32_t i = 0; i < h.form->State.Params().Count; ++i) {
      EXPECT_LT(m.Figures[i].X, m.Mode.W);
      EXPECT_LT(m.Figures[i].Y, m.Mode.H - 16);
    }
  }
  h.form->Close();
  for (const MonitorCrowd& m : h.form->State.Others) EXPECT_EQ(m.Display.Screen, nullptr);
  EXPECT_EQ(h.log.ReleasesOf("display"), 1);
}

// Monitors that come and go while the saver runs: each one that comes gets
// a crowd at its own size over the background colour, each one that goes
// takes its crowd with it, the primary's place going to the next one.
TEST(SaverWindow, FollowsMonitorsThatComeAndGo) {
  const Monitor a{0, 0, 1024, 768, true}, b{1024, 0, 640, 480, false}, c{1664, 0, 800, 600, false};
  std::vector<Monitor> now{a, b};
  int failures = 0;
  MonitorWatch watch;
  watch.Start = now;
  watch.Now = [&now] { return now; };
  watch.ServicesFor = [&failures](const Monitor& m) {
    return HeadlessDisplayServices(TBitmap(m.Width, m.Height, pf32bit), 32, {},
                                   [&failures](const std::string&) { ++failures; });
  };
  SaverWindow form({}, HeadlessDisplayServices(TBitmap(1024, 768, pf32bit), 32, {}), 1024, 768,
                   {MonitorDisplay{640, 480, HeadlessDisplayServices(TBitmap(640, 480, pf32bit), 32, {})}},
                   std::move(watch));
  ASSERT_TRUE(form.Create());
  form.State.Options.DesktopBackground = true;
  form.State.Options.BackgroundColor = 0x00332211;
  form.FollowMonitors();
  ASSERT_EQ(form.State.Others.size(), 1u) << "nothing changed";

  now = {a, b, c};
  form.FollowMonitors();
  ASSERT_EQ(form.State.Others.size(), 2u);
  const MonitorCrowd& added = form.State.Others[1];
  EXPECT_EQ(added.Mode.W, 800);
  EXPECT_EQ(added.Mode.H, 600);
  ASSERT_NE(added.Display.DesktopCopy, nullptr);
  TBitmap desktop;
  ASSERT_TRUE(added.Display.DesktopCopy->Read(desktop));
  EXPECT_EQ(desktop.Canvas().Pixel(400, 300), 0x00332211u) << "the background colour for the desktop it never saw";
  for (std::int32_t i = 0; i < form.State.Params().Count; ++i) EXPECT_LT(added.Figures[i].X, 800);

  now = {a, c};
  form.FollowMonitors();
  ASSERT_EQ(form.State.Others.size(), 1u);
  EXPECT_EQ(form.State.Others[0].Mode.W, 800) << "b's crowd went, c's stayed";

  now = {c};
  form.FollowMonitors();
  EXPECT_TRUE(form.State.Others.empty());
  EXPECT_EQ(form.State.Mode.W, 800) << "c's crowd took the primary's place";
  ASSERT_NE(form.State.Display.Screen, nullptr);

  now = {b};
  form.FollowMonitors();
  EXPECT_TRUE(form.State.Others.empty());
  EXPECT_EQ(form.State.Mode.W, 640) << "the only monitor replaced by another";
  EXPECT_EQ(failures, 0);
}

TEST(SaverWindow, AFailedSetUpOnAnyMonitorEndsTheRunWithOneBox) {
  int boxes = 0;
  const auto box = [&](const std::string&) { ++boxes; };
  // The further monitor's display takes no mode of its size: its own
  // desktop is smaller.
  SaverWindow form({}, HeadlessDisplayServices(TBitmap(1024, 768, pf32bit), 32, {}, box), 1024, 768,
                   {MonitorDisplay{640, 480, HeadlessDisplayServices(TBitmap(320, 200, pf32bit), 32, {}, box)}});
  EXPECT_FALSE(form.Create());
  EXPECT_FALSE(form.State.Active);
  EXPECT_EQ(boxes, 1);
}

}  // namespace
}  // namespace nupe::test
