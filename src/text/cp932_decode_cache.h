// The UTF-8 form of each CP932 character, asked of the platform's converter the first time the
// character is met and remembered for the rest of the run: long Shift-JIS text (an office file
// being read back) is decoded a character at a time without a converter call per value, with
// the converter's own mapping.
#pragma once

#include <string>
#include <string_view>

namespace mv {

// Appends the UTF-8 form of `sjis` to `out`. `sjis` must be whole characters: ASCII, half-width
// katakana, and lead bytes each followed by a trail byte. A pair the code page does not define
// becomes U+FFFD, as the converter makes it.
void AppendUtf8OfCp932(std::string_view sjis, std::string& out);

// Appends the UTF-8 form of `sjis` when it is Shift-JIS text as this program writes it: ASCII,
// half-width katakana, and pairs of a lead and a trail byte that the code page defines. False,
// with nothing appended, for any other byte or pair.
bool AppendUtf8OfCp932Text(std::string_view sjis, std::string& out);

// Whether `sjis` is Shift-JIS text as AppendUtf8OfCp932Text takes it, without decoding it.
bool IsCp932Text(std::string_view sjis);

}  // namespace mv
