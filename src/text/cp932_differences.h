// Where the two code page 932 tables the programs are built with differ: glibc's iconv (Linux)
// and Windows' own (WideCharToMultiByte without best-fit look-alikes).
//
// The JIS meanings of seven characters are in iconv's table only; Windows' table holds the same
// bytes under other characters. The Windows build converts those seven to their Windows
// counterparts first, so that both builds write the same bytes for them (U+301C WAVE DASH, the
// usual dash of opening hours "9:00〜18:00", is 0x8160 on both). A few rarer characters still
// convert differently; no page of the sample directory holds one, so one prediction of a job's
// CSV serves both builds.
#pragma once

#include <string_view>

namespace mv {

// A character both builds write as `bytes`; Windows' table holds those bytes as
// `windowsCodePoint`.
struct SameCp932Form {
  char32_t codePoint;
  char32_t windowsCodePoint;
  std::string_view bytes;
};

inline constexpr SameCp932Form kSameCp932Forms[] = {
    {U'\u00A2', U'\uFFE0', "\x81\x91"},  // CENT SIGN
    {U'\u00A3', U'\uFFE1', "\x81\x92"},  // POUND SIGN
    {U'\u00AC', U'\uFFE2', "\x81\xCA"},  // NOT SIGN
    {U'\u2014', U'\u2015', "\x81\x5C"},  // EM DASH
    {U'\u2016', U'\u2225', "\x81\x61"},  // DOUBLE VERTICAL LINE
    {U'\u2212', U'\uFF0D', "\x81\x7C"},  // MINUS SIGN
    {U'\u301C', U'\uFF5E', "\x81\x60"},  // WAVE DASH
};

struct Cp932Difference {
  char32_t codePoint;
  std::string_view iconvBytes;    // what the Linux build writes
  std::string_view windowsBytes;  // what the Windows build writes
};

inline constexpr Cp932Difference kCp932Differences[] = {
    // iconv reads these as the ASCII bytes they replace in JIS X 0201; Windows' table has no
    // entry for them (writing them as "\" and "~" would change what the text says).
    {U'\u00A5', "\x5C", "?"},  // YEN SIGN
    {U'\u203E', "\x7E", "?"},  // OVERLINE
    // Windows' table maps these single bytes; iconv has no form for them.
    {U'\u0080', "?", "\x80"},
    {U'\uF8F0', "?", "\xA0"},
    {U'\uF8F1', "?", "\xFD"},
    {U'\uF8F2', "?", "\xFE"},
    {U'\uF8F3', "?", "\xFF"},
};

}  // namespace mv
