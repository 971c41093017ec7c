/*
 * Builds the UTF-8 area name lists by reading every prefecture name from the area database, then
 * appending, for each prefecture in turn, its city-table names followed by its site-2 city names.
 */
#include "job/comparison_area_names.h"

#include "areadb/area_db.h"
#include "text/sjis_text.h"

namespace mv {

AreaNames ReadAreaNames(AreaDb& db) {
  AreaNames names;
  for (const SjisText& p : db.SelectAreaNames())
    names.prefectures.push_back(SjisToUtf8(p));
  // Sized up front so that cities[p] always lines up with prefectures[p], even for a prefecture
  // with no cities.
  names.cities.resize(names.prefectures.size());
  for (std::size_t p = 0; p < names.prefectures.size(); ++p) {
    // Prefectures are numbered from 1 in the database, so list index 0 is prefecture 1.
    const int prefecture = static_cast<int>(p + 1);
    for (const SjisText& city : db.SelectCityNames(prefecture))
      names.cities[p].push_back(SjisToUtf8(city));
    for (const CityRow& city : db.SelectSite2Cities(prefecture))
      names.cities[p].push_back(SjisToUtf8(city.cityName));
  }
  return names;
}

}  // namespace mv
