// What the two sites' city-table pages share: a city entry, and the pieces of a city line that
// both sites' pages write the same way.
#pragma once

#include "text/sjis_text.h"

namespace mv {

// One city entry taken from a page: the site's city code and the city name (Shift-JIS).
struct CityEntry {
  SjisText cityCode;
  SjisText cityName;
};

// The first piece of the converted line, split at single blanks, whose first three bytes are
// "val"; empty when there is none.
SjisText CityLineValuePiece(const SjisText& converted);

// The text after the first double quote of `piece`; `found` tells whether there was one.
SjisText CityLineAfterFirstQuote(const SjisText& piece, bool& found);

// A name as the pages give it: tags removed, trimmed, then cut before a count in ASCII
// parentheses such as "(5)". Whatever precedes the parenthesis is kept as it is.
SjisText CityLineName(const SjisText& converted);

}  // namespace mv
