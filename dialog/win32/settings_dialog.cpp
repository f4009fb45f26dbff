#include "dialog/win32/settings_dialog.h"

#include <commdlg.h>

#include "dialog/win32/button_glyphs.h"
#include "platform/exception.h"
#include "platform/message_box.h"
#include "win32/ui_font.h"

namespace nupe::forms {

namespace {

constexpr const wchar_t* kClassName = L"TForm2";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION;                 // a thin caption, no buttons on it
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW;  // with a taskbar entry
constexpr DWORD kOwnedExStyle = WS_EX_TOOLWINDOW;               // on its owner's taskbar entry
constexpr int kThumbLength = 15;
constexpr int kModeLineHeight = 12;
constexpr const char* kRadioGroup1Items[] = {"BothWaysRadio", "LeftToRightRadio", "RightToLeftRadio"};

const char* NameOf(DialogControl control) {
  switch (control) {
    case DialogControl::CountSlider: return "CountSlider";
    case DialogControl::SpeedSlider: return "SpeedSlider";
    case DialogControl::DirectionGroup: return "DirectionGroup";
    case DialogControl::EarthquakeCheck: return "EarthquakeCheck";
    case DialogControl::ToppleCheck: return "ToppleCheck";
    case DialogControl::OutlineCheck: return "OutlineCheck";
    case DialogControl::DesktopCheck: return "DesktopCheck";
    case DialogControl::KeepModeRadio: return "KeepModeRadio";
    case DialogControl::OtherModeRadio: return "OtherModeRadio";
    case DialogControl::ModeCombo: return "ModeCombo";
    case DialogControl::OutlineColorButton: return "OutlineColorButton";
  }
  return "";
}

}  // namespace

SettingsDialog::SettingsDialog(DialogServices services, HWND owner)
    : services_(std::move(services)), logic_(*this, services_), owner_(owner && ::IsWindow(owner) ? owner : nullptr) {
  customColors_.fill(0x00FFFFFF);
  const FormLayout* layout = FindFormLayout("SettingsDialog");
  if (!layout) throw Exception("SettingsDialog has no layout");
  RegisterFormClass(kClassName, &SettingsDialog::WindowProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), true);

  // Made on the monitor it opens on (the primary, or its owner's), then
  // given the client size its controls take there and centred on it.
  const DWORD exStyle = owner_ ? kOwnedExStyle : kExStyle;
  RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (owner_ && ::GetMonitorInfoW(::MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor))
    area = monitor.rcMonitor;
  ::CreateWindowExW(exStyle, kClassName, ShownText(layout->Caption).c_str(), kStyle, area.left, area.top, layout->Width,
                    layout->Height, owner_, nullptr, ::GetModuleHandleW(nullptr), this);
  if (!window_) throw Exception("CreateWindowExW TForm2: " + platform_detail::SystemErrorText(::GetLastError()));

  try {
    CreateControls(*layout);
  } catch (...) {
    Release();
    throw;
  }
  const SIZE size = FrameSize();
  ::SetWindowPos(window_, nullptr, area.left + (area.right - area.left - size.cx) / 2,
                 area.top + (area.bottom - area.top - size.cy) / 2, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  logic_.FormCreate();
}

// The window's size for its controls' client area, with the frame of its
// monitor's pixels per inch.
SIZE SettingsDialog::FrameSize() const {
  RECT frame{0, 0, controls_.ClientWidth(), controls_.ClientHeight()};
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE));
  using ForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  // Windows 10 (1607) and later; looked up, as Vista has no such call.
  static const auto adjustForDpi = reinterpret_cast<ForDpi>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(controls_.Dpi())))
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void SettingsDialog::ScaleControls() {
  for (const char* bar : {"CountSlider", "SpeedSlider"})
    ::SendMessageW(controls_[bar], TBM_SETTHUMBLENGTH, controls_.Scale(kThumbLength), 0);
  ::SendMessageW(controls_["ModeCombo"], CB_SETITEMHEIGHT, 0, controls_.Scale(kModeLineHeight));
}

