// The CP932 form of each character of the Basic Multilingual Plane, asked of the platform's
// converter the first time the character is met and remembered for the rest of the run. Page
// text is converted a character at a time from then on, without a converter call; the mapping
// stays the platform converter's own (CP932 is stateless, so a character converts the same alone
// as within a run).
#pragma once

#include <string_view>

namespace mv {

// Writes the CP932 form of one well-formed UTF-8 sequence `utf8` of 2 to 4 bytes (a character
// outside ASCII) at `out` and returns the end of what it wrote: one or two bytes, "?" for a
// character without a CP932 form. Safe to call from any number of threads.
char* PutCp932Char(std::string_view utf8, char* out);

}  // namespace mv
