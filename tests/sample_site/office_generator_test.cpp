// The sample directory's generated data: stable, addressable, and varied enough that the
// end-to-end crawl tests meet every page variant the parsers must handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "sample-site/city_catalog.h"
#include "sample-site/office_generator.h"
#include "sample-site/site_router.h"
#include "sample-site/tool_options.h"

namespace mv::sample {
namespace {

// The catalog loads once, on the first call, from the database that MV_AREA_DB names. Every test
// in this file then reads the same object, so the database is not loaded again for each test.
const CityCatalog& Catalog() {
  static const CityCatalog catalog = CityCatalog::Load(MV_AREA_DB);
  return catalog;
}

// The cities the end-to-end crawl tests visit: four Tokyo wards and prefectures 31 and 32.
std::vector<City> EndToEndCities() {
  // The list holds the four wards of prefecture 13 first, then every city of prefecture 31 and
  // then 32. All of these come from Site::kSite1's city lists, even when a test uses them for site
  // 2.
  std::vector<City> cities;
  for (const char* name : {"千代田区", "港区", "新宿区", "渋谷区"})
    cities.push_back(*Catalog().CityByName(Site::kSite1, 13, name));
  for (int pref : {31, 32}) {
    for (const City& c : Catalog().CitiesOf(Site::kSite1, pref))
      cities.push_back(c);
  }
  return cities;
}

// Generation must depend only on site, prefecture and city. Two calls must agree in count and in
// code, written name and address line for each office. Rendering the first office's detail page
// twice must also give the same body.
TEST(OfficeGenerator, SameCityGivesTheSameOfficesAndPages) {
  const City& city = *Catalog().CityByName(Site::kSite1, 13, "港区");
  const Prefecture& tokyo = *Catalog().PrefectureByCode(13);
  const SiteRouter router(Catalog());
  for (Site site : {Site::kSite1, Site::kSite2}) {
    const std::vector<Office> a = GenerateOffices(site, tokyo, city);
    const std::vector<Office> b = GenerateOffices(site, tokyo, city);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    // The two sites place detail pages differently. Site 1 uses "/search/velkan/agent/" plus the
    // code with no trailing slash, while site 2 uses "/agency/" plus the code plus "/". For a code
    // "A1" that gives "/search/velkan/agent/A1" or "/agency/A1/".
    const std::string path =
        site == Site::kSite1 ? "/search/velkan/agent/" + a[0].code : "/agency/" + a[0].code + "/";
    // The empty third argument renders the page with no extra request data, so both renders see
    // exactly the same input.
    EXPECT_EQ(router.Render(site, path, {}).body, router.Render(site, path, {}).body);
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].code, b[i].code);
      EXPECT_EQ(WrittenName(a[i].name), WrittenName(b[i].name));
      EXPECT_EQ(AddressLine(a[i].address), AddressLine(b[i].address));
    }
  }
  // The two sites list different offices.
  EXPECT_NE(WrittenName(GenerateOffices(Site::kSite1, tokyo, city)[0].name) +
                GenerateOffices(Site::kSite1, tokyo, city)[0].tel,
            WrittenName(GenerateOffices(Site::kSite2, tokyo, city)[0].name) +
                GenerateOffices(Site::kSite2, tokyo, city)[0].tel);
}

// Every office listed for an end-to-end city must route to a detail page at its own code, and that
// code must be unique within the city's list. The page must show the office's written name, except
// for a site 2 office marked deleted, which still gets a detail page.
TEST(OfficeGenerator, EveryListedOfficeHasItsDetailPageAtItsCode) {
  const SiteRouter router(Catalog());
  for (Site site : {Site::kSite1, Site::kSite2}) {
    for (const City& city : EndToEndCities()) {
      const Prefecture& pref = *Catalog().PrefectureByCode(city.prefecture);
      std::set<std::string> codes;
      for (const Office& o : GenerateOffices(site, pref, city)) {
        SCOPED_TRACE(o.code);
        // set::insert reports false in .second when the code is already present, so a second
        // office with the same code in one city fails here.
        EXPECT_TRUE(codes.insert(o.code).second) << "code used twice";
        const std::string path =
            site == Site::kSite1 ? "/search/velkan/agent/" + o.code : "/agency/" + o.code + "/";
        const Page page = router.Render(site, path, {});
        EXPECT_EQ(page.kind, PageKind::kDetail);
        // A deleted site 2 office is only required to render as a detail page; its body is not
        // searched for the name.
        if (site == Site::kSite1 || !o.look2.deleted) {
          EXPECT_NE(page.body.find(WrittenName(o.name)), std::string::npos);
        }
      }
    }
  }
}

