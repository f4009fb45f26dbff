#pragma once
// The saver's window: it holds everything the saver needs (the settings, the
// crowd, the display mode, the displays and the frame routine's fields) and
// runs the saver's loop. Its start-up loads the settings, starts the crowds
// and sets up every monitor's display; keys and clicks end the saver; at the
// end every display is given back.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "display/display_setup.h"
#include "platform/input.h"
#include "saver/frame.h"

namespace nupe {

// Opens the saver's input (platform/video.h's Video::OpenSaverInput).
using InputOpener = std::function<std::unique_ptr<Input>()>;

class SaverWindow final : private FrameHost {
 public:
  // `services` are the primary monitor's display set-up's ways out,
  // `others` those of each further monitor, which gets a crowd of its own;
  // `screenWidth` × `screenHeight` is the primary monitor's size. With a
  // `watch`, a monitor that comes while the saver runs gets a crowd of its
  // own, and one that goes away takes its crowd with it.
  SaverWindow(InputOpener openInput, DisplayServices services, std::int32_t screenWidth, std::int32_t screenHeight,
              std::vector<MonitorDisplay> others = {}, MonitorWatch watch = {});
  ~SaverWindow();
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  // The start-up. False when a display could not be set up (its box has
  // been shown). An error of the settings escapes as an Exception.
  bool Create();
  // Turns until the saver ends: the waiting input, then the frame (its
  // pause handles the input that comes meanwhile).
  void Run();
  // Gives every display back; the destructor does it too.
  void Close();

  // What the window does with one event of its input: keys, clicks and
  // wheel turns end the saver once its first frames are past, a close or a
  // quit request at once.
  void OnInput(const InputEvent& event);
  bool Ended() const { return ended_; }

  // Gives monitors that came a crowd and display of their own and drops the
  // crowds of those that went (the primary's place goes to the next one).
  // The loop looks once a second; tests call it directly.
  void FollowMonitors();

  // The saver window's fields: settings, mode, crowd, frame fields, displays.
  SaverState State;

 private:
  void TakeInput();

  // FrameHost.
  bool ReadPointer(PointerState& pointer) override;
  void MovePointer(Point at) override;
  void Pause(std::uint32_t milliseconds) override;
  void End() override { ended_ = true; }

  InputOpener openInput_;
  DisplayServices services_;
  std::int32_t screenWidth_;
  std::int32_t screenHeight_;
  std::vector<MonitorDisplay> others_;
  MonitorWatch watch_;
  std::vector<Monitor> shown_;  // where each crowd is: the primary's, then Others'
  std::uint64_t nextLook_ = 0;
  std::unique_ptr<Input> input_;
  bool ended_ = false;
};

}  // namespace nupe
