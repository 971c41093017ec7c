/*
 * Maps a request path and query of either site to a status, a page kind and an HTML body. Render
 * picks the site, and RenderSite1 and RenderSite2 match fixed prefixes, split the rest into
 * segments and look prefectures and cities up in the catalog. List and detail requests regenerate
 * that city's offices each time, so the router keeps no state beyond the catalog and the site-2
 * next-link form it was built with. Paths that resolve to nothing get the site's own 404 page, but
 * a site-1 list for an unknown city still answers 200.
 */
#include "sample-site/site_router.h"

#include <algorithm>
#include <vector>

#include "sample-site/office_generator.h"
#include "sample-site/page_chrome.h"
#include "sample-site/rebuild_pages.h"
#include "sample-site/site1_pages.h"
#include "sample-site/site2_pages.h"

namespace mv::sample {

namespace {

// Every site-1 page except the home page lies under this prefix; the area and detail branches cut
// off its 21 characters.
const std::string kSite1Prefix = "/search/velkan/agent/";

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// A whole decimal number of at most six digits; -1 otherwise.
int Number(const std::string& text) {
  // Six digits keep the value below 1,000,000, so the loop cannot overflow an int; an empty
  // (absent) parameter also gives -1, which callers turn into a 404 or a default.
  if (text.empty() || text.size() > 6)
    return -1;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return -1;
    // "042" runs through 0, 4, 42, so leading zeros are accepted.
    n = n * 10 + (c - '0');
  }
  return n;
}

// An absent name reads as the empty string, which Number then refuses.
std::string Param(const QueryParams& params, const std::string& name) {
  const auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

// Skips the first character unread: "/13/list" gives ["13", "list"], a trailing slash adds an
// empty last segment ("/13/" gives ["13", ""]), "/" gives [""], and an empty path gives no
// segments.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 1;
  // start == size is still entered so that a path ending in '/' yields its empty last segment.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    parts.push_back(path.substr(start, end - start));
    if (slash == std::string::npos)
      break;
    start = slash + 1;
  }
  return parts;
}

std::string Site1Home(const CityCatalog& catalog) {
  std::string html =
      Site1Head("Miravel 不動産会社検索", "home") + Site1Header(catalog) +
      "<main class=\"container\">\r\n<h1 class=\"page-title\">全国の不動産会社を探す</h1>\r\n"
      "<p class=\"lead\">都道府県を選んでください。</p>\r\n</main>\r\n";
  return html + Site1Footer();
}

std::string Site2Home() {
  return Site2Top("Tesska 不動産会社検索") + "<main class=\"" + Site2Class("main") +
         "\"><h1 class=\"MuiTypography-root MuiTypography-h1 " + Site2Class("h1") +
         "\">全国の不動産会社を探す</h1></main>\n" + Site2Bottom("/", "{}");
}

// The office with this code, its city and prefecture in the site's table; false when unknown.
bool FindOffice(const CityCatalog& catalog, Site site, const std::string& code,
                const Prefecture*& prefecture, const City*& city, std::vector<Office>& offices,
                const Office*& office) {
  std::string cityCode;
  int seq = 0;
  if (!ParseOfficeCode(code, cityCode, seq))
    return false;
  city = catalog.CityByCodeAnywhere(site, cityCode);
  if (!city)
    return false;
  prefecture = catalog.PrefectureByCode(city->prefecture);
  if (!prefecture)
    return false;
  // The offices go into the caller's vector and `office` points into it, so that vector must stay
  // alive and unchanged while the office is used; detail pages also get it whole as the
  // neighbours.
  offices = GenerateOffices(site, *prefecture, *city);
  // An office that left a month later has no page.
  const auto found =
      std::find_if(offices.begin(), offices.end(), [seq](const Office& o) { return o.seq == seq; });
  if (found == offices.end())
    return false;
  office = &*found;
  // A code that parses to a known city and sequence number but is not spelled exactly as the
  // generated office's code is refused, so each office answers at one path only.
  return office->code == code;
}

}  // namespace

Page SiteRouter::NotFound(Site site) const {
  return Page{404, PageKind::kNotFound,
              site == Site::kSite1 ? Site1ErrorPage(404, catalog_) : Site2ErrorPage(404)};
}

Page SiteRouter::Render(Site site, const std::string& path, const QueryParams& params,
                        const std::string& origin) const {
  // Only site 2 uses the origin, for the absolute form of its next link.
  return site == Site::kSite1 ? RenderSite1(path, params) : RenderSite2(path, params, origin);
}

