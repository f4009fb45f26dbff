#include "win32/win32_api.h"

#include "win32/gdi.h"

#include "platform/bitmap.h"

#include <cstring>

namespace nupe::platform_detail {

namespace {

// A BITMAPINFO with room for the masks or a full colour table.
struct DibHeader {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

DibHeader HeaderOf(const PixelBuffer& buffer) {
  DibHeader dib{};
  BITMAPINFOHEADER& h = dib.header;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = buffer.Width;
  h.biHeight = -buffer.Height;  // top-down, as our rows are
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(StorageBits(buffer.Format));
  h.biCompression = BI_RGB;  // 16 bits without masks are 5-5-5
  if (buffer.Format == pf16bit) {
    h.biCompression = BI_BITFIELDS;
    const DWORD masks[3] = {0xF800u, 0x07E0u, 0x001Fu};
    std::memcpy(dib.colors, masks, sizeof masks);
  } else if (StorageBits(buffer.Format) <= 8) {
    const int entries = 1 << StorageBits(buffer.Format);
    h.biClrUsed = static_cast<DWORD>(entries);
    for (int i = 0; i < entries; ++i) {
      const COLORREF c = buffer.Palette[static_cast<std::size_t>(i)];
      dib.colors[i] = RGBQUAD{static_cast<BYTE>((c >> 16) & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
                              static_cast<BYTE>(c & 0xFF), 0};
    }
  }
  return dib;
}

}  // namespace

bool ReadDeviceContext(::HDC dc, int x, int y, PixelBuffer& into) {
  if (into.Width == 0 || into.Height == 0) return true;
  DibHeader dib = HeaderOf(into);
  void* bits = nullptr;
  ::HDC memory = ::CreateCompatibleDC(dc);
  if (!memory) return false;
  HBITMAP section = ::CreateDIBSection(memory, reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (section && bits) {
    HGDIOBJ old = ::SelectObject(memory, section);
    ok = ::BitBlt(memory, 0, 0, into.Width, into.Height, dc, x, y, SRCCOPY) != 0;
    ::GdiFlush();
    if (ok) std::memcpy(into.Bytes.data(), bits, into.Bytes.size());
    ::SelectObject(memory, old);
  }
  if (section) ::DeleteObject(section);
  ::DeleteDC(memory);
  if (ok && into.Format == pf32bit) {
    // Our 32-bit pixels keep their unused byte 0.
    for (std::size_t i = 3; i < into.Bytes.size(); i += 4) into.Bytes[i] = 0;
  }
  return ok;
}

bool WriteDeviceContext(::HDC dc, const PixelBuffer& from) {
  if (from.Width == 0 || from.Height == 0) return true;
  DibHeader dib = HeaderOf(from);
  const int lines = ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(from.Width), static_cast<DWORD>(from.Height), 0, 0,
                                        0, static_cast<UINT>(from.Height), from.Bytes.data(),
                                        reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS);
  return lines == from.Height;
}

}  // namespace nupe::platform_detail