void SettingsDialog::CreateControls(const FormLayout& layout) {
  // OK and Cancel answer the dialog manager's Enter and Escape.
  controls_.Create(window_, layout, {{"OkButton", IDOK}, {"CancelButton", IDCANCEL}});
  const std::pair<const char*, ButtonGlyph> glyphs[] = {
      {"OkButton", ButtonGlyph::Ok}, {"CancelButton", ButtonGlyph::Cancel}, {"InfoButton", ButtonGlyph::Information}};
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    glyphs_[i] = CreateButtonGlyph(glyphs[i].second);
    if (glyphs_[i])
      ::SendMessageW(controls_[glyphs[i].first], BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyphs_[i]));
  }
  ScaleControls();
  ::SendMessageW(window_, DM_SETDEFID, IDOK, 0);
}

SettingsDialog::~SettingsDialog() { Release(); }

void SettingsDialog::Release() {
  GiveOwnerBack();
  if (window_) ::DestroyWindow(window_);
  for (HICON& glyph : glyphs_) {
    if (glyph) ::DestroyIcon(glyph);
    glyph = nullptr;
  }
}

void SettingsDialog::Show() {
  shown_ = true;
  // Modal to the owner: it takes no input until the dialog closes.
  if (owner_) ::EnableWindow(owner_, FALSE);
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
}

// The owner takes input again before the dialog goes, so that the system
// hands the activation on to it rather than to another program's window.
void SettingsDialog::GiveOwnerBack() {
  if (!owner_ || !shown_ || !::IsWindow(owner_)) return;
  ::EnableWindow(owner_, TRUE);
  if (window_ && ::GetForegroundWindow() == window_) ::SetForegroundWindow(owner_);
}

LRESULT CALLBACK SettingsDialog::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* form = static_cast<SettingsDialog*>(create->lpCreateParams);
    form->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<SettingsDialog*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return ::DefDlgProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  Guard([&] { result = form->Handle(message, wParam, lParam); });
  return result;
}

LRESULT SettingsDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Escape sends IDCANCEL whatever the notification; Enter the default
      // button's click.
      if (id == IDCANCEL) {
        logic_.OnCancel();
      } else if (HIWORD(wParam) == BN_CLICKED) {
        Clicked(controls_.NameOfId(id));
      }
      return 0;
    }
    case DM_GETDEFID: {
      // Enter presses the button that has the focus, OK when no button has.
      const HWND focus = ::GetFocus();
      const ControlLayout* focused = controls_.LayoutOf(focus);
      const int id = focused && focused->Kind == ControlKind::Button ? ::GetDlgCtrlID(focus) : IDOK;
      return MAKELRESULT(id, DC_HASDEFID);
    }
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == controls_["CountSlider"]) logic_.OnCountChange();
      return 0;
    case WM_CLOSE:  // the system's close acts as Cancel
      logic_.OnCancel();
      return 0;
    case WM_DPICHANGED: {
      // Moved to a monitor of other pixels per inch: laid out anew for it,
      // where the system suggests.
      controls_.Rescale(HIWORD(wParam));
      ScaleControls();
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      const SIZE size = FrameSize();
      ::SetWindowPos(window, nullptr, suggested->left, suggested->top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_SETTEXT: {
      // The caption in a font that has its letters, where the system's lacks them.
      const LRESULT result = ::DefDlgProcW(window, message, wParam, lParam);
      platform_detail::RedrawCaptionText(window,
                                         message == WM_NCACTIVATE ? wParam != 0 : ::GetActiveWindow() == window);
      return result;
    }
    case WM_DESTROY:
      // The dialog is the main window: its closing ends the program. One
      // that never showed (its making failed) leaves the loop alone, so that
      // the error's box can still be seen.
      if (shown_) ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      window_ = nullptr;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return ::DefDlgProcW(window, message, wParam, lParam);
    default: return ::DefDlgProcW(window, message, wParam, lParam);
  }
}

void SettingsDialog::Clicked(std::string_view name) {
  if (name == "OkButton") logic_.OnOk();
  else if (name == "InfoButton") logic_.OnInfo();
  else if (name == "FigureColorButton") logic_.OnFigureColorClick();
  else if (name == "SnoreColorButton") logic_.OnSnoreColorClick();
  else if (name == "OutlineColorButton") logic_.OnOutlineColorClick();
  else if (name == "BackgroundColorButton") logic_.OnBackgroundColorClick();
  else if (name == "OutlineCheck") logic_.OnOutlineClick();
  else if (name == "KeepModeRadio" || name == "OtherModeRadio") logic_.OnKeepModeClick();
}

