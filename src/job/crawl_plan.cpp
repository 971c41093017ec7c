/*
 * Turns a selection into an ordered list of areas and then of concrete city visits. The driver and
 * the time-left estimate both use the same CitiesOfArea lookup. PlannedCities repeats the driver's
 * rules: one city per name when the selection is a single prefecture, and a resume point within
 * the first area.
 */
#include "job/crawl_plan.h"

#include <algorithm>
#include <string>

namespace mv {

std::vector<SjisText> PlannedAreas(const Selection& selection) {
  std::vector<SjisText> areas;
  if (selection.OfPrefectures()) {
    for (const int prefecture : selection.prefectures)
      areas.push_back(std::to_string(prefecture));
  } else {
    areas = selection.cities;
  }
  return areas;
}

std::vector<CityRow> CitiesOfArea(AreaDb& db, const Selection& selection, const SjisText& area) {
  return selection.OfPrefectures() ? db.SelectCitiesOfArea(area)
                                   : db.SelectCitiesByName(selection.prefecture, area);
}

std::vector<PlannedVisit> PlannedCities(AreaDb& db, const Selection& selection, int firstArea,
                                        int firstCity) {
  const std::vector<SjisText> areas = PlannedAreas(selection);
  std::vector<PlannedVisit> visits;
  // A negative firstArea starts from area 0.
  for (std::size_t a = static_cast<std::size_t>(std::max(firstArea, 0)); a < areas.size(); ++a) {
    std::vector<CityRow> rows = CitiesOfArea(db, selection, areas[a]);
    // With one prefecture, an area is one city: the first of its name.
    if (!selection.OfPrefectures() && rows.size() > 1)
      rows.resize(1);
    // Only the resumed area starts at firstCity. For example, firstArea 2 and firstCity 5 give
    // area 2 from row 5 and area 3 from row 0. In city mode each area is one row, so firstCity is
    // ignored.
    const std::size_t first = selection.OfPrefectures() && static_cast<int>(a) == firstArea
                                  ? static_cast<std::size_t>(std::max(firstCity, 0))
                                  : 0;
    const int prefecture =
        selection.OfPrefectures() ? selection.prefectures[a] : selection.prefecture;
    for (std::size_t r = first; r < rows.size(); ++r)
      visits.push_back(PlannedVisit{prefecture, rows[r]});
  }
  return visits;
}

}  // namespace mv
