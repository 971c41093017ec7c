// The line rules the site-1 parsers use to turn one page line into a column value.
#pragma once

#include <string_view>

#include "text/sjis_text.h"

namespace mv {

// Trim, convert from UTF-8, remove every tag, trim again.
SjisText CleanLine(std::string_view line);

// Trim and convert from UTF-8, keeping the markup.
SjisText RawLine(std::string_view line);

}  // namespace mv
