#include "job/crawl_plan.h"

#include <algorithm>
#include <string>

namespace mv {

std::vector<SjisText> PlannedAreas(const JobSelection& selection) {
  std::vector<SjisText> areas;
  for (std::size_t i = 0; i < selection.clstAreaItems.size(); ++i) {
    if (i >= selection.clstAreaChecked.size() || !selection.clstAreaChecked[i])
      continue;
    areas.push_back(selection.cmbAreaIndex == 0 ? SjisText(std::to_string(i + 1))
                                                : selection.clstAreaItems[i]);
  }
  return areas;
}

std::vector<CityRow> CitiesOfArea(AreaDb& db, const JobSelection& selection, const SjisText& area) {
  const int prefecture = selection.cmbAreaIndex;
  return prefecture == 0 ? db.SelectCitiesOfArea(area) : db.SelectCitiesByName(prefecture, area);
}

std::vector<CityRow> PlannedCities(AreaDb& db, const JobSelection& selection, int firstArea,
                                   int firstCity) {
  const std::vector<SjisText> areas = PlannedAreas(selection);
  std::vector<CityRow> cities;
  for (std::size_t a = static_cast<std::size_t>(std::max(firstArea, 0)); a < areas.size(); ++a) {
    std::vector<CityRow> rows = CitiesOfArea(db, selection, areas[a]);
    // With one prefecture, an area is one city: the first of its name.
    if (selection.cmbAreaIndex != 0 && rows.size() > 1)
      rows.resize(1);
    const std::size_t first = selection.cmbAreaIndex == 0 && static_cast<int>(a) == firstArea
                                  ? static_cast<std::size_t>(std::max(firstCity, 0))
                                  : 0;
    for (std::size_t r = first; r < rows.size(); ++r)
      cities.push_back(rows[r]);
  }
  return cities;
}

}  // namespace mv
