/*
 * Builds the records a crawl of the sample directory must produce, working from generated offices
 * rather than from served pages. SelectedCities turns a command-line selection into site-1 cities.
 * ExpectedCityRecords regenerates each city's offices, keeps as many as the crawl can reach, and
 * maps each office through the detail, list-entry or site-2 builder, each of which mirrors how the
 * crawler reads that kind of page. ExpectedCsv then lays the records out. Every value passes
 * through Columns, so each record is already Shift-JIS when CsvFile gets it, and columns a page
 * does not show stay empty.
 */
#include "sample-site/expected_csv.h"

#include <algorithm>
#include <set>

#include "sample-site/site1_pages.h"
#include "sample-site/site2_pages.h"
#include "sample-site/text_join.h"

namespace mv::sample {

namespace {

std::string Concat(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items)
    out += item;
  return out;
}

// Columns given in UTF-8, stored as the crawler stores them (Shift-JIS).
class Columns {
 public:
  // The value is converted at once, so a record never mixes UTF-8 and Shift-JIS; columns that are
  // never set keep the empty string.
  void Set(int column, const std::string& utf8) {
    record_[static_cast<std::size_t>(column)] = ToShiftJis(utf8);
  }
  const ExpectedRecord& Record() const { return record_; }

 private:
  ExpectedRecord record_;
};

// Postal code and address as the site-1 pages lead the parsers to split them.
void SetSite1Address(Columns& c, const Office& office) {
  const Address& a = office.address;
  switch (office.look1.address) {
    case Site1AddressStyle::kPostal:
    case Site1AddressStyle::kWidePostal:  // read back in ASCII
      c.Set(kColPostalCode, "〒" + a.postal);
      c.Set(kColAddress, AddressLine(a));
      break;
    case Site1AddressStyle::kNoPostal:
      c.Set(kColAddress, AddressLine(a));
      break;
    case Site1AddressStyle::kPostalJoined:  // no blank: nothing to split at
      c.Set(kColAddress, "〒" + a.postal + AddressLine(a));
      break;
  }
}

std::string Site1Hours(const Office& office) {
  // No opening time means no hours at all; otherwise the two times are joined by the page's own
  // wave character.
  return office.openTime.empty() ? std::string()
                                 : office.openTime + office.look1.wave + office.closeTime;
}

std::string Site1ListUrl(const std::string& origin, const City& city) {
  // This is the page-1 URL of a city's list, sorted by address at 100 offices a page; the caller
  // appends the page number.
  return origin + "/search/velkan/agent/area/" + TwoDigits(city.prefecture) +
         "/list?limit=100&orderby=addr_sort&m_adr[]=" + city.code;
}

}  // namespace

bool SelectedCities(const CityCatalog& catalog, const Selection& selection,
                    std::vector<City>& cities, std::string& error) {
  // The list is cleared first, and every error returns before anything is added, so a false result
  // leaves `cities` empty.
  cities.clear();
  const int prefectureCount = static_cast<int>(catalog.Prefectures().size());
  if (selection.allPrefectureMode) {
    // Every prefecture starts ticked when all are wanted, and the listed numbers tick more, so
    // duplicates and numbers already covered change nothing.
    std::vector<bool> ticked(static_cast<std::size_t>(prefectureCount), selection.allPrefectures);
    for (int n : selection.prefectures) {
      if (n < 1 || n > prefectureCount) {
        error = "prefecture " + std::to_string(n) + " is not in the area database";
        return false;
      }
      ticked[static_cast<std::size_t>(n - 1)] = true;
    }
    for (int i = 0; i < prefectureCount; ++i) {
      if (!ticked[static_cast<std::size_t>(i)])
        continue;
      // Cities are read from the site-1 table under AreaCode i + 1, in prefecture order and then
      // table order.
      const std::vector<City> rows = catalog.CitiesOf(Site::kSite1, i + 1);
      cities.insert(cities.end(), rows.begin(), rows.end());
    }
    return true;
  }
  if (selection.prefecture < 1 || selection.prefecture > prefectureCount) {
    error = "prefecture " + std::to_string(selection.prefecture) + " is not in the area database";
    return false;
  }
  // The city list of the prefecture; each given name ticks its first entry.
  const std::vector<City> list = catalog.CitiesOf(Site::kSite1, selection.prefecture);
  // This ordered set of list positions takes a name given twice only once, and emits cities in
  // table order, not the order given: for example, names B,A, where A comes before B in the table,
  // yield A then B.
  std::set<std::size_t> ticked;
  for (const std::string& name : selection.cities) {
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const City& c) { return c.name == name; });
    if (it == list.end()) {
      error = "prefecture " + std::to_string(selection.prefecture) + " has no city named '" + name +
              "'";
      return false;
    }
    ticked.insert(static_cast<std::size_t>(it - list.begin()));
  }
  for (std::size_t index : ticked)
    cities.push_back(*catalog.CityByName(Site::kSite1, selection.prefecture, list[index].name));
  return true;
}

