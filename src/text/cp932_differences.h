// Where the two code page 932 tables the programs are built with differ: glibc's iconv (Linux)
// and Windows' own (WideCharToMultiByte without best-fit look-alikes). Every other character
// converts alike, so a CSV written on one platform differs from the other's only where a page
// holds one of these. The sample server predicts a Windows CSV from this list.
#pragma once

#include <string_view>

namespace mv {

struct Cp932Difference {
  char32_t codePoint;
  std::string_view iconvBytes;    // what the Linux build writes
  std::string_view windowsBytes;  // what the Windows build writes
};

inline constexpr Cp932Difference kCp932Differences[] = {
    // iconv also takes these JIS-style forms; Windows' table has no entry for them.
    {U'\u00A2', "\x81\x91", "?"},  // CENT SIGN
    {U'\u00A3', "\x81\x92", "?"},  // POUND SIGN
    {U'\u00A5', "\x5C", "?"},      // YEN SIGN
    {U'\u00AC', "\x81\xCA", "?"},  // NOT SIGN
    {U'\u2014', "\x81\x5C", "?"},  // EM DASH
    {U'\u2016', "\x81\x61", "?"},  // DOUBLE VERTICAL LINE
    {U'\u203E', "\x7E", "?"},      // OVERLINE
    {U'\u2212', "\x81\x7C", "?"},  // MINUS SIGN
    {U'\u301C', "\x81\x60", "?"},  // WAVE DASH (frequent: business hours "9:00〜18:00")
    // Windows' table maps these single bytes; iconv has no form for them.
    {U'\u0080', "?", "\x80"},
    {U'\uF8F0', "?", "\xA0"},
    {U'\uF8F1', "?", "\xFD"},
    {U'\uF8F2', "?", "\xFE"},
    {U'\uF8F3', "?", "\xFF"},
};

}  // namespace mv
