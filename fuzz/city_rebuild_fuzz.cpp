// The rebuild line rules: a page read as site 1's city dialog and as site 2's area page.
#include <cstddef>

#include "fuzz_checks.h"
#include "sites/site1/site1_city_page.h"
#include "sites/site2/site2_city_page.h"
#include "text/page_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mv;
  const std::vector<std::string_view> views = SplitPageLines(fuzz::AsText(data, size));
  const std::vector<std::string> lines(views.begin(), views.end());

  // Every entry has a code; names are cut before the first "(".
  const std::vector<CityEntry> site1 = Site1CitiesOfPage(lines);
  FUZZ_CHECK(site1.size() <= lines.size());
  for (const CityEntry& city : site1) {
    FUZZ_CHECK(!city.cityCode.empty());
    FUZZ_CHECK(city.cityCode.find('/') == SjisText::npos);
    FUZZ_CHECK(city.cityName.find('(') == SjisText::npos);
    FUZZ_CHECK(fuzz::IsValidCp932(city.cityName));
  }

  const std::vector<CityEntry> site2 = Site2CitiesOfPage(lines);
  FUZZ_CHECK(site2.size() + 2 <= lines.size() || site2.empty());
  for (const CityEntry& city : site2) {
    FUZZ_CHECK(!city.cityCode.empty());
    FUZZ_CHECK(city.cityCode.find('"') == SjisText::npos);
    FUZZ_CHECK(fuzz::IsValidCp932(city.cityCode));
    FUZZ_CHECK(city.cityName.find('(') == SjisText::npos);
    FUZZ_CHECK(fuzz::IsValidCp932(city.cityName));
  }
  return 0;
}