ExpectedRecord ExpectedSite1Detail(const Office& office, const std::string& origin) {
  Columns c;
  c.Set(kColCompanyCode, office.code);
  c.Set(kColCompanyName, FullName(office.name));
  c.Set(kColIntroduction, Concat(office.intro));
  c.Set(kColServices, JoinNonEmpty(office.services, "、"));
  SetSite1Address(c, office);
  const bool tel = !office.tel.empty(), fax = !office.fax.empty();
  if (tel && fax && office.look1.contactBreak == "<br/>") {
    // A break written "<br/>" is no separator: everything lands in the telephone column, the
    // fax with its "[FAX]" mark.
    c.Set(kColTel, office.tel + "[FAX]" + office.fax);
  } else if (tel || fax) {
    c.Set(kColTel, office.tel);
    c.Set(kColFax, office.fax);
  } else {
    c.Set(kColFax, "非公開");  // neither number: the note goes to the fax column
  }
  c.Set(kColAccess, Concat(office.access) + (office.look1.accessTrailingNbsp ? " " : ""));
  c.Set(kColBusinessHours, Site1Hours(office));
  // The detail value keeps a "・" separator, and any other separator is read as a single space.
  c.Set(kColHolidays,
        JoinNonEmpty(office.holidays, office.look1.holidaySeparator == "・" ? "・" : " "));
  // A space follows the title only when there is a title; the family and given names are always
  // separated by one.
  c.Set(kColRepresentative, (office.repTitle.empty() ? "" : office.repTitle + " ") +
                                office.repFamily + " " + office.repGiven);
  c.Set(kColAssociations, JoinNonEmpty(office.associations, "、"));
  c.Set(kColLicence, office.licence);
  c.Set(kColPropertyTypes, JoinNonEmpty(office.propertyTypes, "、"));
  c.Set(kColHomepage, office.homepage);
  c.Set(kColDetailUrl, origin + "/search/velkan/agent/" + office.code);
  return c.Record();
}

ExpectedRecord ExpectedSite1ListEntry(const Office& office, const std::string& pageUrl) {
  // The list shows fewer fields and its values are taken as they stand: "&nbsp;" and the
  // full-width space stay.
  Columns c;
  // A list entry has no office code, so this column holds the full-width dash and the detail URL
  // column holds the list page's own URL.
  c.Set(kColCompanyCode, "－");
  c.Set(kColCompanyName, FullName(office.name));
  SetSite1Address(c, office);
  c.Set(kColTel, office.tel);
  std::string access;
  for (const std::string& line : office.access)
    access += office.look1.accessNbsp ? ReplaceAll(line, " ", "&nbsp;") : line;
  if (!office.access.empty() && office.look1.accessTrailingNbsp)
    access += "&nbsp;";
  c.Set(kColAccess, access);
  c.Set(kColBusinessHours, Site1Hours(office));
  // Unlike the detail record, the page's own holiday separator is kept as it stands.
  c.Set(kColHolidays, JoinNonEmpty(office.holidays, office.look1.holidaySeparator));
  c.Set(kColLicence, office.licence);
  c.Set(kColDetailUrl, pageUrl);
  return c.Record();
}

