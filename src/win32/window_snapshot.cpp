/*
 * Copies the screen area under the window into a memory bitmap, then reads it back as bottom-up
 * 24-bit rows. It writes the file header and the info header, followed by the rows.
 */
#include "win32/window_snapshot.h"

#include <cstdio>
#include <vector>

#include "platform/wide_text_win.h"

namespace mv::win32 {

bool SaveWindowBitmap(HWND hwnd, const std::string& path) {
  RECT r;
  if (!GetWindowRect(hwnd, &r))
    return false;
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  // The screen's pixels where the window is: what the user sees, frame and all.
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up, as a BMP file holds its rows
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Each row is padded to a multiple of 4 bytes; for example, a width of 301 gives 903 bytes, and
  // (903 + 3) & ~3 = 904.
  const int stride = (width * 3 + 3) & ~3;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * height);
  const int rows = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                             reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // GetDIBits returns the number of rows it copied, and anything short of the full height counts
  // as failure; this is checked only after the GDI objects have been freed.
  if (rows != height)
    return false;

  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  // The pixels start right after the two headers, since a 24-bit bitmap has no colour table.
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::FILE* out = _wfopen(WideFromUtf8(path).c_str(), L"wb");
  if (!out)
    return false;
  const bool written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                       std::fwrite(&info, sizeof info, 1, out) == 1 &&
                       std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
  // The file is closed even when a write failed, and an error from fclose, such as a failed flush,
  // also counts as failure.
  return std::fclose(out) == 0 && written;
}

}  // namespace mv::win32
