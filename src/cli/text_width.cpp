#include "cli/text_width.h"

#include <vector>

#include "cli/locale_width.h"

namespace mv::cli {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the UTF-8 character at `i` and moves `i` past it; kInvalid (one byte consumed) for a
// byte that does not start a valid, shortest-form character.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  int length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    ++i;
    return kInvalid;
  }
  if (i + length > s.size()) {
    ++i;
    return kInvalid;
  }
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return kInvalid;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kInvalid;
  }
  i += length;
  return cp;
}

bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

// The wide (two-column) ranges of the East Asian Width property that a label can hold: Hangul
// Jamo, CJK punctuation, kana, ideographs, Hangul syllables, compatibility ideographs, vertical
// and small forms, full-width forms, pictographs and the supplementary ideograph planes.
bool IsWideInTable(char32_t cp) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kWide[] = {
      {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
      {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
      {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
  };
  for (const Range& r : kWide) {
    if (cp >= r.first && cp <= r.last)
      return true;
  }
  return false;
}

int TableWidth(char32_t cp) {
  if (IsControl(cp))
    return 0;
  if ((cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x3099 && cp <= 0x309A) || cp == 0x200B)
    return 0;  // combining marks and the zero-width space
  return IsWideInTable(cp) ? 2 : 1;
}

// The widths of the characters of `text`, one per character.
std::vector<int> CharacterWidths(std::string_view text, bool useLocale) {
  std::vector<int> widths;
  // The locale's widths where the system has a UTF-8 locale; the table stands in elsewhere.
  const LocaleWidths locale(useLocale);
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = NextCodePoint(text, i);
    int w = 1;  // an invalid byte is shown as one replacement character
    if (cp != kInvalid) {
      w = locale.available() ? locale.Width(cp) : TableWidth(cp);
      if (w < 0)
        w = locale.available() ? TableWidth(cp) : 1;
    }
    widths.push_back(w);
  }
  return widths;
}

int Sum(const std::vector<int>& widths) {
  int total = 0;
  for (int w : widths)
    total += w;
  return total;
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t cp = NextCodePoint(text, i);
    if (cp == kInvalid || IsControl(cp)) {
      out += '?';
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

int DisplayWidth(std::string_view text) {
  return Sum(CharacterWidths(text, true));
}

int TableDisplayWidth(std::string_view text) {
  return Sum(CharacterWidths(text, false));
}

std::string FitToWidth(std::string_view text, int columns) {
  if (columns <= 0)
    return {};
  const std::vector<int> widths = CharacterWidths(text, true);
  int total = Sum(widths);
  if (total <= columns)
    return std::string(text);
  // Drop characters from the front until the rest and the ellipsis (one column) fit.
  std::size_t i = 0, dropped = 0;
  while (i < text.size() && total + 1 > columns) {
    NextCodePoint(text, i);
    total -= widths[dropped++];
  }
  return "\u2026" + std::string(text.substr(i));
}

}  // namespace mv::cli
