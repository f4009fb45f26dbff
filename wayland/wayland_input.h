#pragma once
// Internal to wayland/: the saver's input from the seat's keyboard
// and pointer, over the saver's surfaces.
//
// Keys go through the xkbcommon keymap the compositor sends (an event's Key
// is the keysym; the X keycode where the keymap has no symbol for it, or
// there is no keymap). A keymap that comes later replaces the first only
// once it has been read whole.
//
// There is no global pointer position on Wayland and no warp. The pointer
// is followed through its positions over the saver's surfaces, each placed
// where its output lies; the position read is in pixels of the primary's
// mode and moves by the pixels the pointer moved, from wherever MovePointer
// last put it. The first position seen only sets where the pointer is: a
// surface that appears under a still pointer moves nothing. The pointer is
// hidden over the saver's surfaces.
#include <cstdint>
#include <deque>
#include <memory>

#include <xkbcommon/xkbcommon.h>

#include "platform/input.h"
#include "wayland/wayland_connection.h"

namespace nupe::platform_detail {

class WaylandInput final : public Input {
 public:
  explicit WaylandInput(std::shared_ptr<WaylandConnection> connection);
  ~WaylandInput() override;
  WaylandInput(const WaylandInput&) = delete;
  WaylandInput& operator=(const WaylandInput&) = delete;

  bool Poll(InputEvent& event) override;
  void Wait(std::uint32_t milliseconds) override;
  bool ReadPointer(PointerState& pointer) override;
  void MovePointer(Point at) override;

  // The connection's words: the seat's devices changed; a toplevel was
  // asked to close.
  void OnCapabilities(std::uint32_t capabilities);
  void OnClose();

 private:
  void Push(const InputEvent& event);
  void TakeKeyboard(bool wanted);
  void TakePointer(bool wanted);
  Point Now() const;
  void PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y);

  static void OnKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd, std::uint32_t size);
  static void OnKeyboardEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface,
                              wl_array* keys);
  static void OnKeyboardLeave(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface);
  static void OnKey(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time, std::uint32_t key,
                    std::uint32_t state);
  static void OnModifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t depressed,
                          std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
  static void OnRepeatInfo(void* data, wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay);

  static void OnPointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                             wl_fixed_t y);
  static void OnPointerLeave(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
  static void OnMotion(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x, wl_fixed_t y);
  static void OnButton(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                       std::uint32_t state);
  static void OnAxis(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis, wl_fixed_t value);
  static void OnPointerFrame(void* data, wl_pointer* pointer);
  static void OnAxisSource(void* data, wl_pointer* pointer, std::uint32_t source);
  static void OnAxisStop(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis);
  static void OnAxisDiscrete(void* data, wl_pointer* pointer, std::uint32_t axis, std::int32_t discrete);

  std::shared_ptr<WaylandConnection> connection_;
  std::deque<InputEvent> events_;
  bool quitTold_ = false;

  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;

  wl_pointer* pointer_ = nullptr;
  wl_surface* over_ = nullptr;    // the surface the pointer is over, ours or not
  bool known_ = false;            // a position has been seen
  double lastX_ = 0, lastY_ = 0;  // the last one, in the compositor's space
  double atX_ = 0, atY_ = 0;      // where the pointer "is", in mode pixels
  bool left_ = false, right_ = false;
  std::int32_t discrete_ = 0;  // wheel clicks of the axis event under way
};

}  // namespace nupe::platform_detail
