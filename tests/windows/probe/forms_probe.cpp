// forms-probe: what the Wine tests of the forms ask of the system.
//   forms-probe host W H X Y     shows a grey W × H window at X, Y for a
//                                preview to live in, as the screen-saver
//                                settings page gives one; prints its handle
//                                in decimal and runs until it is closed
//   forms-probe close HANDLE     asks that window to close (WM_CLOSE)
//   forms-probe find CLASS       prints the handle of a top-level window of
//                                that class
//   forms-probe tree HANDLE      prints the windows inside it, one a line:
//                                depth, class, place in the parent's client
//                                area, size, "visible" or "hidden"
//   forms-probe owner CLASS      of the top-level window of that class:
//                                "owner HANDLE enabled 0|1 taskbar 0|1", its
//                                owner's handle (0 for none), whether the
//                                owner takes input and whether the window
//                                asks for a taskbar button of its own
//   forms-probe enabled HANDLE   prints 1 when that window takes input, else 0
//   forms-probe version FILE     what Explorer shows of a program: "icons N"
//                                (the icons it holds), "version A.B.C.D", then
//                                "LANG NAME TEXT" for ProductName,
//                                FileDescription and ProductVersion of each
//                                language, LANG as 0411 or 0409, in UTF-8
//   forms-probe texts CLASS FACE PIXELS
//                                for each control with a text in the
//                                top-level window of that class: "MISSING
//                                FITS TEXT", how many letters of its text
//                                the font FACE, PIXELS high, lacks, and
//                                whether the text in that font fits the
//                                control's width (1 or 0; a check box's or
//                                radio button's box counted). (A font of
//                                another process cannot be read: the test
//                                names the one the program should use.)
//   forms-probe focus            prints the command id of the control that has
//                                the keyboard focus in the foreground window
//   forms-probe record FILE ARG  appends ARG as a line to FILE: a stand-in
//                                for the browser the shell opens
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

HWND HandleOf(const char* text) {
  // A window handle's significant part is 32 bits, as the page passes it.
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(std::strtol(text, nullptr, 10)));
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int Host(int width, int height, int x, int y) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &HostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = CreateSolidBrush(RGB(0x80, 0x80, 0x80));
  wc.lpszClassName = L"NupeTestHost";
  RegisterClassW(&wc);
  const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"host",
                                      WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height, nullptr, nullptr,
                                      wc.hInstance, nullptr);
  if (!window) return 1;
  std::printf("%ld\n", static_cast<long>(reinterpret_cast<std::intptr_t>(window)));
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

void Tree(HWND parent, int depth) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    std::printf("%d %s %ld %ld %ld %ld %s\n", depth, name, r.left, r.top, r.right - r.left, r.bottom - r.top,
                IsWindowVisible(child) ? "visible" : "hidden");
    Tree(child, depth + 1);
  }
}

std::wstring Wide(const char* text) {
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), static_cast<int>(wide.size()));
  wide.resize(wide.size() - 1);
  return wide;
}

void PrintUtf8(const wchar_t* text) {
  std::string narrow(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr)),
                     '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
  std::fputs(narrow.c_str(), stdout);
}

int Version(const char* file) {
  const std::wstring path = Wide(file);
  std::printf("icons %u\n", ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0));
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return 1;
  std::vector<char> data(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return 1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed)
    std::printf("version %lu.%lu.%lu.%lu\n", fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
                fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF);
  // Each language's strings, in the code page the file names for it.
  WORD* translations = nullptr;
  UINT bytes = 0;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &bytes))
    bytes = 0;
  for (UINT t = 0; t + 1 < bytes / sizeof(WORD); t += 2)
    for (const wchar_t* name : {L"ProductName", L"FileDescription", L"ProductVersion"}) {
      wchar_t block[16];
      swprintf(block, 16, L"%04x%04x", translations[t], translations[t + 1]);
      wchar_t language[8];
      swprintf(language, 8, L"%04x", translations[t]);
      const std::wstring key = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
      wchar_t* text = nullptr;
      if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) || !text) continue;
      PrintUtf8(language);
      std::fputs(" ", stdout);
      PrintUtf8(name);
      std::fputs(" ", stdout);
      PrintUtf8(text);
      std::fputs("\n", stdout);
    }
  return 0;
}