Page SiteRouter::RenderSite1(const std::string& path, const QueryParams& params) const {
  if (path == "/")
    return Page{200, PageKind::kHome, Site1Home(catalog_)};
  if (path == kSite1Prefix + "area/dialog/syz") {
    const int pref = Number(Param(params, "pref"));
    // A missing or non-numeric ?pref= is a 404; any other number is handed on to the dialog page
    // as it is.
    if (pref < 0)
      return NotFound(Site::kSite1);
    return Page{200, PageKind::kCityDialog, Site1CityDialogPage(catalog_, pref)};
  }
  if (StartsWith(path, kSite1Prefix + "area/")) {
    // Cuts the prefix and "area" but keeps the slash that Segments skips:
    // "/search/velkan/agent/area/13/list" leaves "/13/list", giving ["13", "list"].
    const std::vector<std::string> rest = Segments(path.substr(kSite1Prefix.size() + 4));
    const Prefecture* prefecture =
        rest.empty() ? nullptr : catalog_.PrefectureByCode(Number(rest[0]));
    if (!prefecture)
      return NotFound(Site::kSite1);
    // One segment, or one plus the trailing slash's empty segment, is the prefecture's area page.
    if (rest.size() == 1 || (rest.size() == 2 && rest[1].empty()))
      return Page{200, PageKind::kArea, Site1AreaPage(catalog_, *prefecture)};
    if (rest.size() != 2 || rest[1] != "list")
      return NotFound(Site::kSite1);
    int limit = Number(Param(params, "limit"));
    // A missing, zero or negative limit becomes 20, and a larger one is capped at kSite1PageLimit.
    limit = limit < 1 ? 20 : std::min(limit, kSite1PageLimit);
    const int page = std::max(1, Number(Param(params, "page")));
    // An unknown m_adr[] city is not a 404: the list page gets a null city and no offices.
    const City* city =
        catalog_.CityByCode(Site::kSite1, prefecture->code, Param(params, "m_adr[]"));
    std::vector<Office> offices;
    if (city) {
      offices = GenerateOffices(Site::kSite1, *prefecture, *city);
      // Only orderby=addr_sort reorders; any other value keeps the generated order.
      if (Param(params, "orderby") == "addr_sort")
        offices = ListOrder(Site::kSite1, std::move(offices));
    }
    return Page{200, PageKind::kList,
                Site1ListPage(catalog_, *prefecture, city, offices, limit, page)};
  }
  if (StartsWith(path, kSite1Prefix)) {
    // The code is the rest of the path with at most one trailing slash removed; a code that still
    // holds '/' is never looked up.
    std::string code = path.substr(kSite1Prefix.size());
    if (!code.empty() && code.back() == '/')
      code.pop_back();
    const Prefecture* prefecture = nullptr;
    const City* city = nullptr;
    const Office* office = nullptr;
    std::vector<Office> offices;
    if (code.find('/') == std::string::npos &&
        FindOffice(catalog_, Site::kSite1, code, prefecture, city, offices, office)) {
      return Page{200, PageKind::kDetail,
                  Site1DetailPage(catalog_, *prefecture, *city, *office, offices)};
    }
  }
  return NotFound(Site::kSite1);
}

Page SiteRouter::RenderSite2(const std::string& path, const QueryParams& params,
                             const std::string& origin) const {
  if (path == "/")
    return Page{200, PageKind::kHome, Site2Home()};
  if (!StartsWith(path, "/agency/"))
    return NotFound(Site::kSite2);
  // "/agency" is 7 characters, so the kept slash is the one Segments skips:
  // "/agency/tokyo/area/13101/" gives ["tokyo", "area", "13101"] once the trailing empty segment
  // is dropped, while "/agency/" leaves no parts and ends in a 404.
  std::vector<std::string> parts = Segments(path.substr(7));
  if (!parts.empty() && parts.back().empty())
    parts.pop_back();  // the trailing slash
  // A single segment is an office key.
  if (parts.size() == 1) {
    const Prefecture* prefecture = nullptr;
    const City* city = nullptr;
    const Office* office = nullptr;
    std::vector<Office> offices;
    if (FindOffice(catalog_, Site::kSite2, parts[0], prefecture, city, offices, office)) {
      // A deleted office still has its page, which says it cannot be found.
      return Page{office->look2.deleted ? 404 : 200, PageKind::kDetail,
                  Site2DetailPage(*prefecture, *city, *office, offices)};
    }
    return NotFound(Site::kSite2);
  }
  // "area" second with two segments is the prefecture's area index, and with three the third is a
  // city code for its result list; the prefecture is found by its alphabetic name.
  if ((parts.size() == 2 || parts.size() == 3) && parts[1] == "area") {
    const Prefecture* prefecture = catalog_.PrefectureByAlpha(parts[0]);
    if (!prefecture)
      return NotFound(Site::kSite2);
    if (parts.size() == 2)
      return Page{200, PageKind::kAreaIndex, Site2AreaPage(catalog_, *prefecture)};
    const City* city = catalog_.CityByCode(Site::kSite2, prefecture->code, parts[2]);
    if (!city)
      return NotFound(Site::kSite2);
    // A missing or non-numeric page is page 1; the list also gets the construction-time next-link
    // form and the request's origin.
    const int page = std::max(1, Number(Param(params, "page")));
    return Page{200, PageKind::kList,
                Site2ListPage(*prefecture, *city, GenerateOffices(Site::kSite2, *prefecture, *city),
                              page, next_, origin)};
  }
  return NotFound(Site::kSite2);
}

}  // namespace mv::sample
