/*
 * Shows the configuration dialog with plain Win32 controls, as a view that the presenter reads and
 * sets. The constructor makes the window from a layout, then its controls, and only then runs the
 * presenter's FormCreate, which calls back into the view methods to fill them. After that, window
 * messages go from WindowProc through Handle to the presenter's event methods, which again work on
 * the controls through this view. The window handle is shared state: it is set while the window is
 * being created and cleared by its last message, so closing and destruction can both test it.
 */
#include "dialog/form2_win32.h"

#include <commdlg.h>

#include "dialog/button_glyphs_win32.h"
#include "platform/exception.h"
#include "platform/message_box.h"

namespace nupe::forms {

namespace {

constexpr const wchar_t* kClassName = L"TForm2";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION;  // a thin caption, no buttons on it
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW;  // with a taskbar entry
constexpr int kThumbLength = 15;
constexpr int kModeLineHeight = 12;
// The position in this array is the value of RadioGroup1, 0 to 2, so the order must stay as it is:
// it is what gets stored. The loops in Value and SetValue count to 3 to match.
constexpr const char* kRadioGroup1Items[] = {"RadioGroup1Item0", "RadioGroup1Item1", "RadioGroup1Item2"};

// The strings are the keys for looking controls up in controls_, so they must equal the names in
// the layout.
const char* NameOf(Form2Control control) {
  switch (control) {
    case Form2Control::TrackBar1: return "TrackBar1";
    case Form2Control::TrackBar2: return "TrackBar2";
    case Form2Control::RadioGroup1: return "RadioGroup1";
    case Form2Control::CheckBoxJishin: return "CheckBoxJishin";
    case Form2Control::CheckBoxKorobu: return "CheckBoxKorobu";
    case Form2Control::CheckBoxFuchi: return "CheckBoxFuchi";
    case Form2Control::CheckBoxBack: return "CheckBoxBack";
    case Form2Control::RadioButtonNowMode: return "RadioButtonNowMode";
    case Form2Control::RadioButtonAnotherMode: return "RadioButtonAnotherMode";
    case Form2Control::ComboBoxMode: return "ComboBoxMode";
    case Form2Control::ButtonColorFuchi: return "ButtonColorFuchi";
  }
  return "";
}

}  // namespace

// The presenter's constructor only keeps the reference to this form and calls nothing on it, so it
// can be built before the window exists.
TForm2::TForm2(DialogServices services) : services_(std::move(services)), presenter_(*this, services_) {
  // The custom colour boxes of the colour dialog start white. The array is a member, so what the
  // user puts there lasts from one run of that dialog to the next.
  customColors_.fill(0x00FFFFFF);
  const FormLayout* layout = FindFormLayout("Form2");
  if (!layout) throw Exception("Form2 has no layout");
  RegisterFormClass(kClassName, &TForm2::WindowProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), true);

  // The layout gives the client area; the window is centred on the screen.
  RECT frame{0, 0, layout->Width, layout->Height};
  ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  // The adjusted rectangle starts at negative coordinates, so the size is a difference: a client
  // width of 300 with borders of 3 gives left -3 and right 303, hence 306.
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  ::CreateWindowExW(kExStyle, kClassName, Wide(layout->Caption).c_str(), kStyle, x, y, width, height, nullptr,
                    nullptr, ::GetModuleHandleW(nullptr), this);
  // WindowProc stores the handle during CreateWindowExW, so the member is tested instead of the
  // call's result.
  if (!window_) throw Exception("CreateWindowExW TForm2: " + platform_detail::SystemErrorText(::GetLastError()));

  // A constructor that throws gets no destructor call, so the window and icons made so far must be
  // released here.
  try {
    CreateControls(*layout);
  } catch (...) {
    Release();
    throw;
  }
  // Needs the controls in place, since it fills and reads them. The presenter shows an Exception
  // from its steps itself, so the window still opens.
  presenter_.FormCreate();
}

