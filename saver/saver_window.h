#pragma once
// SaverWindow, the window of the full-screen saver. It holds everything the saver
// needs: the settings, the crowd, the display mode, the DirectDraw objects
// and the frame routine's fields. Its creation runs the whole start-up; keys
// and clicks end the saver; closing and destroying it give the display back.
#include <cstdint>
#include <vector>

#include "saver/app_idle.h"
#include "display/display_setup.h"
#include "platform/app.h"

namespace nupe {

class SaverWindow : public TSaverWindowEvents, private FrameHost {
 public:
  // `app` runs the saver's loop; `services` are the display set-up's ways
  // out (DefaultDisplayServices() for the real screen), `others` those of
  // each further monitor, which gets a crowd of its own. The window fills in
  // their message processing and end request with the application's.
  SaverWindow(TApplication& app, DisplayServices services, std::vector<MonitorDisplay> others = {});
  ~SaverWindow();
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  // Form1's events.
  void FormCreate();
  void FormKeyDown(std::uint16_t key, std::uint32_t shift);
  void FormMouseDown(TMouseButton button, std::uint32_t shift, std::int32_t x, std::int32_t y);
  void FormClose();
  void FormDestroy();
  void WMSysCommand(TMessage& message);
  void ReleaseDisplay();

  // The saver window's fields: settings, mode, crowd, frame fields, surfaces.
  SaverState State;

 private:
  // TSaverWindowEvents: the application's messages.
  void KeyDown(std::uint16_t key, std::uint32_t shift) override { FormKeyDown(key, shift); }
  void MouseDown(TMouseButton button, std::uint32_t shift, std::int32_t x, std::int32_t y) override {
    FormMouseDown(button, shift, x, y);
  }
  void CloseRequest() override;
  void SysCommand(TMessage& message) override { WMSysCommand(message); }

  // FrameHost: what the frame routine asks of the application.
  void DetachIdle() override;
  void AttachIdle() override;
  PointerState ReadPointer() override;
  void SetCursorPos(std::int32_t x, std::int32_t y) override;
  void Sleep(std::uint32_t milliseconds) override;
  void ProcessMessages() override;
  void Terminate() override;

  static void AppIdleEvent(void* self, bool& done);

  TApplication& app_;
  DisplayServices services_;
  bool creating_ = false;      // FormCreate runs
  bool closePending_ = false;  // a close came while it did
  std::vector<MonitorDisplay> others_;
};

}  // namespace nupe
