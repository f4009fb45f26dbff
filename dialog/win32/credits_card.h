#pragma once
// The credits card on Windows: a borderless black card with the title
// picture, the product's name and version, the maker and the maker's
// addresses, made of the system's windows from the credits card's layout. What a press
// does is CreditsCardLogic's; this is its Win32 view.
#include "dialog/win32/form_window.h"

#include <functional>
#include <string>

#include "dialog/credits.h"

namespace nupe::forms {

// Hands an address to the shell's "open" (replaceable in tests).
using AddressOpener = std::function<void(const std::string& address)>;

class CreditsCard final : private CreditsCardView {
 public:
  // `owner` is the dialog that shows the card; an empty opener means the
  // shell's. Throws Exception when the title picture cannot be loaded or
  // the window cannot be made.
  explicit CreditsCard(HWND owner, AddressOpener opener = {});
  ~CreditsCard();
  CreditsCard(const CreditsCard&) = delete;
  CreditsCard& operator=(const CreditsCard&) = delete;

  // Shows the card over its owner, which takes no input until a press
  // closes the card.
  void ShowModal();

  HWND Handle() const { return window_; }

  void OnPanelMouseDown() { logic_.OnPanelMouseDown(); }
  void Label4MouseDown() { logic_.Label4MouseDown(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void CloseCard() override;
  void OpenAddress(const std::string& address) override;

  HWND owner_;
  AddressOpener opener_;
  CreditsCardLogic logic_{*this};
  Picture title_;
  FormControls controls_;
  HWND window_ = nullptr;
  bool open_ = false;
};

}  // namespace nupe::forms
