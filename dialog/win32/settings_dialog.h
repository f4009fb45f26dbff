#pragma once
// The configuration dialog on Windows: every option in one fixed window of
// the system's own controls, laid out from the settings dialog's layout, with a sample
// figure in the chosen colours and the display's modes. OK writes every
// option back and closes; Cancel closes without writing; "情報" shows the
// credits card. What the handlers do is SettingsDialogLogic's; this is its Win32
// view.
#include "dialog/win32/form_window.h"

#include <array>
#include <functional>
#include <string>

#include "dialog/settings_dialog_logic.h"
#include "dialog/win32/credits_card.h"

namespace nupe::forms {

// The colour-choice dialog's run from `color`: true and the choice in
// `color` when the user confirms.
using ColorChooser = std::function<bool(HWND owner, TColor& color)>;

// What the dialog asks of the system, the view's own seams included. An
// empty member means the real one.
struct DialogServices : SettingsDialogServices {
  ColorChooser PickColor;
  AddressOpener OpenAddress;
};

class SettingsDialog final : private SettingsDialogView {
 public:
  // Makes the window and its controls, hidden, and runs FormCreate; an error
  // there is shown and the steps after it are skipped, the window still
  // opens. With an `owner` (the settings page's window that "/c:HANDLE"
  // names) the dialog belongs to it: it has no taskbar button of its own,
  // opens centred on the owner's monitor and keeps the owner from input
  // while it is up; without one (or when `owner` is no window) it is a
  // window of its own, centred on the primary monitor. Throws Exception
  // when the window cannot be made.
  explicit SettingsDialog(DialogServices services = {}, HWND owner = nullptr);
  ~SettingsDialog();
  SettingsDialog(const SettingsDialog&) = delete;
  SettingsDialog& operator=(const SettingsDialog&) = delete;

  // Shows the window in front, modal to its owner. Closing it (OK or
  // Cancel) gives the owner back its input and ends the thread's message
  // loop: the dialog is the program's main window.
  void Show();
  HWND Handle() const { return window_; }
  HWND Owner() const { return owner_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(const FormLayout& layout);
  void Release();
  void GiveOwnerBack();
  SIZE FrameSize() const;
  void ScaleControls();
  void Clicked(std::string_view name);

  // SettingsDialogView over the system's controls.
  int Value(DialogControl control) const override;
  void SetValue(DialogControl control, int value) override;
  void SetEnabled(DialogControl control, bool enabled) override;
  void AddModeLine(const std::string& line) override;
  void SetCountCaption(const std::string& caption) override;
  void ShowPreview(const TBitmap& picture) override;
  bool RunColorDialog(TColor& color) override;
  void ShowCredits() override;
  void CloseDialog(bool accepted) override;

  HWND Control(DialogControl control) const;
  bool Checked(const char* name) const;
  void Check(const char* name, bool checked);

  DialogServices services_;
  SettingsDialogLogic logic_;
  FormControls controls_;
  Picture preview_;
  std::array<HICON, 3> glyphs_{};
  // ColorDialog's custom colours, kept from one run of it to the next.
  std::array<COLORREF, 16> customColors_;
  HWND owner_ = nullptr;
  HWND window_ = nullptr;
  bool shown_ = false;  // shown as the main window: its end ends the loop
};

// The configuration mode: the dialog, owned by `owner` when it is a window,
// until it closes.
void RunSettingsDialog(HWND owner);

}  // namespace nupe::forms
