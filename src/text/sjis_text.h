// Shift-JIS (code page 932) byte strings and the basic operations every parser relies on.
//
// Texts are plain std::string values holding Shift-JIS bytes. Positions are 1-based and count
// bytes, as the page rules are written in those terms; 0 means "not found".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mv {

using SjisText = std::string;

// True for the lead-byte ranges of code page 932 (0x81..0x9F, 0xE0..0xFC).
inline bool IsSjisLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// True when byte `index` (0-based) of `text` is the trail byte of a double-byte character: the
// run of consecutive lead-range bytes immediately before it has odd length.
bool IsSjisTrailByte(std::string_view text, std::size_t index);

// 1-based position of the first occurrence of `needle` that does not start on a trail byte;
// 0 when there is none, or when the needle or the text is empty. Case-sensitive.
std::size_t SjisFind(std::string_view text, std::string_view needle);

// SjisFind(text, needle) > 0.
inline bool SjisContains(std::string_view text, std::string_view needle) {
  return SjisFind(text, needle) > 0;
}

// Substring from 1-based `start`, at most `count` bytes. Empty when start is past the end or
// count <= 0; a start below 1 is taken as 1 (count is not reduced).
SjisText SjisCopy(std::string_view text, long start, long count);

// Removes leading and trailing bytes 0x00..0x20. The full-width space is kept.
SjisText SjisTrim(std::string_view text);
// The same trim as a view into `text`, without a copy.
std::string_view SjisTrimView(std::string_view text);

// Replaces every non-overlapping occurrence of `pattern`, left to right, continuing behind each
// replacement (inserted text is not scanned again). ASCII letters match without regard to case;
// occurrences start on character boundaries only. An empty pattern changes nothing.
SjisText SjisReplaceAll(std::string_view text, std::string_view pattern, std::string_view with);

// Removes every occurrence of `pattern` (SjisReplaceAll with an empty replacement).
inline SjisText SjisRemoveAll(std::string_view text, std::string_view pattern) {
  return SjisReplaceAll(text, pattern, {});
}

// The trimmed line begins with `marker` exactly ("<p ", "<di", ...); a marker that ends in a
// blank needs more of the line after it.
bool StartsWithMarkerAfterBlanks(std::string_view line, std::string_view marker);
inline bool StartsWithMarker(std::string_view line, std::string_view marker) {
  // A line with no leading blank is decided here unless it begins with a marker that ends in a
  // blank (pages are read line by line and token by token, each looked at for several markers).
  if (line.empty() || marker.empty() || static_cast<unsigned char>(line[0]) <= 0x20)
    return StartsWithMarkerAfterBlanks(line, marker);
  if (line.size() < marker.size() || line.compare(0, marker.size(), marker) != 0)
    return false;
  return static_cast<unsigned char>(marker.back()) > 0x20 ||
         StartsWithMarkerAfterBlanks(line, marker);
}

// True when `text` is well-formed UTF-8 (no cut-off, overlong or surrogate sequence).
bool IsUtf8(std::string_view text);
// True when every byte of `text` is ASCII: such a text reads the same in UTF-8 and Shift-JIS.
bool IsAsciiText(std::string_view text);

// UTF-8 to code page 932. A character with no CP932 form becomes "?". An invalid or cut-off
// UTF-8 sequence makes the whole result empty. One converter is kept per thread.
SjisText Utf8ToSjis(std::string_view utf8);
// Appends the conversion of `utf8` to `out`; returns false and appends nothing when `utf8` is
// not well formed.
bool AppendUtf8AsSjis(std::string_view utf8, SjisText& out);

// Code page 932 to UTF-8, for showing texts and storing them in the area database. Bytes that
// are not valid CP932 become U+FFFD.
std::string SjisToUtf8(std::string_view sjis);

// Literal helper for sources: converts a UTF-8 literal to Shift-JIS once.
inline SjisText Sjis(std::string_view utf8) {
  return Utf8ToSjis(utf8);
}

}  // namespace mv
