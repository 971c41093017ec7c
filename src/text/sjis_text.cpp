#include "text/sjis_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/cp932_char_cache.h"
#include "text/sjis_codec.h"

namespace mv {

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when it is not well formed
// (cut off, bad continuation byte, overlong, surrogate, beyond U+10FFFF, stray continuation).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80)
    return 1;
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0)
      lo = 0xA0;
    if (b0 == 0xED)
      hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0)
      lo = 0x90;
    if (b0 == 0xF4)
      hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > s.size())
    return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  if (b1 < lo || b1 > hi)
    return 0;
  for (std::size_t k = 2; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < 0x80 || b > 0xBF)
      return 0;
  }
  return len;
}

namespace {

bool IsAsciiLetter(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

unsigned char AsciiLower(unsigned char b) {
  return (b >= 'A' && b <= 'Z') ? b + 32 : b;
}

}  // namespace

bool IsSjisTrailByte(std::string_view text, std::size_t index) {
  std::size_t run = 0;
  while (run < index && IsSjisLeadByte(static_cast<unsigned char>(text[index - run - 1])))
    ++run;
  return (run % 2) == 1;
}

std::size_t SjisFind(std::string_view text, std::string_view needle) {
  if (needle.empty() || text.empty())
    return 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(needle, from);
    if (at == std::string_view::npos)
      return 0;
    if (!IsSjisTrailByte(text, at))
      return at + 1;
    from = at + 1;
  }
}

SjisText SjisCopy(std::string_view text, long start, long count) {
  if (count <= 0)
    return {};
  if (start < 1)
    start = 1;
  if (static_cast<std::size_t>(start) > text.size())
    return {};
  return SjisText(
      text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::string_view SjisTrimView(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20)
    ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20)
    --e;
  return text.substr(b, e - b);
}

SjisText SjisTrim(std::string_view text) {
  return SjisText(SjisTrimView(text));
}

SjisText SjisReplaceAll(std::string_view text, std::string_view pattern, std::string_view with) {
  if (pattern.empty() || text.size() < pattern.size())
    return SjisText(text);
  // Which pattern bytes are single-byte ASCII letters (compared without case); trail bytes of
  // double-byte characters in the pattern are compared exactly.
  std::string foldable(pattern.size(), 0);
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const auto b = static_cast<unsigned char>(pattern[k]);
    if (IsSjisLeadByte(b) && k + 1 < pattern.size()) {
      ++k;  // skip the trail byte
    } else if (IsAsciiLetter(b)) {
      foldable[k] = 1;
    }
  }
  const auto matchesAt = [&](std::size_t i) {
    for (std::size_t k = 0; k < pattern.size(); ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      const auto p = static_cast<unsigned char>(pattern[k]);
      if (t == p)
        continue;
      if (foldable[k] && AsciiLower(t) == AsciiLower(p))
        continue;
      return false;
    }
    return true;
  };
  // Candidates are the places of the pattern's first byte (in either case for a letter), each
  // looked for with memchr and looked for again only once passed.
  const auto first = static_cast<unsigned char>(pattern[0]);
  const unsigned char forms[2] = {first,
                                  foldable[0] ? static_cast<unsigned char>(first ^ 0x20) : first};
  std::size_t next[2] = {0, 0};
  bool found[2] = {false, false};
  const auto candidateFrom = [&](std::size_t from) {
    std::size_t best = text.size();
    for (int f = 0; f < (forms[1] != forms[0] ? 2 : 1); ++f) {
      if (!found[f] || (next[f] < from && next[f] != text.size())) {
        const void* p = std::memchr(text.data() + from, forms[f], text.size() - from);
        next[f] =
            p ? static_cast<std::size_t>(static_cast<const char*>(p) - text.data()) : text.size();
        found[f] = true;
      }
      best = std::min(best, next[f]);
    }
    return best;
  };
  // A candidate counts only on a character boundary, told from the bytes since the end of the
  // last replacement (or the start), which is one: occurrences are never looked for inside a
  // double-byte character, and inserted text is not scanned again.
  SjisText out;
  const std::size_t last = text.size() - pattern.size();
  std::size_t base = 0;
  for (std::size_t from = 0;;) {
    const std::size_t at = candidateFrom(from);
    if (at > last)
      break;
    if (matchesAt(at) && !IsSjisTrailByte(text.substr(base), at - base)) {
      // Room for the text with this one replacement made (short results stay in the string
      // itself, without a heap block).
      if (out.empty())
        out.reserve(text.size() - pattern.size() + with.size());
      out.append(text.substr(base, at - base));
      out.append(with);
      base = from = at + pattern.size();
    } else {
      from = at + 1;
    }
  }
  if (base == 0)
    return SjisText(text);
  out.append(text.substr(base));
  return out;
}

