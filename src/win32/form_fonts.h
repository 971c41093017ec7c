// The window's fonts: "ＭＳ Ｐゴシック" 9 pt for the form and "ＭＳ ゴシック" 13 px for the area
// list, each with Japanese fallbacks where it is missing (a system without the Japanese fonts,
// Wine), at the window's DPI.
#pragma once

#include <windows.h>

#include <string>

namespace mv::win32 {

// The first family of `candidates` the system has, or an empty string when it has none.
std::wstring FirstInstalledFamily(std::initializer_list<const wchar_t*> candidates);

// The form's font at `dpi` (owned by the caller).
HFONT CreateFormFont(int dpi);
// The area list's font at `dpi` (owned by the caller).
HFONT CreateListFont(int dpi);

}  // namespace mv::win32