ExpectedRecord ExpectedSite2Office(const Office& office, const std::string& origin) {
  Columns c;
  c.Set(kColCompanyCode, office.code);
  c.Set(kColDetailUrl, origin + "/agency/" + office.code + "/");
  // A deleted office keeps only its code, its detail URL and the deletion marker as its name, and
  // every other column stays empty.
  if (office.look2.deleted) {
    c.Set(kColCompanyName, "（事業所削除済み）");
    return c.Record();
  }
  const Site2Look& look = office.look2;
  c.Set(kColCompanyName, FullName(office.name));
  c.Set(kColIntroduction, Concat(office.intro));  // the typed line breaks are lost
  c.Set(kColServices, JoinNonEmpty(office.services, "、"));
  c.Set(kColPostalCode, "〒" + office.address.postal);
  c.Set(kColAddress, AddressLine(office.address));
  c.Set(kColTel, office.tel);
  c.Set(kColFax, office.fax);
  c.Set(kColAccess, office.access.empty() ? std::string() : office.access[0]);  // first line
  c.Set(kColBusinessHours,
        office.openTime.empty() ? std::string() : office.openTime + "～" + office.closeTime);
  c.Set(kColHolidays, JoinNonEmpty(office.holidays, "・"));
  const std::string& sep = look.representativeSeparator;
  c.Set(kColRepresentative, (office.repTitle.empty() ? "" : office.repTitle + sep) +
                                office.repFamily + sep + office.repGiven);
  // The first two associations always take part, while the third does only when the page shows its
  // fair-trade row; otherwise an empty string takes its place in the join.
  c.Set(kColAssociations, JoinNonEmpty({office.associations[0], office.associations[1],
                                        look.fairTradeRow ? office.associations[2] : std::string()},
                                       "、"));
  c.Set(kColLicence, office.licence);
  c.Set(kColPropertyTypes, JoinNonEmpty(office.propertyTypes, look.propertySeparator));
  // A homepage that the page writes without a scheme is not taken, which leaves the column empty.
  c.Set(kColHomepage, look.homepageNoScheme ? std::string() : office.homepage);
  return c.Record();
}

std::vector<ExpectedRecord> ExpectedCityRecords(const CityCatalog& catalog, Site site,
                                                const City& city, const std::string& origin,
                                                bool allPages, Site2NextLink site2Next) {
  std::vector<ExpectedRecord> records;
  if (site == Site::kSite1) {
    // The crawler asks for the offices sorted by address, 100 a page: the first page, or with
    // the later pages every office up to the 100th page.
    const Prefecture* prefecture = catalog.PrefectureByCode(city.prefecture);
    const City* listed =
        prefecture ? catalog.CityByCode(Site::kSite1, city.prefecture, city.code) : nullptr;
    if (!listed)
      return records;
    const std::vector<Office> offices =
        ListOrder(Site::kSite1, GenerateOffices(Site::kSite1, *prefecture, *listed));
    const std::size_t pages = allPages ? kSite1MaxPages : 1;
    // For example, with the first page only and 250 offices, min(250, 1 × kSite1PageLimit) keeps
    // one page's worth; with all pages, it keeps up to kSite1MaxPages pages of them.
    const std::size_t handled = std::min<std::size_t>(offices.size(), pages * kSite1PageLimit);
    for (std::size_t i = 0; i < handled; ++i) {
      const Office& o = offices[i];
      const std::string pageUrl =
          Site1ListUrl(origin, city) + "&page=" + std::to_string(i / kSite1PageLimit + 1);
      // Offices that link to a detail page are recorded as that page shows them, and the others as
      // their list entry.
      records.push_back(o.look1.link == Site1Link::kDetail ? ExpectedSite1Detail(o, origin)
                                                           : ExpectedSite1ListEntry(o, pageUrl));
    }
    return records;
  }
  // Site 2 is asked for the city under the prefecture's path segment: the first result page,
  // or with the later pages every page, where each links the next one (a sample city has at most
  // five pages, well under the crawler's hundred).
  const Prefecture* byCode = catalog.PrefectureByCode(city.prefecture);
  // The path segment selects the first prefecture with that alpha, which can differ from the
  // city's own prefecture, and the offices are generated for that prefecture.
  const Prefecture* prefecture = byCode ? catalog.PrefectureByAlpha(byCode->alpha) : nullptr;
  const City* listed =
      prefecture ? catalog.CityByCode(Site::kSite2, prefecture->code, city.code) : nullptr;
  if (!listed)
    return records;
  const std::vector<Office> offices = GenerateOffices(Site::kSite2, *prefecture, *listed);
  // Site-2 offices stay in generated order; unless the crawler has a next link it can follow, only
  // the first page's worth is kept.
  const std::size_t handled = allPages && Site2NextLinkLeadsOn(site2Next)
                                  ? offices.size()
                                  : std::min<std::size_t>(offices.size(), kSite2PageSize);
  for (std::size_t i = 0; i < handled; ++i)
    records.push_back(ExpectedSite2Office(offices[i], origin));
  return records;
}

std::string ExpectedCsv(const std::vector<ExpectedRecord>& records) {
  return CsvFile(records);
}

}  // namespace mv::sample
