#pragma once
// PreviewCard on Windows, the preview window: a black borderless child of the host
// window that shows TitlePicture in its centre, half a second after it is
// made. Its window class is "PreviewCard", which a later preview start looks for.
#include "dialog/win32/form_window.h"

namespace nupe::forms {

// The host window the preview becomes a child of; null = none. The entry
// point writes it before PreviewCard is created.
extern HWND ParentHandle;

class PreviewCard final {
 public:
  // Creates the form and its window, shown, a child of ParentHandle unless
  // that is null (then a top-level window centred on the primary monitor). Throws Exception when ParentHandle names no
  // window or the window cannot be made there.
  PreviewCard();
  ~PreviewCard();
  PreviewCard(const PreviewCard&) = delete;
  PreviewCard& operator=(const PreviewCard&) = delete;

  HWND Handle() const { return window_; }
  HWND TitleImage() const { return controls_["TitleImage"]; }

  // Centres and shows the picture; the next tick comes 2000 ms later.
  void OnTimer();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateParams(DWORD& style, HWND& parent) const;
  void FormCreate();

  Picture title_;
  FormControls controls_;
  HWND window_ = nullptr;
  bool made_ = false;  // made whole: its end ends the program
};

}  // namespace nupe::forms
