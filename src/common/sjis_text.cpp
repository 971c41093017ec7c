#include "common/sjis_text.h"

#include <cstdint>
#include <cstring>

#include "common/sjis_codec.h"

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
  SjisText out;
  out.reserve(text.size());
  std::size_t i = 0;
  const std::size_t last = text.size() - pattern.size();
  while (i < text.size()) {
    if (i <= last && matchesAt(i)) {
      out.append(with);
      i += pattern.size();
      continue;
    }
    // Step over one whole character so that every candidate starts on a character boundary.
    const bool dbcs = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    out.append(text.substr(i, dbcs ? 2 : 1));
    i += dbcs ? 2 : 1;
  }
  return out;
}

bool StartsWithMarker(std::string_view line, std::string_view marker) {
  std::size_t b = 0;
  while (b < line.size() && static_cast<unsigned char>(line[b]) <= 0x20)
    ++b;
  std::size_t e = line.size();
  while (e > b && static_cast<unsigned char>(line[e - 1]) <= 0x20)
    --e;
  const std::string_view trimmed = line.substr(b, e - b);
  return !marker.empty() && trimmed.size() >= marker.size() &&
         trimmed.compare(0, marker.size(), marker) == 0;
}

namespace {

bool IsAscii(char c) {
  return static_cast<unsigned char>(c) < 0x80;
}

// The index of the first byte at or after `i` that is not ASCII (the text's size when none),
// looked at eight bytes at a time: pages are mostly markup.
std::size_t AsciiRunEnd(std::string_view s, std::size_t i) {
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

}  // namespace

bool AppendUtf8AsSjis(std::string_view utf8, SjisText& out) {
  // Validate first: a malformed sequence anywhere makes the whole result empty.
  for (std::size_t i = AsciiRunEnd(utf8, 0); i < utf8.size(); i = AsciiRunEnd(utf8, i)) {
    const std::size_t n = Utf8SequenceLength(utf8, i);
    if (n == 0)
      return false;
    i += n;
  }
  // ASCII is the same in CP932, so only the runs of other characters go through iconv (the
  // converter is slow per call and per character).
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t j = AsciiRunEnd(utf8, i);
    out.append(utf8.substr(i, j - i));
    i = j;
    while (j < utf8.size() && !IsAscii(utf8[j]))
      ++j;
    if (j > i)
      AppendCp932Run(utf8.substr(i, j - i), out);
    i = j;
  }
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
