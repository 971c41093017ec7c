/*
 * Builds the HTML of site 1's area, result-list and detail pages as strings. Each page is
 * assembled in a Lines buffer: the shared head, header and footer blocks from page_chrome go in as
 * they are, and the page's own markup is added tag by tag, each tag ending in the site's line end.
 * An office's look1 settings choose between alternative forms of the same field (address style,
 * contact break, access spaces, how the entry links to its detail page, extra blocks), so the
 * offices of one list show different layouts. The list and detail pages link to each other through
 * ListUrl and DetailPath, so changing either URL form changes both ends.
 */
#include "sample-site/site1_pages.h"

#include <algorithm>
#include <cstdio>

#include "sample-site/page_chrome.h"
#include "sample-site/text_join.h"

namespace mv::sample {

namespace {

// Collects the lines of a page; each line is ended by CR LF.
class Lines {
 public:
  // Adds one line and its end; returning the buffer lets a page be written as one chain of <<
  // steps.
  Lines& operator<<(const std::string& line) {
    text_ += line;
    text_ += kSite1Eol;
    return *this;
  }
  // Appends a prebuilt block unchanged and adds no line end, for the chrome blocks that are
  // written whole.
  Lines& Raw(const std::string& block) {
    text_ += block;
    return *this;
  }
  // Returns a copy of the text; each page calls it once, after the footer.
  std::string Text() const { return text_; }