void TForm2::CreateControls(const FormLayout& layout) {
  // OK and Cancel answer the dialog manager's Enter and Escape.
  controls_.Create(window_, layout, {{"BitBtn1", IDOK}, {"BitBtn2", IDCANCEL}});
  const std::pair<const char*, ButtonGlyph> glyphs[] = {
      {"BitBtn1", ButtonGlyph::Ok}, {"BitBtn2", ButtonGlyph::Cancel}, {"BitBtn3", ButtonGlyph::Information}};
  // Entry i of the table belongs to glyphs_[i], so the table needs at least as many entries as
  // glyphs_. A button whose icon could not be made just stays without one.
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    glyphs_[i] = CreateButtonGlyph(glyphs[i].second);
    if (glyphs_[i])
      ::SendMessageW(controls_[glyphs[i].first], BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyphs_[i]));
  }
  for (const char* bar : {"TrackBar1", "TrackBar2"})
    ::SendMessageW(controls_[bar], TBM_SETTHUMBLENGTH, kThumbLength, 0);
  ::SendMessageW(controls_["ComboBoxMode"], CB_SETITEMHEIGHT, 0, kModeLineHeight);
  ::SendMessageW(window_, DM_SETDEFID, IDOK, 0);
}

TForm2::~TForm2() { Release(); }

// Can run more than once: DestroyWindow sends WM_NCDESTROY before it returns, which clears
// window_, and each icon is nulled. The window goes first because its buttons still show the
// icons, which BM_SETIMAGE does not take over.
void TForm2::Release() {
  if (window_) ::DestroyWindow(window_);
  for (HICON& glyph : glyphs_) {
    if (glyph) ::DestroyIcon(glyph);
    glyph = nullptr;
  }
}

// The window is created without WS_VISIBLE, so it stays hidden until this is called.
void TForm2::Show() {
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
}

LRESULT CALLBACK TForm2::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The constructor passes `this` as the creation parameter; from here on the window carries it.
  // Messages that arrive earlier find no form and get the default handling.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* form = static_cast<TForm2*>(create->lpCreateParams);
    form->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm2*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return ::DefDlgProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  // An exception must not unwind through the system code that called this procedure. The result
  // stays 0 if Handle does not finish.
  Guard([&] { result = form->Handle(message, wParam, lParam); });
  return result;
}

LRESULT TForm2::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // A copy, because WM_NCDESTROY clears window_ while the default procedure still needs the
  // handle.
  const HWND window = window_;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Escape sends IDCANCEL whatever the notification; Enter the default
      // button's click.
      if (id == IDCANCEL) {
        presenter_.BitBtn2Click();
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
      // Only TrackBar1 has a caption that follows it; TrackBar2 is simply read when the options
      // are saved.
      if (reinterpret_cast<HWND>(lParam) == controls_["TrackBar1"]) presenter_.TrackBar1Change();
      return 0;
    case WM_CLOSE:  // the system's close acts as Cancel
      presenter_.BitBtn2Click();
      return 0;
    case WM_DESTROY:
      // The dialog is the main window: its closing ends the program.
      ::PostQuitMessage(0);
      return 0;
    // The last message a window gets. Clearing both links keeps CloseDialog and Release from
    // destroying a dead handle.
    case WM_NCDESTROY:
      window_ = nullptr;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return ::DefDlgProcW(window, message, wParam, lParam);
    default: return ::DefDlgProcW(window, message, wParam, lParam);
  }
}

// BitBtn2 is absent because Handle takes IDCANCEL first. Names not listed, such as CheckBoxJishin,
// need no action: their state is read on OK.
void TForm2::Clicked(std::string_view name) {
  if (name == "BitBtn1") presenter_.BitBtn1Click();
  else if (name == "BitBtn3") presenter_.BitBtn3Click();
  else if (name == "ButtonColorNupe") presenter_.ButtonColorNupeClick();
  else if (name == "ButtonColorIbiki") presenter_.ButtonColorIbikiClick();
  else if (name == "ButtonColorFuchi") presenter_.ButtonColorFuchiClick();
  else if (name == "ButtonColorBack") presenter_.ButtonColorBackClick();
  else if (name == "CheckBoxFuchi") presenter_.CheckBoxFuchiClick();
  else if (name == "RadioButtonNowMode" || name == "RadioButtonAnotherMode") presenter_.RadioButtonNowModeClick();
}

HWND TForm2::Control(Form2Control control) const { return controls_[NameOf(control)]; }

