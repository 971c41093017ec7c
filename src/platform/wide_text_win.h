// UTF-8 <-> UTF-16 at the edges of the Windows system calls: the library keeps every name and
// text in UTF-8 (or Shift-JIS), Windows takes and gives UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace mv {

// UTF-16 form of `utf8`; an invalid sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

// UTF-8 form of `wide`; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace mv