bool StartsWithMarkerAfterBlanks(std::string_view line, std::string_view marker) {
  if (marker.empty())
    return false;
  std::size_t b = 0;
  while (b < line.size() && static_cast<unsigned char>(line[b]) <= 0x20)
    ++b;
  if (line.size() - b < marker.size())
    return false;
  // Markers are a few bytes long: compared here rather than through a library call.
  for (std::size_t k = 0; k < marker.size(); ++k) {
    if (line[b + k] != marker[k])
      return false;
  }
  // The trimmed line must hold the whole marker: blanks ending the marker need a later byte
  // that is not a blank.
  if (static_cast<unsigned char>(marker.back()) > 0x20)
    return true;
  for (std::size_t i = b + marker.size(); i < line.size(); ++i) {
    if (static_cast<unsigned char>(line[i]) > 0x20)
      return true;
  }
  return false;
}

namespace {

bool IsAscii(char c) {
  return static_cast<unsigned char>(c) < 0x80;
}

// The index of the first byte at or after `i` that is not ASCII (the text's size when none),
// looked at many bytes at a time: pages are mostly markup.
std::size_t AsciiRunEnd(std::string_view s, std::size_t i) {
#if defined(__SSE2__)
  // Where the processor has the instructions (every x86-64 one): 64 bytes at a time through long
  // stretches of markup, then sixteen; elsewhere eight.
  while (i + 64 <= s.size()) {
    const auto* p = reinterpret_cast<const __m128i*>(s.data() + i);
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                     _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
    if (_mm_movemask_epi8(any) != 0)
      break;
    i += 64;
  }
  while (i + 16 <= s.size()) {
    const int high =
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i)));
    if (high != 0)
      return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
    i += 16;
  }
#endif
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (i + 8 <= s.size()) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & kHighBits)
      break;
    i += 8;
  }
  while (i < s.size() && IsAscii(s[i]))
    ++i;
  return i;
}

// True for a well-formed three-byte sequence at `i` led by E1..EC or EE..EF, whose second byte
// may be any continuation byte: most of a Japanese page's characters, checked without the full
// rules.
bool IsCommonThreeByteSequence(std::string_view s, std::size_t i) {
  if (i + 3 > s.size())
    return false;
  const auto b0 = static_cast<unsigned char>(s[i]);
  return b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED &&
         (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80 &&
         (static_cast<unsigned char>(s[i + 2]) & 0xC0) == 0x80;
}

}  // namespace

bool IsAsciiText(std::string_view text) {
  return AsciiRunEnd(text, 0) == text.size();
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = AsciiRunEnd(text, 0); i < text.size(); i = AsciiRunEnd(text, i)) {
    // Most of a page's other characters are three-byte sequences led by E1..EC or EE..EF, whose
    // second byte may be any continuation byte; the rest go through the full check.
    while (IsCommonThreeByteSequence(text, i))
      i += 3;
    if (i >= text.size() || IsAscii(text[i]))
      continue;
    const std::size_t n = Utf8SequenceLength(text, i);
    if (n == 0)
      return false;
    i += n;
  }
  return true;
}

bool AppendUtf8AsSjis(std::string_view utf8, SjisText& out) {
  // One pass: ASCII runs are copied as they are (the same in CP932), every other character is
  // checked and converted through the character table. No character is longer in CP932 than in
  // UTF-8, so the room is made once. A malformed sequence anywhere takes back what was appended.
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char* const begin = out.data() + start;
  char* w = begin;
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t j = AsciiRunEnd(utf8, i);
    std::memcpy(w, utf8.data() + i, j - i);
    w += j - i;
    for (i = j; i < n && !IsAscii(utf8[i]);) {
      const std::size_t len = IsCommonThreeByteSequence(utf8, i) ? 3 : Utf8SequenceLength(utf8, i);
      if (len == 0) {
        out.resize(start);
        return false;
      }
      w = PutCp932Char(utf8.substr(i, len), w);
      i += len;
    }
  }
  out.resize(start + static_cast<std::size_t>(w - begin));
  return true;
}

SjisText Utf8ToSjis(std::string_view utf8) {
  SjisText out;
  out.reserve(utf8.size());
  if (!AppendUtf8AsSjis(utf8, out))
    return {};
  return out;
}

std::string SjisToUtf8(std::string_view sjis) {
  for (char c : sjis) {
    if (!IsAscii(c))
      return Cp932ToUtf8(sjis);
  }
  return std::string(sjis);
}

}  // namespace mv
