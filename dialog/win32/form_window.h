#pragma once
// What the Windows forms share: the controls of a form made from its layout
// data (resources/form_layout.h) with the system's own controls, pictures of
// our bitmaps drawn into them, and handlers run as the class library runs
// them. Include it before our other headers: it brings in windows.h through
// platform/win32_api.h, which keeps the names our headers share with it.
#include "win32/win32_api.h"

#include <commctrl.h>

// resources/resources.h
#undef FindResource

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/message_box.h"
#include "resources/form_layout.h"
#include "win32/ui_font.h"

namespace nupe::forms {

// Inside the forms a window, a device context, a brush, a colour, a
// rectangle and a point are the system's, not the stand-ins' of the same
// names.
using ::COLORREF;
using ::HBRUSH;
using ::HDC;
using ::HWND;
using ::POINT;
using ::RECT;

// Our UTF-8 texts for the W calls.
std::wstring Wide(std::string_view text);
// A caption or hint of a layout (the Designer file's Japanese) as the form
// shows it: in the run's language (platform/texts.h).
std::wstring ShownText(std::string_view layoutText);

// A picture as the system draws it: 32-bit pixels, rows from the top.
class Picture {
 public:
  Picture() = default;
  explicit Picture(const TBitmap& bitmap);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_.empty(); }
  // The pixel at x, y as 0x00RRGGBB.
  std::uint32_t Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

  // Drawn over `target`, each pixel a block of target / picture pixels
  // (nearest neighbour, no smoothing).
  void Draw(HDC dc, const RECT& target) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// The embedded picture `name` ("TitlePicture"); throws Exception when the
// program has none of that name that it can read.
Picture LoadPicture(const char* name);

// The window class of a form: `proc` gets every message; with `dialog` the
// class keeps the dialog manager's data, so that `proc` may hand what it does
// not handle to DefDlgProcW (default button, focus, Tab and arrow keys).
void RegisterFormClass(const wchar_t* name, WNDPROC proc, HBRUSH background, bool dialog);

// Sent to the form when one of the controls this file draws (pictures,
// labels, panels, bevels) gets a press of any mouse button: wParam is the
// control's index in the layout, lParam its window.
constexpr UINT WM_CONTROLPRESS = WM_APP + 1;

// The controls of one form window.
class FormControls {
 public:
  FormControls() = default;
  FormControls(const FormControls&) = delete;
  FormControls& operator=(const FormControls&) = delete;
  ~FormControls();

  // Makes every control of `layout` in `form` in the form's font, each at
  // its place, with its text, settings, hint and tab stop; the tab order is
  // the layout's. A group box's controls are the form's (the system's group
  // box holds none), a panel's are its own. `ids` gives controls a command
  // id of their choice (IDOK, IDCANCEL); the others get ids from 100 on.
  //
  // The form's font is the layout's where it is installed, else the
  // nearest Japanese interface font (win32/ui_font.h's FormFontFamily),
  // at the layout's point size. Places are the layout's pixels at 96 pixels
  // per inch, scaled to the form's monitor. Every label, check box and radio
  // button is measured in that font: one whose text does not fit is made
  // wider, the group around it with it and the controls to its right moved
  // along, and the form made wider when it must; the controls along the
  // form's right edge then follow it. ClientWidth() and ClientHeight() are
  // the form's client size so reached.
  void Create(HWND form, const FormLayout& layout, std::initializer_list<std::pair<std::string_view, int>> ids = {});
  // The same controls for a form that moved to a monitor of `dpi` pixels per
  // inch (WM_DPICHANGED): placed, sized and in a font for it.
  void Rescale(int dpi);

  const FormLayout& Layout() const { return *layout_; }
  HFONT Font() const { return font_; }
  int Dpi() const { return dpi_; }
  // `pixels` of the layout (96 per inch) on the form's monitor.
  int Scale(int pixels) const;
  int ClientWidth() const { return Scale(width_); }
  int ClientHeight() const { return Scale(height_); }

  // The window of control `name`; null when the form has none.
  HWND operator[](std::string_view name) const;
  // The designer's name of the control with command id `id`, or of window
  // `window`; empty for none.
  std::string_view NameOfId(int id) const;
  std::string_view NameOf(HWND window) const;
  // The name of the control at `index` of the layout.
  std::string_view NameAt(std::size_t index) const;
  // The layout of the control whose window is `window`; null for none.
  const ControlLayout* LayoutOf(HWND window) const;

  // The picture a picture control shows (not owned; null for none).
  void SetPicture(std::string_view name, const Picture* picture);
  // Replaces a control's caption and redraws it whole.
  void SetCaption(std::string_view name, const std::string& caption);

  struct Control {
    const ControlLayout* Layout = nullptr;
    std::size_t Index = 0;
    HWND Form = nullptr;
    HWND Window = nullptr;
    int Id = 0;
    HFONT Font = nullptr;
    const Picture* Shown = nullptr;
  };

 private:
  // A control's place in its layout parent, in the layout's pixels.
  struct Place {
    int Left, Top, Width, Height;
    int Right() const { return Left + Width; }
  };

  const Control* Find(std::string_view name) const;
  void CreateControl(std::size_t index, const std::vector<std::pair<std::string_view, int>>& ids);
  void AddHints();
  void MakeFont();
  void FitTexts();
  void Widen(std::size_t index, int by);
  void FollowRightEdge(int parent);
  void PlaceControl(const Control& control) const;
  // Where control `index` lies in the window it is made in (group boxes
  // are not windows that hold others), scaled.
  RECT WindowPlace(std::size_t index) const;

  const FormLayout* layout_ = nullptr;
  HWND form_ = nullptr;
  HFONT font_ = nullptr;
  platform_detail::UiFamily family_;
  int dpi_ = 96;
  std::vector<Place> places_;
  int width_ = 0;  // the client size, in the layout's pixels
  int height_ = 0;
  HWND tips_ = nullptr;
  std::deque<Control> controls_;    // by layout index; stable addresses
  std::vector<std::size_t> order_;  // creation order
};

// Runs an event handler as the class library runs one: an Exception is shown
// by the standard exception display and the program goes on; anything else is
// carried out of the system's code and thrown again by the message loop.
void Guard(const std::function<void()>& handler);

// Runs the thread's messages until WM_QUIT; keys for `dialog` (if any) go
// through the dialog manager: Tab, the arrow keys, Enter and Escape.
void RunMessageLoop(HWND dialog);

// Runs messages while `running` holds: a modal window's run. A WM_QUIT ends
// it and is posted again for the loop outside.
void RunModalLoop(const std::function<bool()>& running);

}  // namespace nupe::forms
