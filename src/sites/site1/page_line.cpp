/*
 * RawLine trims and converts to Shift-JIS; CleanLine builds on it and strips tags.
 */
#include "sites/site1/page_line.h"

#include "text/text_helpers.h"

namespace mv {

SjisText CleanLine(std::string_view line) {
  return SjisTrim(StripTags(RawLine(line)));
}

SjisText RawLine(std::string_view line) {
  return Utf8ToSjis(SjisTrim(line));
}

}  // namespace mv
