/*
 * Turns site 1's city dialog into city entries. Site1CitiesOfPage keeps lines that IsSite1CityLine
 * accepts and whose code is non-empty. The code comes from the shared value-piece and quote
 * helpers, the name from CityLineName.
 */
#include "sites/site1/site1_city_page.h"

#include <cstdio>

#include "net/site_origin.h"
#include "sites/city_line.h"
#include "text/text_helpers.h"

namespace mv {

std::string Site1CityDialogUrl(const std::string& site1Origin, int prefecture) {
  char pref[16];
  // "%2.2d" pads to two digits, so prefecture 5 gives "05" and 13 gives "13".
  std::snprintf(pref, sizeof pref, "%2.2d", prefecture);
  return NormalizeOrigin(site1Origin) + "/search/velkan/agent/area/dialog/syz?pref=" + pref;
}

bool IsSite1CityLine(std::string_view line) {
  return SjisCopy(SjisTrim(line), 2, 3) == "dt>";
}

SjisText Site1CityCode(std::string_view line) {
  const SjisText piece = CityLineValuePiece(Utf8ToSjis(SjisTrim(line)));
  bool quoted = false;
  const SjisText rest = CityLineAfterFirstQuote(piece, quoted);
  if (!quoted)
    return {};
  const std::size_t slash = SjisFind(rest, "/");
  // A slash at position 1 would also leave nothing before it.
  if (slash == 0)
    return {};
  // The text before the slash ends with the closing quote: value="13101"/> gives 13101.
  return SjisCopy(rest, 1, static_cast<long>(slash) - 2);
}

SjisText Site1CityName(std::string_view line) {
  return CityLineName(Utf8ToSjis(SjisTrim(line)));
}

std::vector<CityEntry> Site1CitiesOfPage(const std::vector<std::string>& lines) {
  std::vector<CityEntry> cities;
  for (const std::string& line : lines) {
    if (!IsSite1CityLine(line))
      continue;
    SjisText code = Site1CityCode(line);
    // A dt line without a value attribute is skipped rather than given an empty code.
    if (code.empty())
      continue;
    cities.push_back(CityEntry{std::move(code), Site1CityName(line)});
  }
  return cities;
}

}  // namespace mv
