#include "sites/city_line.h"

#include <vector>

#include "text/text_helpers.h"

namespace mv {

namespace {

constexpr long kRest = 0x7FFFFFFF;  // "to the end of the text" for SjisCopy

}  // namespace

// The first piece of the converted line, split at single blanks, whose first three bytes are
// "val"; empty when there is none.
SjisText CityLineValuePiece(const SjisText& converted) {
  std::vector<SjisText> pieces;
  SplitText(converted, " ", pieces);
  for (const SjisText& piece : pieces) {
    if (SjisCopy(piece, 1, 3) == "val")
      return piece;
  }
  return {};
}

// The text after the first double quote of `piece`; `found` tells whether there was one.
SjisText CityLineAfterFirstQuote(const SjisText& piece, bool& found) {
  const std::size_t quote = SjisFind(piece, "\"");
  found = quote > 0;
  return found ? SjisCopy(piece, static_cast<long>(quote) + 1, kRest) : SjisText{};
}

// A name as the pages give it: tags removed, trimmed, then cut before a count in ASCII
// parentheses such as "(5)". Whatever precedes the parenthesis is kept as it is.
SjisText CityLineName(const SjisText& converted) {
  const SjisText name = SjisTrim(StripTags(converted));
  const std::size_t paren = SjisFind(name, "(");
  return paren > 0 ? SjisCopy(name, 1, static_cast<long>(paren) - 1) : name;
}

}  // namespace mv
