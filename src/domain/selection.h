// What a job reads: a site and its areas. Either prefectures (all of them or some, by number) or
// one prefecture and some of its cities (by name, as the area database lists them). The window
// makes one of its controls at Start, the command line of its flags; the crawl plan, the resume
// record and the time-left estimate take nothing else.
#pragma once

#include <vector>

#include "domain/site.h"
#include "text/sjis_text.h"

namespace mv {

struct Selection {
  Site site = Site::kMiravel;
  // 0: prefectures, listed in `prefectures`; 1..47: that prefecture's cities, listed in `cities`.
  int prefecture = 0;
  std::vector<int> prefectures;  // the chosen prefectures' numbers (1..47), in list order
  std::vector<SjisText> cities;  // the chosen cities' names (Shift-JIS), in list order

  // Whole prefectures rather than cities of one.
  bool OfPrefectures() const { return prefecture == 0; }

  bool operator==(const Selection&) const = default;
};

}  // namespace mv
