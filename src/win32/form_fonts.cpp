/*
 * Picks a font family for the form and one for the area list and creates Shift-JIS fonts of them
 * at a height scaled to a DPI. Each list of candidate names is searched only on the first call of
 * its function, because the result is kept in a function-local static. A name counts as installed
 * when GDI enumerates at least one font for it: `NoteFamily` sets the caller's flag and stops at
 * the first match.
 */
#include "win32/form_fonts.h"

namespace mv::win32 {

namespace {

int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning 0 ends the enumeration after the first match; when no font matches, the callback is
  // never called and `found` stays false.
  return 0;
}

bool Installed(const wchar_t* family) {
  LOGFONTW lf = {};
  lf.lfCharSet = DEFAULT_CHARSET;
  // lstrcpynW cuts a longer name to LF_FACESIZE characters, terminator included.
  lstrcpynW(lf.lfFaceName, family, LF_FACESIZE);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &lf, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

HFONT CreateJapaneseFont(int height, const std::wstring& family) {
  LOGFONTW lf = {};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lstrcpynW(lf.lfFaceName, family.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

}  // namespace

std::wstring FirstInstalledFamily(std::initializer_list<const wchar_t*> candidates) {
  for (const wchar_t* family : candidates) {
    if (Installed(family))
      return family;
  }
  return std::wstring();
}

HFONT CreateFormFont(int dpi) {
  // The Japanese system's own proportional Gothic first, then the UI fonts of later systems, then
  // the free Japanese fonts (found by Wine through the host's font configuration).
  static const std::wstring family = FirstInstalledFamily(
      {L"ＭＳ Ｐゴシック", L"MS PGothic", L"MS UI Gothic", L"Meiryo UI", L"Yu Gothic UI",
       L"IPAPGothic", L"IPA Pゴシック", L"Noto Sans CJK JP", L"Noto Sans JP"});
  // A negative height asks for the character height, not the cell height. At 96 DPI, MulDiv(9, 96,
  // 72) is 12, so 9 pt becomes -12 pixels.
  return CreateJapaneseFont(-MulDiv(9, dpi, 72), family);
}

HFONT CreateListFont(int dpi) {
  static const std::wstring family =
      FirstInstalledFamily({L"ＭＳ ゴシック", L"MS Gothic", L"IPAGothic", L"IPAゴシック",
                            L"Noto Sans Mono CJK JP", L"Noto Sans CJK JP"});
  // This height is in pixels at 96 DPI: -13 at 96 DPI, and -20 at 144 DPI, since MulDiv rounds
  // 19.5 up.
  return CreateJapaneseFont(-MulDiv(13, dpi, 96), family);
}

}  // namespace mv::win32
