#pragma once
// The credits card on Windows: a borderless black card with the title
// picture, the product's name and version, the maker and the maker's
// addresses, made of the system's windows from Form4's layout. What a press
// does is Form4Presenter's; this is its Win32 view.
#include "dialog/form_window_win32.h"

#include <functional>
#include <string>

#include "dialog/credits.h"

namespace nupe::forms {

// Hands an address to the shell's "open" (replaceable in tests).
using AddressOpener = std::function<void(const std::string& address)>;

class TForm4 final : private Form4View {
 public:
  // `owner` is the dialog that shows the card; an empty opener means the
  // shell's. Throws Exception when the title picture cannot be loaded or
  // the window cannot be made.
  explicit TForm4(HWND owner, AddressOpener opener = {});
  ~TForm4();
  TForm4(const TForm4&) = delete;
  TForm4& operator=(const TForm4&) = delete;

  // Shows the card over its owner, which takes no input until a press
  // closes the card.
  void ShowModal();

  HWND Handle() const { return window_; }

  void Panel1MouseDown() { presenter_.Panel1MouseDown(); }
  void Label4MouseDown() { presenter_.Label4MouseDown(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void CloseCard() override;
  void OpenAddress(const std::string& address) override;

  HWND owner_;
  AddressOpener opener_;
  Form4Presenter presenter_{*this};
  Picture title_;
  FormControls controls_;
  HWND window_ = nullptr;
  bool open_ = false;
};

}  // namespace nupe::forms
