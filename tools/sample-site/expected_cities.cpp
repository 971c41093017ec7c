#include "sample-site/expected_cities.h"

namespace mv::sample {

namespace {

// The name the rebuild reads from "name(count)": trimmed, then cut before the first "(".
std::string RebuiltName(const std::string& name) {
  std::size_t b = 0, e = name.size();
  while (b < e && static_cast<unsigned char>(name[b]) <= 0x20)
    ++b;
  while (e > b && static_cast<unsigned char>(name[e - 1]) <= 0x20)
    --e;
  const std::string trimmed = name.substr(b, e - b);
  return trimmed.substr(0, trimmed.find('('));
}

}  // namespace

std::vector<RebuiltCity> ExpectedRebuild(const CityCatalog& catalog, Site site) {
  std::vector<RebuiltCity> rows;
  if (site == Site::kSite1) {
    for (int n = 1; n <= 47; ++n) {
      for (const City& city : catalog.CitiesOf(Site::kSite1, n))
        rows.push_back(RebuiltCity{n, city.code, RebuiltName(city.name)});
    }
    return rows;
  }
  int position = 0;
  for (const Prefecture& listed : catalog.Prefectures()) {
    ++position;
    // The page is looked up by the path segment, which names the first prefecture that has it.
    const Prefecture* page = catalog.PrefectureByAlpha(listed.alpha);
    for (const City& city : catalog.CitiesOf(Site::kSite2, page->code))
      rows.push_back(RebuiltCity{position, city.code, RebuiltName(city.name)});
  }
  return rows;
}

std::string FormatCityLines(const std::vector<RebuiltCity>& cities) {
  std::string out;
  for (const RebuiltCity& c : cities)
    out += std::to_string(c.areaCode) + "\t" + c.code + "\t" + c.name + "\n";
  return out;
}

}  // namespace mv::sample
