// The crawl plan: which areas and cities a selection visits, in the order the crawl driver visits
// them. The driver walks it, and the command line's time-left estimate counts it, so the estimate
// is of the crawl that really runs.
#pragma once

#include <vector>

#include "areadb/area_db.h"
#include "domain/selection.h"
#include "text/sjis_text.h"

namespace mv {

// The areas of `selection`, in order: the chosen prefectures' numbers ("1".."47"), or the
// chosen cities' names.
std::vector<SjisText> PlannedAreas(const Selection& selection);

// The cities of one planned area, from the area database: every city of the prefecture, or the
// cities of the one prefecture with the area's name (the crawl visits the first of these).
std::vector<CityRow> CitiesOfArea(AreaDb& db, const Selection& selection, const SjisText& area);

// A city the crawl visits: its prefecture's number and its row in the area database.
struct PlannedVisit {
  int prefecture = 0;
  CityRow city;
};

// The cities the crawl visits from city `firstCity` of area `firstArea` on (a resumed job's
// place), in crawl order.
std::vector<PlannedVisit> PlannedCities(AreaDb& db, const Selection& selection, int firstArea = 0,
                                        int firstCity = 0);

}  // namespace mv