HWND SettingsDialog::Control(DialogControl control) const { return controls_[NameOf(control)]; }

bool SettingsDialog::Checked(const char* name) const {
  return ::SendMessageW(controls_[name], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SettingsDialog::Check(const char* name, bool checked) {
  ::SendMessageW(controls_[name], BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int SettingsDialog::Value(DialogControl control) const {
  switch (control) {
    case DialogControl::CountSlider:
    case DialogControl::SpeedSlider: return static_cast<int>(::SendMessageW(Control(control), TBM_GETPOS, 0, 0));
    case DialogControl::DirectionGroup:
      for (int i = 0; i < 3; ++i)
        if (Checked(kRadioGroup1Items[i])) return i;
      return -1;
    case DialogControl::ModeCombo: {
      const LRESULT line = ::SendMessageW(Control(control), CB_GETCURSEL, 0, 0);
      return line == CB_ERR ? -1 : static_cast<int>(line);
    }
    default: return Checked(NameOf(control)) ? 1 : 0;
  }
}

void SettingsDialog::SetValue(DialogControl control, int value) {
  // Setting a control from code sends no notification, so no handler runs
  // here: the presenter runs the ones such a change raises.
  switch (control) {
    case DialogControl::CountSlider:
    case DialogControl::SpeedSlider: ::SendMessageW(Control(control), TBM_SETPOS, TRUE, value); return;
    case DialogControl::DirectionGroup: {
      for (int i = 0; i < 3; ++i) Check(kRadioGroup1Items[i], i == value);
      // Tab reaches a radio group at its chosen item, at its first when
      // none is chosen.
      if (value < 0 || value > 2) {
        const HWND first = controls_[kRadioGroup1Items[0]];
        ::SetWindowLongPtrW(first, GWL_STYLE, ::GetWindowLongPtrW(first, GWL_STYLE) | WS_TABSTOP);
      }
      return;
    }
    case DialogControl::KeepModeRadio:
    case DialogControl::OtherModeRadio: {
      const bool now = control == DialogControl::KeepModeRadio;
      Check(NameOf(control), value != 0);
      if (value != 0) Check(now ? "OtherModeRadio" : "KeepModeRadio", false);
      return;
    }
    case DialogControl::ModeCombo:
      ::SendMessageW(Control(control), CB_SETCURSEL, static_cast<WPARAM>(value), 0);
      return;
    case DialogControl::OutlineColorButton: return;
    default: Check(NameOf(control), value != 0); return;
  }
}

void SettingsDialog::SetEnabled(DialogControl control, bool enabled) { ::EnableWindow(Control(control), enabled); }

void SettingsDialog::AddModeLine(const std::string& line) {
  const std::wstring text = Wide(line);
  ::SendMessageW(controls_["ModeCombo"], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void SettingsDialog::SetCountCaption(const std::string& caption) { controls_.SetCaption("CountGroup", caption); }

void SettingsDialog::ShowPreview(const TBitmap& picture) {
  preview_ = Picture(picture);
  controls_.SetPicture("SamplePicture", &preview_);
}

bool SettingsDialog::RunColorDialog(TColor& color) {
  if (services_.PickColor) return services_.PickColor(window_, color);
  // ColorDialog: the system's colour-choice dialog, owned by the dialog.
  CHOOSECOLORW choice{};
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = window_;
  choice.rgbResult = static_cast<COLORREF>(ColorToRGB(color));
  choice.lpCustColors = customColors_.data();
  choice.Flags = CC_RGBINIT;
  if (!::ChooseColorW(&choice)) return false;
  color = static_cast<TColor>(choice.rgbResult);
  return true;
}

void SettingsDialog::ShowCredits() {
  CreditsCard card(window_, services_.OpenAddress);
  card.ShowModal();
}

void SettingsDialog::CloseDialog(bool) {
  GiveOwnerBack();
  if (window_) ::DestroyWindow(window_);
}

void RunSettingsDialog(HWND owner) {
  SettingsDialog form({}, owner);
  form.Show();
  RunMessageLoop(form.Handle());
}

}  // namespace nupe::forms