// Across every city of every prefecture on each site, more than 10 cities must have no offices,
// more than 10 must have over 100, and none may exceed 150. This keeps both the empty and the
// long-list paths exercised without unbounded pages.
TEST(OfficeGenerator, CountsRangeFromEmptyCitiesToMoreThanOneResultPage) {
  for (Site site : {Site::kSite1, Site::kSite2}) {
    int empty = 0, overHundred = 0, most = 0;
    for (const Prefecture& p : Catalog().Prefectures()) {
      for (const City& c : Catalog().CitiesOf(site, p.code)) {
        const int n = OfficeCount(site, c);
        // The comparison yields a bool that adds as 0 or 1, so `empty` and `overHundred` count
        // matching cities.
        empty += n == 0;
        overHundred += n > 100;
        most = std::max(most, n);
      }
    }
    EXPECT_GT(empty, 10);
    EXPECT_GT(overHundred, 10);
    EXPECT_LE(most, 150);
  }
}

// The page variants among the offices the end-to-end tests crawl (site 1: the first 100 of each
// list in address order; site 2: the first 30).
std::set<std::string> VariantsSeen(Site site) {
  // Each label added here must match a string in the wanted lists of the test below character for
  // character. A label spelled differently is simply never found there.
  std::set<std::string> seen;
  for (const City& city : EndToEndCities()) {
    const Prefecture& pref = *Catalog().PrefectureByCode(city.prefecture);
    // ListOrder runs before the cut, so the truncated prefix is the one the crawl actually visits,
    // not the generator's raw order.
    std::vector<Office> offices = ListOrder(site, GenerateOffices(site, pref, city));
    // min keeps a short list whole. On site 1, a city with 12 offices keeps 12, while one with 140
    // is cut to 100.
    offices.resize(std::min<std::size_t>(offices.size(), site == Site::kSite1 ? 100 : 30));
    for (const Office& o : offices) {
      // The enum value is recorded as its integer, so the styles show up as "mark 0" to "mark 3".
      seen.insert("mark " + std::to_string(static_cast<int>(o.name.style)));
      if (o.name.spaceBefore)
        seen.insert("blank before mark");
      if (!o.name.branch.empty())
        seen.insert("branch");
      if (o.intro.size() > 1)
        seen.insert("several intro sentences");
      for (const std::string& s : o.intro) {
        if (s.find('"') != std::string::npos)
          seen.insert("quote in intro");
      }
      // This gives one of four labels, from "tel yes fax yes" to "tel no fax no", and the wanted
      // list needs all four.
      seen.insert(std::string("tel ") + (o.tel.empty() ? "no" : "yes") + " fax " +
                  (o.fax.empty() ? "no" : "yes"));
      if (o.access.size() > 1)
        seen.insert("several access lines");
      if (o.openTime.empty())
        seen.insert("hours unknown");
      if (o.homepage.empty())
        seen.insert("no homepage");
      if (o.services.empty())
        seen.insert("no services");
      if (site == Site::kSite1) {
        const Site1Look& l = o.look1;
        seen.insert("link " + std::to_string(static_cast<int>(l.link)));
        seen.insert("address " + std::to_string(static_cast<int>(l.address)));
        // A break style counts only on offices that have both a telephone and a fax number.
        if (!o.tel.empty() && !o.fax.empty())
          seen.insert("break " + l.contactBreak);
        seen.insert("holiday separator " + l.holidaySeparator);
        if (l.accessNbsp)
          seen.insert("nbsp in access");
        if (l.accessTrailingNbsp)
          seen.insert("trailing nbsp");
        // A services block counts as "empty" only when the office has no services. An empty item
        // counts only when it sits among real services.
        if (l.servicesBlock && o.services.empty())
          seen.insert("empty services block");
        if (l.emptyServiceItem && !o.services.empty())
          seen.insert("empty service item");
        if (l.branchBlock)
          seen.insert("branch block");
      } else {
        const Site2Look& l = o.look2;
        if (l.deleted)
          seen.insert("deleted");
        // An unknown opening time adds " unknown", so a wave character seen only with known hours
        // does not also cover the unknown-hours variant, and the reverse holds too.
        seen.insert("wave " + l.wave + (o.openTime.empty() ? " unknown" : ""));
        if (l.hoursNbsp)
          seen.insert("nbsp after hours");
        if (l.holidaysNbsp)
          seen.insert("nbsp after holidays");
        if (l.addressWide)
          seen.insert("wide address");
        // A homepage without a scheme counts only when the office has a homepage at all.
        if (l.homepageNoScheme && !o.homepage.empty())
          seen.insert("homepage without scheme");
        if (l.emptyServiceDiv)
          seen.insert("empty service block");
        // This reads associations[1] directly, so each office is expected to carry at least two
        // association entries. An empty second one is the variant.
        if (o.associations[1].empty())
          seen.insert("no guarantee body");
        if (!l.fairTradeRow)
          seen.insert("no council row");
        if (l.neighbourTable)
          seen.insert("neighbour table");
      }
    }
  }
  return seen;
}