 private:
  std::string text_;
};

// The city's list URL always asks for 100 offices per page in address order, with the prefecture
// written as two digits, so prefecture 5 gives
// ".../area/05/list?limit=100&orderby=addr_sort&m_adr[]=" followed by the city code.
std::string ListUrl(int prefecture, const std::string& cityCode) {
  return "/search/velkan/agent/area/" + TwoDigits(prefecture) +
         "/list?limit=100&orderby=addr_sort&m_adr[]=" + cityCode;
}

// The detail page is keyed by the office code alone, with a trailing slash. ListEntry, the kFar
// strip and the side bar all link through here.
std::string DetailPath(const Office& office) {
  return "/search/velkan/agent/" + office.code + "/";
}

std::string ContactHtml(const Office& office) {
  // A number counts as present only when its string is non-empty.
  const bool tel = !office.tel.empty(), fax = !office.fax.empty();
  // With both numbers, the office's own contactBreak sits between them, so this joint differs from
  // office to office.
  if (tel && fax)
    return "[TEL]" + office.tel + office.look1.contactBreak + "[FAX]" + office.fax;
  if (tel)
    return "[TEL]" + office.tel;
  if (fax)
    return "[FAX]" + office.fax;
  // With neither number, a fixed "not published" text stands in the contact field.
  return "非公開";
}

std::string RepresentativeText(const Office& office) {
  // Family and given name are joined by a full-width space. A title, when there is one, goes in
  // front with the same space.
  std::string text = office.repFamily + "　" + office.repGiven;
  return office.repTitle.empty() ? text : office.repTitle + "　" + text;
}

// Each property type becomes its own tag span, and the spans are separated by single spaces. An
// office with no types gives an empty string.
std::string PropertyTypesHtml(const Office& office) {
  std::vector<std::string> spans;
  for (const std::string& type : office.propertyTypes)
    spans.push_back("<span class=\"tag tag-property\">" + type + "</span>");
  return JoinWith(spans, " ");
}

// Writes the trail top › prefecture › [city] › last. The city item, which links to the city's
// list, appears only when city is non-null.
void Breadcrumb(Lines& page, const Prefecture& prefecture, const City* city,
                const std::string& last) {
  page << "<nav aria-label=\"breadcrumb\">"
       << "<ol class=\"breadcrumb\">"
       << "<li class=\"breadcrumb-item\"><a href=\"/\">トップ</a></li>"
       << "<li class=\"breadcrumb-item\"><a href=\"/search/velkan/agent/area/" +
              TwoDigits(prefecture.code) + "\">" + prefecture.name + "</a></li>";
  if (city) {
    page << "<li class=\"breadcrumb-item\"><a href=\"" + ListUrl(prefecture.code, city->code) +
                "\">" + city->name + "</a></li>";
  }
  page << "<li class=\"breadcrumb-item active\" aria-current=\"page\">" + last + "</li>"
       << "</ol>"
       << "</nav>";
}

// One entry of the result list. Entries whose office has a detail page link to it; the others
// show what the list knows.
void ListEntry(Lines& page, const Office& office) {
  // The entry's id carries the office code, so entry anchors are distinct as long as the codes
  // are.
  page << "<div class=\"search-result-box card mb-3\" id=\"agent-" + office.code + "\">"
       << "<div class=\"card-header d-flex justify-content-between\">"
       << "<div class=\"agent-name fw-bold fs-5\">" + WrittenName(office.name) + "</div>"
       << "<button type=\"button\" class=\"btn btn-sm js-favorite\">お気に入り</button>"
       << "</div>"
       << "<div class=\"card-body\">"
       << "<div class=\"row\">"
       << "<div class=\"col-md-8\">";
  // Address, holidays and licence are always written, even when empty. TEL, access and hours
  // appear only when the office has them.
  page << "<p class=\"room-detail-title\">住所</p>"
       << "<p class=\"room-detail-text\">" + Site1AddressText(office) + "</p>";
  if (!office.tel.empty()) {
    page << "<p class=\"room-detail-title\">TEL</p>"
         << "<p class=\"room-detail-text\">" + office.tel + "</p>";
  }
  if (!office.access.empty()) {
    page << "<p class=\"room-detail-title\">交通</p>"
         << "<p class=\"room-detail-text\">" + Site1AccessHtml(office) + "</p>";
  }
  if (!office.openTime.empty()) {
    page << "<p class=\"room-detail-title\">営業時間</p>"
         << "<p class=\"room-detail-text\">" + Site1HoursText(office) + "</p>";
  }
  page << "<p class=\"room-detail-title\">定休日</p>"
       << "<p class=\"room-detail-text\">" + Site1HolidaysText(office) + "</p>"
       << "<p class=\"room-detail-title\">免許番号</p>"
       << "<p class=\"room-detail-text\">" + office.licence + "</p>"
       << "</div>"
       << "<div class=\"col-md-4 text-end\">";
  // look1.link picks one of four endings: a detail link, a badge saying there is no detail page, a
  // disabled placeholder button, or the detail link placed after a long photo strip.
  switch (office.look1.link) {
    case Site1Link::kDetail:
      page << "<a class=\"btn btn-primary detail-btn\" href=\"" + DetailPath(office) +
                  "\">詳細を見る</a>";
      break;
    case Site1Link::kNone:
      page << "<span class=\"badge bg-secondary\">詳細情報の掲載はありません</span>";
      break;
    case Site1Link::kDisabled:
      page << "<a class=\"btn btn-secondary detail-btn disabled\" href=\"javascript:void(0)\" "
              "aria-disabled=\"true\">準備中</a>";
      break;
    case Site1Link::kFar:
      // A photo strip long enough to push the button far below the entry's first line.
      page << "<ul class=\"photo-strip list-unstyled\">";
      // Writes 52 lazily loaded photos, numbered 1 to 52, each from the office's own photo folder.
      for (int i = 1; i <= 52; ++i) {
        page << "<li class=\"photo-strip-item\"><img src=\"/photos/" + office.code + "/" +
                    std::to_string(i) + ".jpg\" alt=\"店舗写真" + std::to_string(i) +
                    "\" loading=\"lazy\"></li>";
      }
      page << "</ul>"
           << "<a class=\"btn btn-primary detail-btn\" href=\"" + DetailPath(office) +
                  "\">詳細を見る</a>";
      break;
  }
  // Closes the column, row, body and card opened at the top of the entry.
  page << "</div>"
       << "</div>"
       << "</div>"
       << "</div>";
}

}  // namespace

std::string TwoDigits(int n) {
  char buffer[16];
  // Precision 2 pads with zeros to at least two digits: 5 gives "05", and 13 stays "13".
  std::snprintf(buffer, sizeof buffer, "%2.2d", n);
  return buffer;
}

std::string WithCommas(int n) {
  // Works on the magnitude's digits and puts the minus sign back at the end.
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  const int len = static_cast<int>(digits.size());
  for (int i = 0; i < len; ++i) {
    // A comma goes before each digit whose remaining count of digits is a multiple of three. For
    // 1234567 (len 7), that is before i 1 and i 4, giving "1,234,567".
    if (i > 0 && (len - i) % 3 == 0)
      out += ',';
    out += digits[static_cast<std::size_t>(i)];
  }
  return n < 0 ? "-" + out : out;
}

std::string Site1AddressText(const Office& office) {
  const std::string line = AddressLine(office.address);
  // look1.address selects how the postal code meets the address line. kPostal puts a space between
  // them, kPostalJoined puts none, and kNoPostal drops the code.
  switch (office.look1.address) {
    case Site1AddressStyle::kPostal:
      return "〒" + office.address.postal + " " + line;
    case Site1AddressStyle::kWidePostal:
      // Widens the digits of the postal code and of the line together, after the 〒 mark.
      return "〒" + WidenDigits(office.address.postal + " " + line);
    case Site1AddressStyle::kNoPostal:
      return line;
    case Site1AddressStyle::kPostalJoined:
      return "〒" + office.address.postal + line;
  }
  // Reached only for a value outside the four listed styles.
  return line;
}

std::string Site1AccessHtml(const Office& office) {
  std::vector<std::string> lines;
  for (const std::string& line : office.access)
    lines.push_back(office.look1.accessNbsp ? ReplaceAll(line, " ", "&nbsp;") : line);
  std::string html = JoinWith(lines, "<br>");
  // Adds one trailing &nbsp; after the last line, not one after each line.
  if (office.look1.accessTrailingNbsp)
    html += "&nbsp;";
  return html;
}

std::string Site1HolidaysText(const Office& office) {
  // The separator belongs to the office, so two offices with the same holidays may print them
  // differently.
  return JoinWith(office.holidays, office.look1.holidaySeparator);
}

std::string Site1HoursText(const Office& office) {
  // With no opening time nothing is written, even if a closing time is set. Otherwise the office's
  // own wave mark joins the two times.
  return office.openTime.empty() ? std::string()
                                 : office.openTime + office.look1.wave + office.closeTime;
}

std::string Site1AreaPage(const CityCatalog& catalog, const Prefecture& prefecture) {
  Lines page;
  page.Raw(
      Site1Head(prefecture.name + "の不動産会社を探す | Miravel 不動産会社検索", "search-area"));
  page.Raw(Site1Header(catalog));
  page << "<main class=\"container\">";
  Breadcrumb(page, prefecture, nullptr, "市区町村を選ぶ");
  // The form submits to the prefecture's list with limit 20 and one m_adr[] per checked city. Each
  // city's own link goes through ListUrl with limit 100 instead.
  page << "<h1 class=\"page-title\">" + prefecture.name + "の不動産会社を市区町村から探す</h1>"
       << "<form action=\"/search/velkan/agent/area/" + TwoDigits(prefecture.code) +
              "/list\" method=\"get\" class=\"area-form\">"
       << "<input type=\"hidden\" name=\"limit\" value=\"20\">"
       << "<ul class=\"city-list row list-unstyled\">";
  // Lists only the cities the catalogue gives for site 1, each with its site-1 office count in
  // brackets.
  for (const City& city : catalog.CitiesOf(Site::kSite1, prefecture.code)) {
    page << "<li class=\"col-6 col-md-3\"><label><input type=\"checkbox\" name=\"m_adr[]\" "
            "value=\"" +
                city.code + "\"> <a href=\"" + ListUrl(prefecture.code, city.code) + "\">" +
                city.name + "</a> (" + std::to_string(OfficeCount(Site::kSite1, city)) +
                ")</label></li>";
  }
  page << "</ul>"
       << "<button type=\"submit\" class=\"btn btn-primary\">この条件で検索する</button>"
       << "</form>"
       << "</main>";
  page.Raw(Site1Footer());
  return page.Text();
}

std::string Site1ListPage(const CityCatalog& catalog, const Prefecture& prefecture,
                          const City* city, const std::vector<Office>& offices, int limit,
                          int page) {
  // Slices out the requested page. Page 2 with limit 100 and 250 offices gives first 100 and last
  // 200, shown as "101〜200". A page past the end clamps first to total, so no entries are written.
  const int total = static_cast<int>(offices.size());
  const int first = std::min(total, (page - 1) * limit);
  const int last = std::min(total, first + limit);
  // Without a city, the place is just the prefecture name.
  const std::string place = prefecture.name + (city ? city->name : std::string());
  Lines out;
  out.Raw(Site1Head(place + "の不動産会社一覧 | Miravel 不動産会社検索", "search-list"));
  out.Raw(Site1Header(catalog));
  out << "<main class=\"container\">";
  // No city is passed, so the trail has no city link. It ends with the city name as plain text, or
  // the results label when the code is unknown.
  Breadcrumb(out, prefecture, nullptr, (city ? city->name : std::string("検索結果")));
  out << "<h1 class=\"page-title\">" + place + "の不動産会社</h1>"
      << "<div class=\"search-condition u-mb-16\">"
      << "<p class=\"condition-label\">検索条件：" + place + "／住所順</p>"
      << "</div>"
      << "<div class=\"search-result-head\">"
      << "<p class=\"result-count text-red fw-bold\">"
      << "<span class=\"count-num\">" + WithCommas(total) + "</span>件"
      << "</p>";
  // The range line is written only for a non-zero total. With no offices, a no-match message takes
  // its place.
  if (total > 0) {
    out << "<p class=\"result-range\">" + std::to_string(first + 1) + "〜" + std::to_string(last) +
               "件を表示</p>";
  } else {
    out << "<p class=\"result-range\">条件に一致する不動産会社はありませんでした。</p>";
  }
  out << "</div>";
  for (int i = first; i < last; ++i)
    ListEntry(out, offices[static_cast<std::size_t>(i)]);
  out << "<div class=\"search-footer\">"
      << "<ul class=\"pagination justify-content-center\">";
  // The page count rounds up, so 250 offices with limit 100 give 3. limit must be positive for
  // this division.
  const int pages = (total + limit - 1) / limit;
  // Page links are written only for a known city, since each link needs its code. With a null city
  // the pagination list stays empty.
  for (int p = 1; p <= pages && city; ++p) {
    out << "<li class=\"page-item" + std::string(p == page ? " active" : "") +
               "\"><a class=\"page-link\" href=\"" + ListUrl(prefecture.code, city->code) +
               "&page=" + std::to_string(p) + "\">" + std::to_string(p) + "</a></li>";
  }
  out << "</ul>"
      << "</div>"
      << "</main>";
  out.Raw(Site1Footer());
  return out.Text();
}

std::string Site1DetailPage(const CityCatalog& catalog, const Prefecture& prefecture,
                            const City& city, const Office& office,
                            const std::vector<Office>& neighbours) {
  // Computed once, because the written name appears in the title, trail, heading, table and side
  // bar.
  const std::string written = WrittenName(office.name);
  Lines page;
  page.Raw(Site1Head(written + "（" + city.name + "）| Miravel 不動産会社検索", "agent-detail"));
  page.Raw(Site1Header(catalog));
  page << "<main class=\"container\">";
  // Here the city is passed, so the trail links back to the city's list before ending at the
  // office name.
  Breadcrumb(page, prefecture, &city, written);
  page << "<div class=\"row\">"
       << "<div class=\"col-md-9\">"
       << "<div class=\"agent-header mb-3\">"
       << "<h1 class=\"agent-title\">" + written + "</h1>";
  if (!office.intro.empty()) {
    page << "<p class=\"agent-catch text-blue fw-bold\">" + JoinWith(office.intro, "<br>") + "</p>";
  }
  page << "</div>";
  // The homepage button does not use the URL as its href. It keeps href as javascript:void(0) and
  // passes the URL to openSite in onclick.
  if (!office.homepage.empty()) {
    page << "<div class=\"agent-links\">"
         << "<a href=\"javascript:void(0);\" onclick=\"openSite('" + office.homepage +
                "');return false;\" class=\"btn btn-outline-primary\">"
         << "<i class=\"bi bi-house-door\"></i>ホームページ"
         << "</a>"
         << "</div>";
  }
  if (office.look1.servicesBlock) {
    page << "<div class=\"ext-content rounded-2 p-3 u-bg-light\">"
         << "<p class=\"ext-title\">サービス内容</p>"
         << "<ul class=\"service-list list-inline\">";
    for (std::size_t i = 0; i < office.services.size(); ++i) {
      page << "<li class=\"list-inline-item\">"
           << "<span class=\"service-icon bi bi-check-circle\"></span>" << office.services[i]
           << "</li>";
      // emptyServiceItem inserts one item with an icon but no text, right after the first service.
      // With no services it is never written.
      if (i == 0 && office.look1.emptyServiceItem) {
        page << "<li class=\"list-inline-item\">"
             << "<span class=\"service-icon bi bi-check-circle\"></span>"
             << "</li>";
      }
    }
    page << "</ul>"
         << "</div>";
  }
  page << "<div class=\"detail-table mb-4\">"
       << "<p class=\"detail-item\">商号</p>"
       << "<p class=\"detail-value\">" + written + "</p>"
       << "<p class=\"detail-item\">住所</p>"
       << "<p class=\"detail-value\">" + Site1AddressText(office) + "</p>"
       << "<p class=\"detail-item\">連絡先</p>"
       << "<p class=\"detail-value\">" + ContactHtml(office) + "</p>"
       << "<p class=\"detail-item\">交通</p>"
       << "<p class=\"detail-value\">" + Site1AccessHtml(office) + "</p>"
       << "<p class=\"detail-item\">営業時間</p>"
       << "<p class=\"detail-value\">" + Site1HoursText(office) + "</p>"
       << "<p class=\"detail-item\">定休日</p>"
       << "<p class=\"detail-value\">" + Site1HolidaysText(office) + "</p>"
       << "<p class=\"detail-item\">代表者</p>"
       << "<p class=\"detail-value\">" + RepresentativeText(office) + "</p>"
       << "<p class=\"detail-item\">所属団体名</p>"
       << "<p class=\"detail-value\">" + JoinWith(office.associations, "<br>") + "</p>"
       << "<p class=\"detail-item\">免許番号</p>"
       << "<p class=\"detail-value\">" + office.licence + "</p>"
       << "<p class=\"detail-item\">主な取扱物件</p>"
       << "<p class=\"detail-value\">" + PropertyTypesHtml(office) + "</p>"
       << "</div>";
  if (office.look1.branchBlock) {
    // Another branch of the company, laid out like the office's own fields.
    Address branch = office.address;
    // The branch keeps the office's postal code and address, except that the town is set to a
    // fixed name and the building is removed.
    branch.town = "駅前";
    branch.building.clear();
    // The branch's representative is the office's family name under a fixed manager title.
    page << "<div class=\"branch-info mb-4\">"
         << "<p class=\"branch-title\">系列店舗</p>"
         << "<p class=\"detail-item\">住所</p>"
         << "<p class=\"detail-value\">〒" + branch.postal + " " + AddressLine(branch) + "</p>"
         << "<p class=\"detail-item\">代表者</p>"
         << "<p class=\"detail-value\">店長　" + office.repFamily + "</p>"
         << "</div>";
  }
  // The map iframe is keyed by the office code.
  page << "<div class=\"map-box mb-4\">"
       << "<iframe src=\"/maps/embed?q=" + office.code +
              "\" width=\"100%\" height=\"300\" loading=\"lazy\" title=\"地図\"></iframe>"
       << "</div>"
       << "</div>"
       << "<aside class=\"col-md-3\">"
       << "<p class=\"side-title\">" + city.name + "の不動産会社</p>"
       << "<ul class=\"side-list list-unstyled\">";
  // The side bar lists at most 10 neighbours and skips the office itself by code. The loop still
  // runs to the end but adds nothing once 10 are shown.
  int shown = 0;
  for (const Office& other : neighbours) {
    if (other.code == office.code || shown == 10)
      continue;
    page << "<li><a href=\"" + DetailPath(other) + "\">" + WrittenName(other.name) + "</a></li>";
    ++shown;
  }
  // The back link returns to the city's full list through ListUrl.
  page << "</ul>"
       << "<a class=\"btn btn-link\" href=\"" + ListUrl(prefecture.code, city.code) +
              "\">一覧に戻る</a>"
       << "</aside>"
       << "</div>"
       << "</main>";
  page.Raw(Site1Footer());
  return page.Text();
}

}  // namespace mv::sample