bool TForm2::Checked(const char* name) const {
  return ::SendMessageW(controls_[name], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm2::Check(const char* name, bool checked) {
  ::SendMessageW(controls_[name], BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int TForm2::Value(Form2Control control) const {
  switch (control) {
    case Form2Control::TrackBar1:
    case Form2Control::TrackBar2: return static_cast<int>(::SendMessageW(Control(control), TBM_GETPOS, 0, 0));
    case Form2Control::RadioGroup1:
      for (int i = 0; i < 3; ++i)
        if (Checked(kRadioGroup1Items[i])) return i;
      return -1;
    case Form2Control::ComboBoxMode: {
      const LRESULT line = ::SendMessageW(Control(control), CB_GETCURSEL, 0, 0);
      return line == CB_ERR ? -1 : static_cast<int>(line);
    }
    default: return Checked(NameOf(control)) ? 1 : 0;
  }
}

void TForm2::SetValue(Form2Control control, int value) {
  // Setting a control from code sends no notification, so no handler runs
  // here: the presenter runs the ones such a change raises.
  switch (control) {
    case Form2Control::TrackBar1:
    case Form2Control::TrackBar2: ::SendMessageW(Control(control), TBM_SETPOS, TRUE, value); return;
    case Form2Control::RadioGroup1: {
      for (int i = 0; i < 3; ++i) Check(kRadioGroup1Items[i], i == value);
      // Tab reaches a radio group at its chosen item, at its first when
      // none is chosen.
      if (value < 0 || value > 2) {
        // Unchecking a radio button also removes its tab stop, so after the loop none of the three
        // would have one and Tab would skip the group.
        const HWND first = controls_[kRadioGroup1Items[0]];
        ::SetWindowLongPtrW(first, GWL_STYLE, ::GetWindowLongPtrW(first, GWL_STYLE) | WS_TABSTOP);
      }
      return;
    }
    case Form2Control::RadioButtonNowMode:
    case Form2Control::RadioButtonAnotherMode: {
      const bool now = control == Form2Control::RadioButtonNowMode;
      Check(NameOf(control), value != 0);
      // Clearing one button leaves the other alone. With a stored NowMode of 1, FormCreate later
      // sets RadioButtonAnotherMode to 0 and RadioButtonNowMode stays checked.
      if (value != 0) Check(now ? "RadioButtonAnotherMode" : "RadioButtonNowMode", false);
      return;
    }
    // A value of -1 removes the selection, which is how ChooseMode shows that no mode was read.
    case Form2Control::ComboBoxMode: ::SendMessageW(Control(control), CB_SETCURSEL, static_cast<WPARAM>(value), 0); return;
    case Form2Control::ButtonColorFuchi: return;
    default: Check(NameOf(control), value != 0); return;
  }
}

void TForm2::SetEnabled(Form2Control control, bool enabled) { ::EnableWindow(Control(control), enabled); }

// The presenter uses the list position as an index into its own lines, so the combo box must keep
// them in the order added, unsorted.
void TForm2::AddModeLine(const std::string& line) {
  const std::wstring text = Wide(line);
  ::SendMessageW(controls_["ComboBoxMode"], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TForm2::SetCountCaption(const std::string& caption) { controls_.SetCaption("GroupBox1", caption); }

void TForm2::ShowPreview(const TBitmap& picture) {
  // The picture is handed over by address, so it is held in a member and not in a local.
  preview_ = Picture(picture);
  controls_.SetPicture("Image1", &preview_);
}

bool TForm2::RunColorDialog(TColor& color) {
  if (services_.PickColor) return services_.PickColor(window_, color);
  // ColorDialog1: the system's colour-choice dialog, owned by the dialog.
  CHOOSECOLORW choice{};
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = window_;
  choice.rgbResult = static_cast<COLORREF>(ColorToRGB(color));
  choice.lpCustColors = customColors_.data();
  // Without this flag the dialog would ignore rgbResult and not start from the current colour.
  choice.Flags = CC_RGBINIT;
  // Zero means cancelled or failed; either way `color` is left untouched.
  if (!::ChooseColorW(&choice)) return false;
  color = static_cast<TColor>(choice.rgbResult);
  return true;
}

void TForm2::ShowCredits() {
  TForm4 card(window_, services_.OpenAddress);
  card.ShowModal();
}

// The outcome makes no difference here: on OK the presenter has already saved the options before
// it calls this. The form object outlives its window, and its destructor then only has the icons
// left to free.
void TForm2::CloseDialog(bool) {
  if (window_) ::DestroyWindow(window_);
}

}  // namespace nupe::forms
