#include "sites/site2/site2_city_page.h"

#include "net/site_origin.h"
#include "sites/city_line.h"
#include "text/text_helpers.h"

namespace mv {

std::string Site2AreaPageUrl(const std::string& site2Origin, std::string_view areaAlpha) {
  return NormalizeOrigin(site2Origin) + "/agency/" + std::string(areaAlpha) + "/area/";
}

bool IsSite2CityLine(std::string_view line) {
  // The line as loaded is searched as Shift-JIS text, so a marker that starts on the second
  // byte of a double-byte pair is not taken for one.
  return StartsWithMarker(line, "<in") && SjisContains(line, "p_shozaichi_cd");
}

SjisText Site2CityCode(std::string_view line) {
  const SjisText piece = CityLineValuePiece(Utf8ToSjis(SjisTrim(line)));
  bool quoted = false;
  const SjisText rest = CityLineAfterFirstQuote(piece, quoted);
  if (!quoted)
    return {};
  const std::size_t closing = SjisFind(rest, "\"");
  if (closing == 0)
    return {};
  return SjisCopy(rest, 1, static_cast<long>(closing) - 1);
}

SjisText Site2CityName(std::string_view nameLine) {
  return CityLineName(Utf8ToSjis(SjisTrim(nameLine)));
}

std::vector<CityEntry> Site2CitiesOfPage(const std::vector<std::string>& lines) {
  std::vector<CityEntry> cities;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (!IsSite2CityLine(lines[j]))
      continue;
    if (j + 2 >= lines.size())
      continue;  // no name line below it
    SjisText code = Site2CityCode(lines[j]);
    if (code.empty())
      continue;
    cities.push_back(CityEntry{std::move(code), Site2CityName(lines[j + 2])});
  }
  return cities;
}

}  // namespace mv
