#include "wayland/wayland_input.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/quit_signals.h"
#include "wayland/wayland_display.h"

namespace nupe::platform_detail {

namespace {

// The evdev codes of the mouse's buttons.
constexpr std::uint32_t kButtonLeft = 0x110;
constexpr std::uint32_t kButtonRight = 0x111;

// X keycodes are evdev's plus 8.
constexpr std::uint32_t kKeycodeOffset = 8;

void OnAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

}  // namespace

WaylandInput::WaylandInput(std::shared_ptr<WaylandConnection> connection)
    : connection_(std::move(connection)), xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  connection_->SetInput(this);
  OnCapabilities(connection_->SeatCapabilities());
  connection_->Flush();
}

WaylandInput::~WaylandInput() {
  TakeKeyboard(false);
  TakePointer(false);
  connection_->SetInput(nullptr);
  connection_->Flush();
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (xkb_ != nullptr) xkb_context_unref(xkb_);
}

void WaylandInput::OnCapabilities(std::uint32_t capabilities) {
  TakeKeyboard((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0);
  TakePointer((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0);
}

void WaylandInput::OnClose() {
  InputEvent event;
  event.What = InputEvent::Kind::Close;
  Push(event);
}

void WaylandInput::TakeKeyboard(bool wanted) {
  if (wanted == (keyboard_ != nullptr)) return;
  if (wanted) {
    if (connection_->Seat() == nullptr) return;
    static const wl_keyboard_listener listener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                  OnKey,    OnModifiers,     OnRepeatInfo};
    keyboard_ = wl_seat_get_keyboard(connection_->Seat());
    wl_keyboard_add_listener(keyboard_, &listener, this);
    return;
  }
  if (connection_->SeatVersion() >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(keyboard_);
  } else {
    wl_keyboard_destroy(keyboard_);
  }
  keyboard_ = nullptr;
}

void WaylandInput::TakePointer(bool wanted) {
  if (wanted == (pointer_ != nullptr)) return;
  if (wanted) {
    if (connection_->Seat() == nullptr) return;
    static const wl_pointer_listener listener = {OnPointerEnter, OnPointerLeave, OnMotion,     OnButton,
                                                 OnAxis,         OnPointerFrame, OnAxisSource, OnAxisStop,
                                                 OnAxisDiscrete, OnAxisValue120};
    pointer_ = wl_seat_get_pointer(connection_->Seat());
    wl_pointer_add_listener(pointer_, &listener, this);
    return;
  }
  if (connection_->SeatVersion() >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(pointer_);
  } else {
    wl_pointer_destroy(pointer_);
  }
  pointer_ = nullptr;
  over_ = nullptr;
  left_ = right_ = false;
}

void WaylandInput::Push(const InputEvent& event) { events_.push_back(event); }

bool WaylandInput::Poll(InputEvent& event) {
  if (events_.empty()) connection_->Pump(0);  // read what has come, without waiting
  if (QuitRequested() && !quitTold_) {
    quitTold_ = true;
    event = InputEvent{};
    event.What = InputEvent::Kind::Quit;
    return true;
  }
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

void WaylandInput::Wait(std::uint32_t milliseconds) {
  connection_->DispatchQueued();
  if (!events_.empty() || (QuitRequested() && !quitTold_)) return;
  connection_->Pump(static_cast<int>(std::min<std::uint32_t>(milliseconds, 0x7FFFFFFF)), true);
}

bool WaylandInput::ReadPointer(PointerState& pointer) {
  if (pointer_ == nullptr) return false;
  pointer.At = Now();
  pointer.Left = left_;
  pointer.Right = right_;
  return true;
}

void WaylandInput::MovePointer(Point at) {
  atX_ = at.x;
  atY_ = at.y;
}

Point WaylandInput::Now() const {
  return Point{static_cast<std::int32_t>(std::lround(atX_)), static_cast<std::int32_t>(std::lround(atY_))};
}

void WaylandInput::PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  // Over one of ours, the surface lies where its output does.
  double originX = 0, originY = 0;
  if (const WaylandDisplay* display = connection_->DisplayOf(surface)) {
    const Rect area = display->Output().Logical();
    originX = area.left;
    originY = area.top;
  }
  const double globalX = originX + wl_fixed_to_double(x), globalY = originY + wl_fixed_to_double(y);
  if (known_) {
    atX_ += globalX - lastX_;
    atY_ += globalY - lastY_;
  }
  known_ = true;
  lastX_ = globalX;
  lastY_ = globalY;
}

void WaylandInput::OnKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
  auto* self = static_cast<WaylandInput*>(data);
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && self->xkb_ != nullptr && size > 0) {
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      // The text ends at its first 0 (or the mapping's end).
      xkb_keymap* keymap = xkb_keymap_new_from_buffer(self->xkb_, static_cast<const char*>(map),
                                                      strnlen(static_cast<const char*>(map), size),
                                                      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
      munmap(map, size);
      xkb_state* state = keymap != nullptr ? xkb_state_new(keymap) : nullptr;
      if (state != nullptr) {
        if (self->state_ != nullptr) xkb_state_unref(self->state_);
        if (self->keymap_ != nullptr) xkb_keymap_unref(self->keymap_);
        self->keymap_ = keymap;
        self->state_ = state;
      } else if (keymap != nullptr) {
        xkb_keymap_unref(keymap);
      }
    }
  }
  close(fd);
}

