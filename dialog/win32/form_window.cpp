#include "dialog/win32/form_window.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "platform/exception.h"
#include "platform/texts.h"
#include "resources/resources.h"

namespace nupe::forms {

namespace {

// The classes of the controls drawn here.
constexpr const wchar_t* kPictureClass = L"TImage";
constexpr const wchar_t* kLabelClass = L"TLabel";
constexpr const wchar_t* kPanelClass = L"TPanel";
constexpr const wchar_t* kBevelClass = L"Bevel";

using platform_detail::kLayoutDpi;

// Lines a drop-down list shows at once, and their height.
constexpr int kDropDownLines = 8;
constexpr int kDropDownLineHeight = 12;
// Command ids of the controls that ask for none.
constexpr int kFirstId = 100;
// In the layout's pixels: what a check box or a radio button needs beside
// its text (the box and the gap after it), the room inside a group's frame
// on its right, the form's margin on its right, the least gap between
// controls side by side, and how near its container's right edge a control
// must end to follow that edge when it moves.
constexpr int kBoxBesideText = 20;
constexpr int kGroupMargin = 3;
constexpr int kFormMargin = 9;
constexpr int kGap = 4;
constexpr int kAtRightEdge = 12;

// An exception other than the class library's, raised in a handler the
// system called: thrown again once the system's code is left.
std::exception_ptr g_escaped;

void ThrowEscaped() {
  if (g_escaped) {
    std::exception_ptr escaped = g_escaped;
    g_escaped = nullptr;
    std::rethrow_exception(escaped);
  }
}

HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

[[noreturn]] void ThrowSystemError(const std::string& what) {
  throw Exception(what + ": " + platform_detail::SystemErrorText(::GetLastError()));
}

COLORREF Resolve(std::uint32_t color, int systemColor) {
  return color == kSystemColor ? ::GetSysColor(systemColor) : static_cast<COLORREF>(color);
}

void Fill(HDC dc, const RECT& rect, COLORREF color) {
  ::SetDCBrushColor(dc, color);
  ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void PaintControl(const FormControls::Control& control, HDC dc) {
  const ControlLayout& layout = *control.Layout;
  RECT client{};
  ::GetClientRect(control.Window, &client);
  const COLORREF face = Resolve(layout.Face, COLOR_BTNFACE);
  switch (layout.Kind) {
    case ControlKind::Picture:
      if (control.Shown && !control.Shown->Empty()) {
        control.Shown->Draw(dc, client);
      } else {
        Fill(dc, client, face);
      }
      return;
    case ControlKind::Label: {
      Fill(dc, client, face);
      const bool enabled = ::IsWindowEnabled(control.Window) != 0;
      ::SetTextColor(dc, enabled ? Resolve(layout.Text, COLOR_BTNTEXT) : ::GetSysColor(COLOR_GRAYTEXT));
      ::SetBkMode(dc, TRANSPARENT);
      const HGDIOBJ old = control.Font ? ::SelectObject(dc, control.Font) : nullptr;
      std::wstring text = WindowText(control.Window);
      ::DrawTextW(dc, text.data(), static_cast<int>(text.size()), &client,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      if (old) ::SelectObject(dc, old);
      return;
    }
    case ControlKind::Panel: {
      // Filled, with a raised edge one pixel wide: lit above and on the
      // left, shaded below and on the right.
      Fill(dc, client, face);
      const COLORREF light = Resolve(layout.Light, COLOR_BTNHIGHLIGHT);
      const COLORREF dark = Resolve(layout.Dark, COLOR_BTNSHADOW);
      const LONG w = client.right, h = client.bottom;
      Fill(dc, {0, 0, w - 1, 1}, light);
      Fill(dc, {0, 0, 1, h - 1}, light);
      Fill(dc, {0, h - 1, w, h}, dark);
      Fill(dc, {w - 1, 0, w, h}, dark);
      return;
    }
    case ControlKind::Bevel: {
      // A line cut into the face: the shaded column, then the lit one.
      Fill(dc, client, face);
      Fill(dc, {0, 0, 1, client.bottom}, Resolve(layout.Dark, COLOR_BTNSHADOW));
      Fill(dc, {1, 0, 2, client.bottom}, Resolve(layout.Light, COLOR_BTNHIGHLIGHT));
      return;
    }
    default: return;
  }
}

LRESULT CALLBACK OwnControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* control = reinterpret_cast<FormControls::Control*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!control) return ::DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_SETFONT:
      control->Font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(control->Font);
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      const HDC dc = ::BeginPaint(window, &paint);
      PaintControl(*control, dc);
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_SETTEXT:
    case WM_ENABLE: {
      const LRESULT result = ::DefWindowProcW(window, message, wParam, lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_SETCURSOR:
      if (control->Layout->PointingHand) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      ::SendMessageW(control->Form, WM_CONTROLPRESS, control->Index, reinterpret_cast<LPARAM>(window));
      return message == WM_XBUTTONDOWN ? TRUE : 0;
    case WM_NCDESTROY: ::SetWindowLongPtrW(window, GWLP_USERDATA, 0); break;
    default: break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClassOnce(const WNDCLASSEXW& wc) {
  if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) ThrowSystemError("RegisterClassExW");
}

void RegisterOwnControls() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&common);
  for (const wchar_t* name : {kPictureClass, kLabelClass, kPanelClass, kBevelClass}) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &OwnControlProc;
    wc.hInstance = Instance();
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassOnce(wc);
  }
  done = true;
}

// Every text the layout shows, for the font to have the letters of.
std::wstring LayoutTexts(const FormLayout& layout) {
  std::wstring texts = ShownText(layout.Caption);
  for (const ControlLayout& control : layout.Controls) texts += ShownText(control.Caption) + ShownText(control.Hint);
  // The count caption the dialog writes in its group.
  return texts + Wide(UiText(TextId::CountCaption, {"0123456789"}));
}

bool Overlap(int top1, int height1, int top2, int height2) { return top1 < top2 + height2 && top2 < top1 + height1; }

int TextWidth(HWND window, HFONT font, const std::wstring& text) {
  const HDC dc = ::GetDC(window);
  const HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return size.cx;
}

}  // namespace

