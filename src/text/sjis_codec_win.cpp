// Code page 932 conversion through the system's own tables (MultiByteToWideChar and
// WideCharToMultiByte), made to behave as the iconv form does: no best-fit look-alikes, one "?"
// per character without a CP932 form (a character beyond the BMP too), U+FFFD per bad byte, and
// the JIS meanings of the characters where the two tables part ways (kSameCp932Forms) written as
// the same bytes as on Linux.
#include <windows.h>

#include "platform/wide_text_win.h"
#include "text/cp932_differences.h"
#include "text/sjis_codec.h"
#include "text/sjis_text.h"

namespace mv {

namespace {

constexpr UINT kCp932 = 932;

bool IsHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

// The character the system's table holds for the bytes the Linux build writes for `c` (U+301C
// WAVE DASH becomes U+FF5E, whose CP932 form is 0x8160), or `c` itself.
wchar_t WindowsCounterpart(wchar_t c) {
  for (const SameCp932Form& f : kSameCp932Forms) {
    if (static_cast<char32_t>(c) == f.codePoint)
      return static_cast<wchar_t>(f.windowsCodePoint);
  }
  return c;
}

// Converts UTF-16 text that holds no surrogate to CP932, appending to `out`.
void AppendBmpRun(wchar_t* wide, int size, std::string& out) {
  if (size <= 0)
    return;
  for (int i = 0; i < size; ++i)
    wide[i] = WindowsCounterpart(wide[i]);
  const char kDefault[] = "?";
  const int n =
      WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide, size, nullptr, 0, kDefault, nullptr);
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(n));
  WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide, size, out.data() + start, n, kDefault,
                      nullptr);
}

}  // namespace

void AppendCp932Run(std::string_view run, std::string& out) {
  std::wstring wide = WideFromUtf8(run);
  // Code page 932 has nothing beyond the BMP; the system would write one default character per
  // half of a surrogate pair, the iconv form writes one per character.
  std::size_t from = 0;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (!IsHighSurrogate(wide[i]))
      continue;
    AppendBmpRun(wide.data() + from, static_cast<int>(i - from), out);
    out.push_back('?');
    ++i;  // the low surrogate (the UTF-8 was well formed)
    from = i + 1;
  }
  AppendBmpRun(wide.data() + from, static_cast<int>(wide.size() - from), out);
}

std::string Cp932ToUtf8(std::string_view sjis) {
  std::wstring wide;
  wide.reserve(sjis.size());
  std::size_t i = 0;
  while (i < sjis.size()) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    const int len = IsSjisLeadByte(b) && i + 1 < sjis.size() ? 2 : 1;
    wchar_t unit[2];
    // One character at a time, so that a bad byte costs only itself (without the flag, the
    // system would quietly substitute a katakana middle dot).
    const int n = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, sjis.data() + i, len, unit, 2);
    if (n > 0) {
      wide.append(unit, static_cast<std::size_t>(n));
      i += static_cast<std::size_t>(len);
    } else {
      wide.push_back(L'\xFFFD');
      ++i;
    }
  }
  return Utf8FromWide(wide);
}

}  // namespace mv
