// The window as it stands on the screen, saved as a 24-bit BMP file (the README's picture is made
// so, under Wine).
#pragma once

#include <windows.h>

#include <string>

namespace mv::win32 {

// Saves the whole window `hwnd` (frame included) to `path`; false when it could not be saved.
bool SaveWindowBitmap(HWND hwnd, const std::string& path);

}  // namespace mv::win32
