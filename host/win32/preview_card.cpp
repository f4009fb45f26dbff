#include "host/win32/preview_card.h"

#include <cstdint>
#include <string>

#include "platform/exception.h"
#include "platform/texts.h"

namespace nupe::forms {

HWND ParentHandle = nullptr;

namespace {

constexpr const wchar_t* kClassName = L"TForm3";
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT kFirstTick = 500;  // ms after creation
constexpr UINT kLaterTicks = 2000;

// The handle as the settings page passes it: a signed 32-bit number.
std::string HandleText(HWND handle) {
  return std::to_string(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(handle)));
}

}  // namespace

PreviewCard::PreviewCard() : title_(LoadPicture("TitlePicture")) {
  const FormLayout* layout = FindFormLayout("PreviewCard");
  if (!layout) throw Exception("PreviewCard has no layout");
  const HBRUSH face = layout->Face == 0 ? static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))
                                        : reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterFormClass(kClassName, &PreviewCard::WindowProc, face, false);
  DWORD style = WS_POPUP | WS_VISIBLE;
  HWND parent = nullptr;
  CreateParams(style, parent);
  // No taskbar entry, with a host or without. A host places and sizes it
  // itself.
  ::CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, ShownText(layout->Caption).c_str(), style & ~WS_VISIBLE, 0, 0,
                    layout->Width, layout->Height, parent, nullptr, ::GetModuleHandleW(nullptr), this);
  if (!window_) {
    throw Exception(UiText(TextId::PreviewWindowFailed, {platform_detail::SystemErrorText(::GetLastError())}));
  }
  try {
    controls_.Create(window_, *layout);
  } catch (...) {
    ::DestroyWindow(window_);
    throw;
  }
  // TitleImage is sized to its picture, scaled to the monitor's pixels per
  // inch as the rest is. Without a host, the window is centred on the
  // primary monitor at its designed size, scaled likewise.
  ::SetWindowPos(TitleImage(), nullptr, 0, 0, controls_.Scale(title_.Width()), controls_.Scale(title_.Height()),
                 SWP_NOMOVE | SWP_NOZORDER);
  if (!parent) {
    const int width = controls_.ClientWidth(), height = controls_.ClientHeight();
    ::SetWindowPos(window_, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                   (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  controls_.SetPicture("TitleImage", &title_);
  if (style & WS_VISIBLE) ::ShowWindow(window_, SW_SHOWNA);
  FormCreate();
  made_ = true;
}

PreviewCard::~PreviewCard() {
  if (window_) ::DestroyWindow(window_);
}

// With a host, the window is its child rather than a top-level window of
// its own: WS_POPUP gives way to WS_CHILD, the other style bits stay.
void PreviewCard::CreateParams(DWORD& style, HWND& parent) const {
  if (!ParentHandle) return;
  if (!::IsWindow(ParentHandle)) throw Exception(UiText(TextId::PreviewParentMissing, {HandleText(ParentHandle)}));
  style = (style & ~static_cast<DWORD>(WS_POPUP)) | WS_CHILD;
  parent = ParentHandle;
}

void PreviewCard::FormCreate() { ::SetTimer(window_, kTimer1, kFirstTick, nullptr); }

void PreviewCard::OnTimer() {
  ::KillTimer(window_, kTimer1);
  RECT window{};
  ::GetWindowRect(window_, &window);
  RECT picture{};
  ::GetWindowRect(TitleImage(), &picture);
  // C++ division truncates toward zero, as the centring wants (-3 / 2 = -1).
  const int left = ((window.right - window.left) - (picture.right - picture.left)) / 2;
  const int top = ((window.bottom - window.top) - (picture.bottom - picture.top)) / 2;
  ::SetWindowPos(TitleImage(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::SetTimer(window_, kTimer1, kLaterTicks, nullptr);
}

LRESULT CALLBACK PreviewCard::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* form = static_cast<PreviewCard*>(create->lpCreateParams);
    form->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<PreviewCard*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return ::DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  Guard([&] { result = form->Handle(message, wParam, lParam); });
  return result;
}

LRESULT PreviewCard::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_;
  switch (message) {
    case WM_TIMER:
      if (wParam == kTimer1) OnTimer();
      return 0;
    case WM_DPICHANGED:
      // Without a host, on a monitor of other pixels per inch: the card and
      // its picture at that one's scale, centred again at the next tick.
      controls_.Rescale(HIWORD(wParam));
      ::SetWindowPos(TitleImage(), nullptr, 0, 0, controls_.Scale(title_.Width()), controls_.Scale(title_.Height()),
                     SWP_NOMOVE | SWP_NOZORDER);
      ::SetWindowPos(window, nullptr, reinterpret_cast<const RECT*>(lParam)->left,
                     reinterpret_cast<const RECT*>(lParam)->top, controls_.ClientWidth(), controls_.ClientHeight(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    case WM_DESTROY:
      // The preview is the main window: its end (the host's included, which
      // takes its children with it) ends the program. One whose making
      // failed leaves the loop alone, so that the error's box can be seen.
      if (made_) ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      window_ = nullptr;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return ::DefWindowProcW(window, message, wParam, lParam);
    default: return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace nupe::forms