void WaylandInput::OnKeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
  // Keys already down when the focus came are no key presses.
}

void WaylandInput::OnKeyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}

void WaylandInput::OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                         std::uint32_t state) {
  auto* self = static_cast<WaylandInput*>(data);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
  const std::uint32_t code = key + kKeycodeOffset;
  const xkb_keysym_t symbol = self->state_ != nullptr ? xkb_state_key_get_one_sym(self->state_, code)
                                                      : XKB_KEY_NoSymbol;
  InputEvent event;
  event.What = InputEvent::Kind::Key;
  event.Key = symbol != XKB_KEY_NoSymbol ? symbol : code;
  self->Push(event);
}

void WaylandInput::OnModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                               std::uint32_t locked, std::uint32_t group) {
  auto* self = static_cast<WaylandInput*>(data);
  if (self->state_ != nullptr) xkb_state_update_mask(self->state_, depressed, latched, locked, 0, 0, group);
}

void WaylandInput::OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

void WaylandInput::OnPointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                                  wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<WaylandInput*>(data);
  self->over_ = surface;
  // No pointer over the saver.
  if (self->connection_->DisplayOf(surface) != nullptr) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
  self->PointerAt(surface, x, y);
}

void WaylandInput::OnPointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
  static_cast<WaylandInput*>(data)->over_ = nullptr;
}

void WaylandInput::OnMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<WaylandInput*>(data);
  self->PointerAt(self->over_, x, y);
  InputEvent event;
  event.What = InputEvent::Kind::Motion;
  event.At = self->Now();
  self->Push(event);
}

void WaylandInput::OnButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                            std::uint32_t state) {
  auto* self = static_cast<WaylandInput*>(data);
  const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
  if (button == kButtonLeft) self->left_ = down;
  if (button == kButtonRight) self->right_ = down;
  if (!down) return;
  InputEvent event;
  event.What = InputEvent::Kind::Button;
  event.Button = button == kButtonLeft    ? MouseButton::Left
                 : button == kButtonRight ? MouseButton::Right
                                          : MouseButton::Middle;
  event.At = self->Now();
  self->Push(event);
}

void WaylandInput::OnAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t value) {
  auto* self = static_cast<WaylandInput*>(data);
  if (value == 0) return;
  // Positive values scroll down, towards the user.
  InputEvent event;
  event.What = InputEvent::Kind::Wheel;
  event.Steps = self->discrete_ != 0 ? -self->discrete_ : (value < 0 ? 1 : -1);
  self->discrete_ = 0;
  self->Push(event);
}

void WaylandInput::OnPointerFrame(void* data, wl_pointer*) { static_cast<WaylandInput*>(data)->discrete_ = 0; }

void WaylandInput::OnAxisSource(void*, wl_pointer*, std::uint32_t) {}

void WaylandInput::OnAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}

void WaylandInput::OnAxisDiscrete(void* data, wl_pointer*, std::uint32_t, std::int32_t discrete) {
  // It comes before the axis event it counts the clicks of.
  static_cast<WaylandInput*>(data)->discrete_ = discrete;
}

}  // namespace nupe::platform_detail
