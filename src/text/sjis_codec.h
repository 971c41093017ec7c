// The platform's code page 932 tables behind the Shift-JIS text operations: iconv on POSIX
// systems, the system's own conversion functions on Windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mv {

// Appends the CP932 form of `run` (well-formed UTF-8 holding no ASCII) to `out`. A character
// with no CP932 form becomes one "?"; best-fit look-alikes are never used.
void AppendCp932Run(std::string_view run, std::string& out);

// CP932 to UTF-8. Each byte that does not start a valid CP932 character becomes U+FFFD and the
// conversion goes on with the next byte.
std::string Cp932ToUtf8(std::string_view sjis);

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when it is not well formed
// (cut off, bad continuation byte, overlong, surrogate, beyond U+10FFFF, stray continuation).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

}  // namespace mv