// Both sites must show every label in `common`, plus those in their own list.
TEST(OfficeGenerator, EndToEndCitiesShowEveryPageVariant) {
  const std::vector<std::string> common = {"mark 0",
                                           "mark 1",
                                           "mark 2",
                                           "mark 3",
                                           "blank before mark",
                                           "branch",
                                           "several intro sentences",
                                           "quote in intro",
                                           "tel yes fax yes",
                                           "tel yes fax no",
                                           "tel no fax yes",
                                           "tel no fax no",
                                           "several access lines",
                                           "hours unknown",
                                           "no homepage",
                                           "no services"};
  const std::vector<std::string> site1 = {"link 0",
                                          "link 1",
                                          "link 2",
                                          "link 3",
                                          "address 0",
                                          "address 1",
                                          "address 2",
                                          "address 3",
                                          "break <br>",
                                          "break <BR>",
                                          "break <br/>",
                                          "holiday separator 　",
                                          "holiday separator &nbsp;",
                                          "holiday separator ・",
                                          "nbsp in access",
                                          "trailing nbsp",
                                          "empty services block",
                                          "empty service item",
                                          "branch block"};
  const std::vector<std::string> site2 = {"deleted",
                                          "wave 〜",
                                          "wave ～",
                                          "wave ∼",
                                          "wave 〜 unknown",
                                          "wave ∼ unknown",
                                          "nbsp after hours",
                                          "nbsp after holidays",
                                          "wide address",
                                          "homepage without scheme",
                                          "empty service block",
                                          "no guarantee body",
                                          "no council row",
                                          "neighbour table"};
  for (Site site : {Site::kSite1, Site::kSite2}) {
    const std::set<std::string> seen = VariantsSeen(site);
    std::vector<std::string> wanted = common;
    // Both branches are lvalues of the same vector type, so `own` binds to one of the lists
    // without copying it.
    const auto& own = site == Site::kSite1 ? site1 : site2;
    wanted.insert(wanted.end(), own.begin(), own.end());
    for (const std::string& variant : wanted) {
      // count gives 0 or 1. A miss reports the site's number and the missing label.
      EXPECT_TRUE(seen.count(variant)) << "site " << static_cast<int>(site) << ": " << variant;
    }
  }
}

TEST(ListenAddress, OnlyLoopbackAddressesAreServed) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"127.0.0.1:0", true, "127.0.0.1", 0},
      {"127.0.0.2:8081", true, "127.0.0.2", 8081},
      {"127.255.10.3:65535", true, "127.255.10.3", 65535},
      {"localhost:80", true, "127.0.0.1", 80},
      {"0.0.0.0:0", false, "", 0},
      {"128.0.0.1:0", false, "", 0},
      {"10.0.0.1:80", false, "", 0},
      {"example.com:80", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},
      {"127.0.0.1:-1", false, "", 0},
      {"127.0.0.1", false, "", 0},
      {":80", false, "", 0},
  };
  for (const Case& c : cases) {
    ListenAddress address;
    std::string error;
    EXPECT_EQ(ParseListenAddress(c.text, address, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(address.host, c.host);
      EXPECT_EQ(address.port, c.port);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace mv::sample