std::wstring Wide(std::string_view text) { return platform_detail::Utf16(text); }

std::wstring ShownText(std::string_view layoutText) { return Wide(InRunLanguage(layoutText)); }

Picture::Picture(const TBitmap& bitmap) : width_(bitmap.Width()), height_(bitmap.Height()) {
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  const TCanvas& canvas = bitmap.Canvas();
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const COLORREF c = canvas.Pixel(x, y);  // 0x00BBGGRR
      pixels_[static_cast<std::size_t>(y * width_ + x)] = (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
    }
}

Picture LoadPicture(const char* name) {
  const auto bytes = FindResource(name);
  TBitmap picture;
  if (!bytes || !picture.LoadFromBytes(*bytes)) throw Exception(UiText(TextId::ResourceMissing, {name}));
  return Picture(picture);
}

void Picture::Draw(HDC dc, const RECT& target) const {
  if (Empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int oldMode = ::SetStretchBltMode(dc, COLORONCOLOR);
  ::StretchDIBits(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0, 0, width_,
                  height_, pixels_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  ::SetStretchBltMode(dc, oldMode);
}

void RegisterFormClass(const wchar_t* name, WNDPROC proc, HBRUSH background, bool dialog) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = dialog ? DLGWINDOWEXTRA : 0;
  wc.hInstance = Instance();
  wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassOnce(wc);
}

FormControls::~FormControls() {
  if (font_) ::DeleteObject(font_);
}

int FormControls::Scale(int pixels) const { return ::MulDiv(pixels, dpi_, kLayoutDpi); }

void FormControls::MakeFont() {
  const HFONT old = font_;
  font_ = !family_.Name.empty() ? platform_detail::CreateUiFont(family_, ::MulDiv(layout_->FontPointSize, dpi_, 72))
                                : nullptr;
  if (old) ::DeleteObject(old);
}

void FormControls::Create(HWND form, const FormLayout& layout,
                          std::initializer_list<std::pair<std::string_view, int>> ids) {
  RegisterOwnControls();
  layout_ = &layout;
  form_ = form;
  dpi_ = platform_detail::DpiOf(form);
  if (*layout.FontFamily) family_ = platform_detail::FormFontFamily(Wide(layout.FontFamily), LayoutTexts(layout));
  MakeFont();
  FitTexts();
  const std::size_t count = layout.Controls.size();
  controls_.assign(count, Control{});
  for (std::size_t i = 0; i < count; ++i) {
    controls_[i].Layout = &layout.Controls[i];
    controls_[i].Index = i;
    controls_[i].Form = form;
  }

  // The dialog manager tabs through the controls in the order they were
  // made: each parent's controls are made in the order of the first tab stop
  // they hold, the ones without stops beside the control before them.
  std::vector<int> tab(count, INT_MAX);
  for (std::size_t i = 0; i < layout.TabOrder.size(); ++i)
    tab[static_cast<std::size_t>(layout.TabOrder[i])] = static_cast<int>(i);
  std::vector<int> first = tab;
  for (std::size_t i = count; i-- > 0;) {
    const int parent = layout.Controls[i].Parent;
    if (parent >= 0)
      first[static_cast<std::size_t>(parent)] = std::min(first[static_cast<std::size_t>(parent)], first[i]);
  }
  order_.clear();
  std::function<void(int)> visit = [&](int parent) {
    std::vector<std::pair<int, std::size_t>> children;
    int key = -1;
    for (std::size_t i = 0; i < count; ++i) {
      if (layout.Controls[i].Parent != parent) continue;
      if (first[i] != INT_MAX) key = first[i];
      children.emplace_back(key, i);
    }
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& child : children) {
      order_.push_back(child.second);
      visit(static_cast<int>(child.second));
    }
  };
  visit(-1);

  const std::vector<std::pair<std::string_view, int>> chosen(ids);
  for (const std::size_t index : order_) CreateControl(index, chosen);
  // A group box lies under its controls, so that it never paints over them.
  for (const Control& c : controls_)
    if (c.Layout->Kind == ControlKind::GroupBox)
      ::SetWindowPos(c.Window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  AddHints();
}

void FormControls::Rescale(int dpi) {
  if (dpi <= 0 || dpi == dpi_ || !layout_) return;
  dpi_ = dpi;
  const HFONT old = font_;
  font_ = nullptr;
  MakeFont();
  FitTexts();
  for (const Control& c : controls_) {
    if (font_) ::SendMessageW(c.Window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    PlaceControl(c);
  }
  if (tips_ && font_) ::SendMessageW(tips_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (old) ::DeleteObject(old);
  ::RedrawWindow(form_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Measures the texts in the form's font and widens what does not hold its
// text (FormControls::Create).
void FormControls::FitTexts() {
  const auto& controls = layout_->Controls;
  places_.clear();
  for (const ControlLayout& l : controls) places_.push_back(Place{l.Left, l.Top, l.Width, l.Height});
  width_ = layout_->Width;
  height_ = layout_->Height;
  const HDC dc = ::GetDC(form_);
  const HGDIOBJ old = font_ ? ::SelectObject(dc, font_) : nullptr;
  // Pixels of the form's monitor back to the layout's, rounded up.
  auto units = [this](LONG pixels) { return static_cast<int>((pixels * kLayoutDpi + dpi_ - 1) / dpi_); };
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlLayout& l = controls[i];
    const bool label = l.Kind == ControlKind::Label;
    if (!*l.Caption || (!label && l.Kind != ControlKind::CheckBox && l.Kind != ControlKind::RadioButton)) continue;
    const std::wstring caption = ShownText(l.Caption);
    RECT text{0, 0, 0, 0};
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                DT_CALCRECT | DT_SINGLELINE | (label ? DT_NOPREFIX : 0u));
    if (label) places_[i].Height = std::max(places_[i].Height, units(text.bottom));
    const int needed = units(text.right) + (label ? 0 : kBoxBesideText);
    if (needed > places_[i].Width) Widen(i, needed - places_[i].Width);
  }
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(form_, dc);
  if (width_ > layout_->Width) FollowRightEdge(-1);
}

// Control `index` `by` pixels wider: the controls beside it on its right
// move over as far as they must, its group grows when it no longer holds it,
// and the form when its controls reach past its margin.
void FormControls::Widen(std::size_t index, int by) {
  const auto& controls = layout_->Controls;
  Place& place = places_[index];
  const int parent = controls[index].Parent;
  // Everything that lay to the right of it in the same row keeps a gap
  // from it.
  std::function<void(std::size_t, int)> clear = [&](std::size_t moved, int wasRight) {
    const Place& m = places_[moved];
    for (std::size_t s = 0; s < controls.size(); ++s) {
      if (s == moved || controls[s].Parent != parent) continue;
      Place& other = places_[s];
      if (other.Left < wasRight || !Overlap(m.Top, m.Height, other.Top, other.Height)) continue;
      const int push = m.Right() + kGap - other.Left;
      if (push <= 0) continue;
      const int otherRight = other.Right();
      other.Left += push;
      clear(s, otherRight);
    }
  };
  const int wasRight = place.Right();
  place.Width += by;
  clear(index, wasRight);
  int reach = 0;  // the furthest right of the parent's controls
  for (std::size_t s = 0; s < controls.size(); ++s)
    if (controls[s].Parent == parent) reach = std::max(reach, places_[s].Right());
  if (parent >= 0) {
    const auto p = static_cast<std::size_t>(parent);
    // A panel holds its controls as a group does.
    const int over = reach + kGroupMargin - places_[p].Width;
    if (over > 0) Widen(p, over);
  } else {
    width_ = std::max(width_, reach + kFormMargin);
  }
}

// The container `parent` (-1: the form) grew: what lay along
// its right edge follows it, a group or a list growing, anything else
// moving; a button takes the buttons of its row with it.
void FormControls::FollowRightEdge(int parent) {
  const auto& controls = layout_->Controls;
  const int designed = parent < 0 ? layout_->Width : controls[static_cast<std::size_t>(parent)].Width;
  const int now = parent < 0 ? width_ : places_[static_cast<std::size_t>(parent)].Width;
  std::vector<bool> moved(controls.size(), false);
  for (std::size_t c = 0; c < controls.size(); ++c) {
    const ControlLayout& l = controls[c];
    if (l.Parent != parent || moved[c] || l.Left + l.Width < designed - kAtRightEdge) continue;
    const int right = now - (designed - (l.Left + l.Width));  // the same margin as designed
    Place& place = places_[c];
    if (place.Right() >= right) continue;
    const int delta = right - place.Right();
    switch (l.Kind) {
      case ControlKind::GroupBox:
      case ControlKind::Panel:
        place.Width += delta;
        FollowRightEdge(static_cast<int>(c));
        break;
      case ControlKind::TrackBar:
      case ControlKind::ComboBox: place.Width += delta; break;
      case ControlKind::Button:
        for (std::size_t b = 0; b < controls.size(); ++b)
          if (controls[b].Parent == parent && controls[b].Kind == ControlKind::Button && !moved[b] &&
              Overlap(place.Top, place.Height, places_[b].Top, places_[b].Height)) {
            places_[b].Left += delta;
            moved[b] = true;
          }
        break;
      default: place.Left += delta; break;
    }
    moved[c] = true;
  }
}

RECT FormControls::WindowPlace(std::size_t index) const {
  // A group box's controls are placed in the form (or the panel) around it.
  const Place& place = places_[index];
  int x = place.Left, y = place.Top;
  for (int p = layout_->Controls[index].Parent; p >= 0; p = layout_->Controls[static_cast<std::size_t>(p)].Parent) {
    if (layout_->Controls[static_cast<std::size_t>(p)].Kind != ControlKind::GroupBox) break;
    x += places_[static_cast<std::size_t>(p)].Left;
    y += places_[static_cast<std::size_t>(p)].Top;
  }
  return RECT{Scale(x), Scale(y), Scale(x + place.Width), Scale(y + place.Height)};
}

void FormControls::PlaceControl(const Control& c) const {
  const RECT r = WindowPlace(c.Index);
  int height = r.bottom - r.top;
  if (c.Layout->Kind == ControlKind::ComboBox) height += Scale(kDropDownLines * kDropDownLineHeight + 2);
  ::SetWindowPos(c.Window, nullptr, r.left, r.top, r.right - r.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (c.Layout->Kind == ControlKind::ComboBox) {
    // The closed box keeps the layout's height.
    RECT box{};
    ::GetWindowRect(c.Window, &box);
    const LRESULT field = ::SendMessageW(c.Window, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    const LONG shown = box.bottom - box.top;
    if (field > 0 && shown != r.bottom - r.top)
      ::SendMessageW(c.Window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + ((r.bottom - r.top) - shown));
  }
}

void FormControls::CreateControl(std::size_t index, const std::vector<std::pair<std::string_view, int>>& ids) {
  Control& c = controls_[index];
  const ControlLayout& l = *c.Layout;
  HWND parent = form_;
  for (int p = l.Parent; p >= 0; p = layout_->Controls[static_cast<std::size_t>(p)].Parent) {
    if (layout_->Controls[static_cast<std::size_t>(p)].Kind != ControlKind::GroupBox) {
      parent = controls_[static_cast<std::size_t>(p)].Window;
      break;
    }
  }

  DWORD style = WS_CHILD | (l.Visible ? WS_VISIBLE : 0u) | (l.Enabled ? 0u : WS_DISABLED);
  const bool tabStop = std::find(layout_->TabOrder.begin(), layout_->TabOrder.end(), static_cast<int>(index)) !=
                       layout_->TabOrder.end();
  if (tabStop) style |= WS_TABSTOP;
  // Every control starts a group of its own, except a radio button that
  // follows one of the same group: the arrow keys move within a group.
  const Control* previous = nullptr;
  for (auto it = order_.begin(); it != order_.end() && *it != index; ++it)
    if (controls_[*it].Layout->Kind != ControlKind::GroupBox) previous = &controls_[*it];
  const bool sameRadioGroup = l.Kind == ControlKind::RadioButton && previous &&
                              previous->Layout->Kind == ControlKind::RadioButton &&
                              previous->Layout->Parent == l.Parent;
  if (!sameRadioGroup && l.Kind != ControlKind::GroupBox) style |= WS_GROUP;

  const wchar_t* windowClass = L"BUTTON";
  switch (l.Kind) {
    case ControlKind::Button: style |= l.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; break;
    case ControlKind::GroupBox: style |= BS_GROUPBOX | WS_CLIPSIBLINGS; break;
    case ControlKind::RadioButton: style |= BS_AUTORADIOBUTTON; break;
    case ControlKind::CheckBox: style |= BS_AUTOCHECKBOX; break;
    case ControlKind::TrackBar:
      windowClass = TRACKBAR_CLASSW;
      style |= TBS_HORZ | TBS_AUTOTICKS | TBS_FIXEDLENGTH | (l.TicksOnTop ? TBS_TOP : TBS_BOTTOM);
      break;
    case ControlKind::ComboBox:
      // A drop-down list is made as tall as it is when dropped down.
      windowClass = WC_COMBOBOXW;
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      break;
    case ControlKind::Label: windowClass = kLabelClass; break;
    case ControlKind::Picture: windowClass = kPictureClass; break;
    case ControlKind::Panel: windowClass = kPanelClass; break;
    case ControlKind::Bevel: windowClass = kBevelClass; break;
  }
  c.Id = kFirstId + static_cast<int>(index);
  for (const auto& [name, id] : ids)
    if (name == l.Name) c.Id = id;

  const std::wstring caption = ShownText(l.Caption);
  c.Window = ::CreateWindowExW(0, windowClass, caption.c_str(), style, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.Id)), Instance(), &c);
  if (!c.Window) ThrowSystemError(std::string("CreateWindowExW ") + l.Name);
  if (font_) ::SendMessageW(c.Window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  PlaceControl(c);

  switch (l.Kind) {
    case ControlKind::TrackBar:
      ::SendMessageW(c.Window, TBM_SETRANGEMIN, FALSE, l.Minimum);
      ::SendMessageW(c.Window, TBM_SETRANGEMAX, FALSE, l.Maximum);
      ::SendMessageW(c.Window, TBM_SETLINESIZE, 0, 1);
      ::SendMessageW(c.Window, TBM_SETPAGESIZE, 0, l.PageStep);
      if (l.TickInterval > 0) ::SendMessageW(c.Window, TBM_SETTICFREQ, l.TickInterval, 0);
      ::SendMessageW(c.Window, TBM_SETPOS, TRUE, l.Minimum);
      break;
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
      ::SendMessageW(c.Window, BM_SETCHECK, l.Checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    default: break;
  }
}

void FormControls::AddHints() {
  tips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form_, nullptr, Instance(),
                            nullptr);
  if (!tips_) return;  // the form works without its hints
  if (font_) ::SendMessageW(tips_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  for (const Control& c : controls_) {
    // A control without a hint of its own shows the one of the control it
    // sits in.
    const char* hint = c.Layout->Hint;
    for (int p = c.Layout->Parent; !*hint && p >= 0; p = layout_->Controls[static_cast<std::size_t>(p)].Parent)
      hint = layout_->Controls[static_cast<std::size_t>(p)].Hint;
    if (!*hint) continue;
    std::wstring text = ShownText(hint);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.lpszText = text.data();
    if (c.Layout->Kind == ControlKind::GroupBox) {
      // The system's group box lets the mouse through to the window under
      // it: the hint belongs to its area of that window.
      tool.uFlags = TTF_SUBCLASS;
      tool.hwnd = ::GetParent(c.Window);
      tool.uId = c.Index + 1;
      ::GetWindowRect(c.Window, &tool.rect);
      ::MapWindowPoints(nullptr, tool.hwnd, reinterpret_cast<POINT*>(&tool.rect), 2);
    } else {
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = ::GetParent(c.Window);
      tool.uId = reinterpret_cast<UINT_PTR>(c.Window);
    }
    ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

const FormControls::Control* FormControls::Find(std::string_view name) const {
  for (const Control& c : controls_)
    if (name == c.Layout->Name) return &c;
  return nullptr;
}

HWND FormControls::operator[](std::string_view name) const {
  const Control* c = Find(name);
  return c ? c->Window : nullptr;
}

std::string_view FormControls::NameOfId(int id) const {
  for (const Control& c : controls_)
    if (c.Id == id) return c.Layout->Name;
  return {};
}

std::string_view FormControls::NameOf(HWND window) const {
  for (const Control& c : controls_)
    if (c.Window == window) return c.Layout->Name;
  return {};
}

std::string_view FormControls::NameAt(std::size_t index) const {
  return index < controls_.size() ? std::string_view(controls_[index].Layout->Name) : std::string_view();
}

const ControlLayout* FormControls::LayoutOf(HWND window) const {
  for (const Control& c : controls_)
    if (c.Window == window) return c.Layout;
  return nullptr;
}

void FormControls::SetPicture(std::string_view name, const Picture* picture) {
  for (Control& c : controls_)
    if (name == c.Layout->Name) {
      c.Shown = picture;
      ::InvalidateRect(c.Window, nullptr, FALSE);
    }
}

void FormControls::SetCaption(std::string_view name, const std::string& caption) {
  const Control* c = Find(name);
  if (!c) return;
  const std::wstring text = Wide(caption);
  ::SetWindowTextW(c->Window, text.c_str());
  if (c->Layout->Kind == ControlKind::Label) {
    const RECT place = WindowPlace(c->Index);
    const int width = std::max<int>(place.right - place.left, TextWidth(c->Window, font_, text));
    ::SetWindowPos(c->Window, nullptr, 0, 0, width, place.bottom - place.top, SWP_NOMOVE | SWP_NOZORDER);
  }
  // The system's group box draws its caption over what was there; the
  // window under it repaints the caption's row first, so that nothing of a
  // longer caption stays behind.
  RECT area{};
  ::GetWindowRect(c->Window, &area);
  const HWND parent = ::GetParent(c->Window);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
  ::RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Exception& error) {
    ShowExceptionMessage(error.what());
  } catch (...) {
    if (!g_escaped) g_escaped = std::current_exception();
  }
}

void RunMessageLoop(HWND dialog) {
  MSG message{};
  for (;;) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    if (!dialog || !::IsWindow(dialog) || !::IsDialogMessageW(dialog, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ThrowEscaped();
  }
  ThrowEscaped();
}

void RunModalLoop(const std::function<bool()>& running) {
  MSG message{};
  while (running()) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got == -1) break;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    ThrowEscaped();
  }
  ThrowEscaped();
}

}  // namespace nupe::forms
