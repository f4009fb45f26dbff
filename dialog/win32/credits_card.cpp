#include "dialog/win32/credits_card.h"

#include "platform/exception.h"
#include "platform/shell.h"

namespace nupe::forms {

namespace {

constexpr const wchar_t* kClassName = L"TForm4";

}  // namespace

CreditsCard::CreditsCard(HWND owner, AddressOpener opener)
    : owner_(owner),
      opener_(opener ? std::move(opener) : AddressOpener([](const std::string& a) { OpenWebAddress(a); })),
      title_(LoadPicture("TitlePicture")) {
  const FormLayout* layout = FindFormLayout("CreditsCard");
  if (!layout) throw Exception("CreditsCard has no layout");
  RegisterFormClass(kClassName, &CreditsCard::WindowProc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)), false);
  // No border: the client area is the window, of the size its controls take
  // on the monitor it opens on (the dialog's). Centred on the desktop.
  window_ = ::CreateWindowExW(0, kClassName, ShownText(layout->Caption).c_str(), WS_POPUP, 0, 0, layout->Width,
                              layout->Height, owner, nullptr, ::GetModuleHandleW(nullptr), this);
  if (!window_) throw Exception("CreateWindowExW TForm4: " + platform_detail::SystemErrorText(::GetLastError()));
  try {
    controls_.Create(window_, *layout);
  } catch (...) {
    ::DestroyWindow(window_);
    throw;
  }
  const int width = controls_.ClientWidth(), height = controls_.ClientHeight();
  ::SetWindowPos(window_, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  controls_.SetPicture("TitleImage", &title_);
  controls_.SetCaption("MailLabel", AuthorMailLine());
  controls_.SetCaption("AddressLabel", kAuthorWebAddress);
}

CreditsCard::~CreditsCard() {
  if (window_) ::DestroyWindow(window_);
}

void CreditsCard::ShowModal() {
  // The owner takes no input while the card is up. When it ends, the owner
  // is enabled and activated again before the card goes, while the card
  // still holds the foreground the system only lets its holder hand on, and
  // the control that had the focus gets it back.
  struct OwnerBack {
    HWND owner;
    HWND focus;
    explicit OwnerBack(HWND o) : owner(o), focus(::GetFocus()) {
      if (owner) ::EnableWindow(owner, FALSE);
    }
    ~OwnerBack() {
      if (!owner) return;
      ::EnableWindow(owner, TRUE);
      ::SetForegroundWindow(owner);
      if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    }
  };
  open_ = true;
  {
    const OwnerBack back(owner_);
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::SetForegroundWindow(window_);
    RunModalLoop([this] { return open_; });
  }
  ::ShowWindow(window_, SW_HIDE);
}

void CreditsCard::CloseCard() { open_ = false; }

void CreditsCard::OpenAddress(const std::string& address) { opener_(address); }

LRESULT CALLBACK CreditsCard::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<CreditsCard*>(create->lpCreateParams)->window_ = window;
  }
  auto* form = reinterpret_cast<CreditsCard*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return ::DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  Guard([&] { result = form->Handle(message, wParam, lParam); });
  return result;
}

LRESULT CreditsCard::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CONTROLPRESS: {
      // OnPanelMouseDown is bound to the panel, the picture and the first
      // three lines; the address has its own; the bevel has none.
      const std::string_view name = controls_.NameAt(static_cast<std::size_t>(wParam));
      if (name == "AddressLabel") {
        Label4MouseDown();
      } else if (name != "Divider") {
        OnPanelMouseDown();
      }
      return 0;
    }
    case WM_CLOSE:  // the system's close (Alt+F4) ends the card like a press
      OnPanelMouseDown();
      return 0;
    case WM_DPICHANGED: {
      controls_.Rescale(HIWORD(wParam));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, controls_.ClientWidth(),
                     controls_.ClientHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NCDESTROY: {
      const HWND window = window_;
      window_ = nullptr;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return ::DefWindowProcW(window, message, wParam, lParam);
    }
    default: return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace nupe::forms