BOOL CALLBACK PrintText(HWND control, LPARAM font) {
  wchar_t text[512] = {};
  if (GetWindowTextW(control, text, 512) == 0 || !IsWindowVisible(control)) return TRUE;
  char kind[64] = {};
  GetClassNameA(control, kind, sizeof kind);
  const HDC dc = GetDC(control);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(font));
  const int length = static_cast<int>(wcslen(text));
  std::vector<WORD> glyphs(static_cast<std::size_t>(length));
  GetGlyphIndicesW(dc, text, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  int missing = 0;
  for (const WORD g : glyphs) missing += g == 0xFFFF ? 1 : 0;
  RECT needed{0, 0, 0, 0};
  DrawTextW(dc, text, length, &needed, DT_CALCRECT | DT_SINGLELINE);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  RECT client{};
  GetClientRect(control, &client);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  const bool box = std::strcmp(kind, "Button") == 0 &&
                   ((style & 0xF) == BS_AUTOCHECKBOX || (style & 0xF) == BS_AUTORADIOBUTTON);
  // A check box's box and the gap after it take about 1/6 inch.
  const int beside = box ? MulDiv(16, dpi, 96) : 0;
  const bool multiline = std::strcmp(kind, "Static") == 0;  // a box's text wraps
  const bool fits = multiline || (std::strcmp(kind, "Button") == 0 && !box) || needed.right + beside <= client.right;
  std::printf("%d %d ", missing, fits ? 1 : 0);
  PrintUtf8(text);
  std::printf("\n");
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "host") == 0)
    return Host(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    const HWND window = HandleOf(argv[2]);
    return IsWindow(window) && PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "find") == 0) {
    const HWND window = FindWindowA(argv[2], nullptr);
    if (!window) return 1;
    std::printf("%ld\n", static_cast<long>(reinterpret_cast<std::intptr_t>(window)));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "tree") == 0) {
    const HWND window = HandleOf(argv[2]);
    if (!IsWindow(window)) return 1;
    Tree(window, 0);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "owner") == 0) {
    const HWND window = FindWindowA(argv[2], nullptr);
    if (!window) return 1;
    const HWND owner = GetWindow(window, GW_OWNER);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    std::printf("owner %ld enabled %d taskbar %d\n", static_cast<long>(reinterpret_cast<std::intptr_t>(owner)),
                owner && IsWindowEnabled(owner) ? 1 : 0, (exStyle & WS_EX_APPWINDOW) != 0 ? 1 : 0);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "enabled") == 0) {
    const HWND window = HandleOf(argv[2]);
    if (!IsWindow(window)) return 1;
    std::printf("%d\n", IsWindowEnabled(window) ? 1 : 0);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "version") == 0) return Version(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "texts") == 0) {
    const HWND window = FindWindowA(argv[2], nullptr);
    if (!window) return 1;
    LOGFONTW wanted{};
    wanted.lfHeight = -std::atoi(argv[4]);
    wanted.lfCharSet = SHIFTJIS_CHARSET;  // a Japanese face, as the forms ask for it
    const std::wstring face = Wide(argv[3]);
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    const HFONT font = CreateFontIndirectW(&wanted);
    EnumChildWindows(window, &PrintText, reinterpret_cast<LPARAM>(font));
    DeleteObject(font);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "focus") == 0) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (!GetGUIThreadInfo(0, &thread) || !thread.hwndFocus) return 1;
    std::printf("%d\n", GetDlgCtrlID(thread.hwndFocus));
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "record") == 0) {
    // As a browser would: a look at the message queue tells the shell,
    // which waits for a started program to be ready for input, that it is.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    FILE* file = std::fopen(argv[2], "a");
    if (!file) return 1;
    std::fprintf(file, "%s\n", argv[3]);
    return std::fclose(file) == 0 ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: forms-probe host W H X Y | close HANDLE | find CLASS | tree HANDLE | owner CLASS | "
               "enabled HANDLE | version FILE | texts CLASS FACE PIXELS | focus | "
               "record FILE ARG\n");
  return 2;
}
