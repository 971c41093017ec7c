// Writes the seed inputs of the page harnesses: a few pages of each kind, as the sample
// directory server serves them, one file per page in a folder per harness.
//
//   fuzz-seed-pages DB OUTDIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sample-site/city_catalog.h"
#include "sample-site/office_generator.h"
#include "sample-site/site1_pages.h"
#include "sample-site/site_router.h"

namespace {

using namespace mv::sample;
namespace fs = std::filesystem;

// Small cities: their list pages stay a few tens of kilobytes.
constexpr int kMaxOffices = 12;
// These caps limit how many cities per site and how many details per city get seeds. The first
// prefecture code also supplies the city dialog and the area page that main writes.
constexpr int kCitiesPerSite = 3;
constexpr int kDetailsPerCity = 3;
const int kPrefectures[] = {31, 32};

class SeedWriter {
 public:
  explicit SeedWriter(fs::path dir) : dir_(std::move(dir)) {}

  // Writes `body` as seed `name` of every harness in `harnesses`.
  bool Write(const std::vector<const char*>& harnesses, const std::string& name,
             const std::string& body) {
    // Each harness has its own subfolder. The first body that fails to flush stops the loop and is
    // reported with that harness's folder.
    for (const char* harness : harnesses) {
      fs::create_directories(dir_ / harness);
      std::ofstream out(dir_ / harness / name, std::ios::binary | std::ios::trunc);
      out << body;
      if (!out.flush()) {
        std::fprintf(stderr, "fuzz-seed-pages: cannot write %s\n", (dir_ / harness).c_str());
        return false;
      }
    }
    return true;
  }

 private:
  fs::path dir_;
};

bool WriteSite(const CityCatalog& catalog, const SiteRouter& router, Site site, SeedWriter& out) {
  // Site 1 pages seed the line-reader harness and site 2 pages seed the tokeniser harness, besides
  // their site's own list or detail harness.
  const bool one = site == Site::kSite1;
  const std::vector<const char*> listHarnesses =
      one ? std::vector<const char*>{"page_lines", "site1_list"}
          : std::vector<const char*>{"page_tokens", "site2_list"};
  const std::vector<const char*> detailHarnesses =
      one ? std::vector<const char*>{"page_lines", "site1_detail"}
          : std::vector<const char*>{"page_tokens", "site2_detail"};
  int cities = 0;
  for (int code : kPrefectures) {
    const Prefecture* prefecture = catalog.PrefectureByCode(code);
    if (!prefecture)
      continue;
    for (const City& city : catalog.CitiesOf(site, code)) {
      const int count = OfficeCount(site, city);
      // Skips cities with no offices or more than kMaxOffices, and every city once kCitiesPerSite
      // are taken. The count spans both prefectures, so if three cities are found in the first,
      // the second adds none.
      if (count < 1 || count > kMaxOffices || cities == kCitiesPerSite)
        continue;
      ++cities;
      // Site 1 lists a city through a query on the prefecture's two-digit list path. Site 2 lists
      // it through a path holding the prefecture's alpha name and the city code.
      const std::string list =
          one ? router
                    .Render(site, "/search/velkan/agent/area/" + TwoDigits(code) + "/list",
                            {{"limit", "100"}, {"orderby", "addr_sort"}, {"m_adr[]", city.code}})
                    .body
              : router.Render(site, "/agency/" + prefecture->alpha + "/area/" + city.code + "/", {})
                    .body;
      if (!out.Write(listHarnesses, "list-" + city.code, list))
        return false;
      // Detail seeds come from the first kDetailsPerCity offices in the order ListOrder gives.
      const std::vector<Office> offices = ListOrder(site, GenerateOffices(site, *prefecture, city));
      for (std::size_t i = 0; i < offices.size() && i < kDetailsPerCity; ++i) {
        const std::string path =
            one ? "/search/velkan/agent/" + offices[i].code : "/agency/" + offices[i].code + "/";
        if (!out.Write(detailHarnesses, "detail-" + offices[i].code,
                       router.Render(site, path, {}).body))
          return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz-seed-pages DB OUTDIR\n");
    return 64;
  }
  try {
    const CityCatalog catalog = CityCatalog::Load(argv[1]);
    const SiteRouter router(catalog);
    SeedWriter out(argv[2]);
    // Only the first prefecture's dialog and area page are rendered. A catalog without that
    // prefecture takes the same exit, 66, as a failed load.
    const Prefecture* prefecture = catalog.PrefectureByCode(kPrefectures[0]);
    if (!prefecture)
      throw CatalogError("no prefecture " + std::to_string(kPrefectures[0]));
    const std::string dialog = router
                                   .Render(Site::kSite1, "/search/velkan/agent/area/dialog/syz",
                                           {{"pref", TwoDigits(prefecture->code)}})
                                   .body;
    const std::string areaPage =
        router.Render(Site::kSite2, "/agency/" + prefecture->alpha + "/area/", {}).body;
    // The && chain stops at the first failed write, so later seeds stay unwritten and the exit
    // code is 73.
    const bool ok = WriteSite(catalog, router, Site::kSite1, out) &&
                    WriteSite(catalog, router, Site::kSite2, out) &&
                    out.Write({"city_rebuild", "page_lines"}, "city-dialog", dialog) &&
                    out.Write({"city_rebuild", "page_tokens"}, "area-page", areaPage);
    return ok ? 0 : 73;
  } catch (const CatalogError& e) {
    std::fprintf(stderr, "fuzz-seed-pages: %s\n", e.what());
    return 66;
  }
}
