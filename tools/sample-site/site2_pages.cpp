/*
 * Renders site 2's list and detail pages as single HTML strings in component-library markup, with
 * a generated Site2Class name on almost every element. Each page is wrapped by Site2Top and
 * Site2Bottom, and the latter is given a route pattern and a JSON object describing the page's
 * data. An office's look2 settings choose alternative field forms (wide digits, separators,
 * trailing &nbsp;, extra rows, a not-found page in place of the detail). The Site2NextLink form
 * chosen for the run decides how a result page points to the next one: by a separate link built in
 * NextLink, or by marks on the pager items.
 */
#include "sample-site/site2_pages.h"

#include <algorithm>

#include "sample-site/page_chrome.h"
#include "sample-site/site1_pages.h"
#include "sample-site/text_join.h"

namespace mv::sample {

namespace {

// Combines the library's typography classes for the variant with a generated class from seed.
// ("h1", "title") gives "MuiTypography-root MuiTypography-h1 " plus Site2Class("title").
std::string Typography(const std::string& variant, const std::string& seed) {
  return "MuiTypography-root MuiTypography-" + variant + " " + Site2Class(seed);
}

// A table row: label cell and value cell; `cell` is the value cell's inner HTML.
std::string Row(const std::string& label, const std::string& cell) {
  // Every row gets the same generated tr, th and td classes. Label and cell are inserted as given,
  // so callers pass ready HTML.
  return "<tr class=\"MuiTableRow-root " + Site2Class("tr") +
         "\"><th class=\"MuiTableCell-root MuiTableCell-head " + Site2Class("th") +
         "\" scope=\"row\">" + label + "</th><td class=\"MuiTableCell-root MuiTableCell-body " +
         Site2Class("td") + "\">" + cell + "</td></tr>";
}

// A labelled paragraph pair: the label paragraph and the value paragraph.
std::string Paragraphs(const std::string& label, const std::string& value) {
  // Used in the shop-information block, where fields are paragraph pairs rather than table rows.
  return "<div class=\"" + Site2Class("pair") + "\"><p class=\"" +
         Typography("subtitle2", "label") + "\">" + label + "</p><p class=\"" +
         Typography("body2", "value") + "\">" + value + "</p></div>";
}

std::string DataJson(const std::string& key, const Prefecture& prefecture, const City& city) {
  // The detail data holds the office code as agencyId, the prefecture's alpha form and the city
  // code. The list page writes its own object with a page number instead.
  return "{\"agencyId\":\"" + key + "\",\"prefecture\":\"" + prefecture.alpha +
         "\",\"cityCode\":\"" + city.code + "\"}";
}

std::string AddressCell(const Office& office) {
  const std::string line = AddressLine(office.address);
  // The postal code sits on its own line. When addressWide is set, only the address line is
  // widened, not the postal code.
  return "〒" + office.address.postal + "<br/>" +
         (office.look2.addressWide ? WidenDigits(line) : line);
}

std::string TelFaxCell(const Office& office) {
  // Both labels are always written, even when a number is empty, with an empty HTML comment
  // between the break and the FAX label.
  return "TEL：" + office.tel + "<br/><!-- -->FAX：" + office.fax;
}

std::string RepresentativeCell(const Office& office) {
  // The office's one separator joins the title, family name and given name.
  const std::string& sep = office.look2.representativeSeparator;
  std::string text = office.repFamily + sep + office.repGiven;
  return office.repTitle.empty() ? text : office.repTitle + sep + text;
}

std::string NotFoundPage(const Office& office, const Prefecture& prefecture, const City& city) {
  // Stands in for a deleted office's detail page: a message and a button back to the city's list,
  // with the same route and data as a live detail page.
  return Site2Top("事業所が見つかりません | Tesska") + "<main class=\"" + Site2Class("main") +
         "\"><div class=\"" + Site2Class("notfound") + "\"><h3 class=\"" + Typography("h3", "h3") +
         "\">お探しの事業所は見つかりませんでした</h3><p class=\"" + Typography("body1", "body") +
         "\">掲載が終了したか、URLが変更された可能性があります。</p><a class=\"MuiButton-root "
         "MuiButton-contained " +
         Site2Class("back") + "\" href=\"/agency/" + prefecture.alpha + "/area/" + city.code +
         "/\">一覧へ戻る</a></div></main>\n" +
         Site2Bottom("/agency/[id]", DataJson(office.code, prefecture, city));
}

// The link from result page `page` of `pages` to the next one in the chosen form; empty when
// the form has none or the page is the last (where the "back" form links page 1 instead).
std::string NextLink(Site2NextLink form, const std::string& origin, const std::string& listPath,
                     int page, int pages) {
  // For page 2 of 3, kText gives listPath + "?page=3" and kRelative gives "./?page=3". kEntity
  // adds a sort key and writes the ampersand as an entity.
  const std::string next = "?page=" + std::to_string(page + 1);
  std::string href;
  switch (form) {
    case Site2NextLink::kText:
    case Site2NextLink::kBackToFirst:
      href = listPath + next;
      break;
    case Site2NextLink::kAbsolute:
      href = origin + listPath + next;
      break;
    case Site2NextLink::kRelative:
      href = "./" + next;
      break;
    case Site2NextLink::kEntity:
      href = listPath + "?sort=addr&amp;page=" + std::to_string(page + 1);
      break;
    case Site2NextLink::kOtherHost:
      href = "https://partner.example" + listPath + next;
      break;
    case Site2NextLink::kRel:
    case Site2NextLink::kPager:
    // These three forms write no separate link: kRel and kPager mark the pager items instead, and
    // kNone gives no pointer at all. They return before the last-page check.
    case Site2NextLink::kNone:
      return {};
  }
  // On the last page, or past it, no next link is written. The exception is kBackToFirst with at
  // least two pages, which links the first page.
  if (page >= pages) {
    if (form != Site2NextLink::kBackToFirst || pages < 2)
      return {};
    href = listPath;
  }
  return "<a class=\"MuiButton-root MuiButton-text " + Site2Class("next") + "\" href=\"" + href +
         "\"><span class=\"MuiButton-label\"><span class=\"" + Site2Class("nextlabel") +
         "\">次へ</span></span></a>";
}

}  // namespace

std::optional<Site2NextLink> Site2NextLinkNamed(const std::string& name) {
  // Two command-line names differ from their enumerators: "amp" selects kEntity and "back" selects
  // kBackToFirst.
  static const std::pair<const char*, Site2NextLink> kForms[] = {
      {"text", Site2NextLink::kText},
      {"rel", Site2NextLink::kRel},
      {"pager", Site2NextLink::kPager},
      {"absolute", Site2NextLink::kAbsolute},
      {"relative", Site2NextLink::kRelative},
      {"amp", Site2NextLink::kEntity},
      {"other-host", Site2NextLink::kOtherHost},
      {"back", Site2NextLink::kBackToFirst},
      {"none", Site2NextLink::kNone},
  };
  for (const auto& [n, form] : kForms) {
    if (name == n)
      return form;
  }
  // Any name not in the table gives no form.
  return std::nullopt;
}

bool Site2NextLinkLeadsOn(Site2NextLink form) {
  // False only for kOtherHost, whose link leaves for another host, and for kNone, which gives no
  // pointer.
  return form != Site2NextLink::kOtherHost && form != Site2NextLink::kNone;
}

std::string Site2HoursText(const Office& office) {
  // With no opening time, the wave still appears between two bare colons: wave "〜" gives ":〜:".
  if (office.openTime.empty())
    return ":" + office.look2.wave + ":";
  return office.openTime + office.look2.wave + office.closeTime;
}

std::string Site2ListPage(const Prefecture& prefecture, const City& city,
                          const std::vector<Office>& offices, int page, Site2NextLink next,
                          const std::string& origin) {
  const int total = static_cast<int>(offices.size());
  // Slices pages like site 1 but with the fixed page size. A page past the end writes no items.
  const int first = std::min(total, (page - 1) * kSite2PageSize);
  const int last = std::min(total, first + kSite2PageSize);
  const std::string place = prefecture.name + city.name;
  // The list path ends in a slash. Page 1 is this path alone, and later pages add ?page=N.
  const std::string listPath = "/agency/" + prefecture.alpha + "/area/" + city.code + "/";
  std::string html = Site2Top(place + "の不動産会社一覧 | Tesska");
  html += "<main class=\"" + Site2Class("main") +
          "\"><nav aria-label=\"breadcrumb\" class=\""
          "MuiBreadcrumbs-root " +
          Site2Class("crumbs") + "\"><ol class=\"MuiBreadcrumbs-ol " + Site2Class("crumbs-ol") +
          "\"><li class=\"MuiBreadcrumbs-li\"><a class=\"MuiLink-root " + Site2Class("crumb") +
          "\" href=\"/\">トップ</a></li><li class=\"MuiBreadcrumbs-li\">"
          "<a class=\"MuiLink-root " +
          Site2Class("crumb") + "\" href=\"/agency/" + prefecture.alpha + "/area/\">" +
          prefecture.name +
          "</a></li><li class=\""
          "MuiBreadcrumbs-li\"><p class=\"" +
          Typography("body2", "crumb-here") + "\">" + city.name + "</p></li></ol></nav>\n";
  html += "<h1 class=\"" + Typography("h1", "h1") + "\">" + place + "の不動産会社</h1>";
  // The count, with the class name split onto the next line as the renderer wraps long tags.
  html += "<div class=\"" + Site2Class("count") +
          "\"><span class=\"MuiTypography-root "
          "MuiTypography-body1\n    " +
          Site2Class("countv") + " css-1whcz1z\">" + WithCommas(total) + "</span><span class=\"" +
          Typography("body2", "countu") + "\">件の事業所が見つかりました</span></div>\n";
  html += "<ul class=\"MuiList-root " + Site2Class("list") + "\">";
  // Each item shows only the linked name and the address line, and the anchor's href starts on a
  // new line inside the tag.
  for (int i = first; i < last; ++i) {
    const Office& o = offices[static_cast<std::size_t>(i)];
    html += "<li class=\"MuiListItem-root " + Site2Class("li") + "\"><div class=\"" +
            Site2Class("card") + "\"><h3 class=\"" + Typography("h3", "name") +
            "\"><a class=\"MuiTypography-root MuiLink-root " + Site2Class("namelink") +
            "\"\n      href=\"/agency/" + o.code + "\">" + WrittenName(o.name) +
            "</a></h3><p class=\"" + Typography("body2", "addr") + "\">" + AddressLine(o.address) +
            "</p></div></li>\n";
  }
  html += "</ul>";
  // Rounds up, so one more office than a full page makes a second page.
  const int pages = (total + kSite2PageSize - 1) / kSite2PageSize;
  html += "<nav class=\"MuiPagination-root " + Site2Class("pager") +
          "\"><ul class=\""
          "MuiPagination-ul\">";
  for (int p = 1; p <= pages; ++p) {
    // The pager's own marks, in the forms that use them: rel="next" on the next page's item,
    // aria-current on the current one.
    std::string marks;
    // kRel puts rel="next" on the item for page+1, so the last page has no marked item. kPager
    // marks the current page with aria-current.
    if (next == Site2NextLink::kRel && p == page + 1)
      marks = " rel=\"next\"";
    if (next == Site2NextLink::kPager && p == page)
      marks = " aria-current=\"true\"";
    html += "<li><a class=\"MuiPaginationItem-root " + Site2Class("pageitem") + "\"" + marks +
            " href=\"" + listPath + (p > 1 ? "?page=" + std::to_string(p) : std::string()) + "\">" +
            std::to_string(p) + "</a></li>";
  }
  // The closing count shows first+1〜last out of total, and 0〜0 when nothing was found.
  html += "</ul>" + NextLink(next, origin, listPath, page, pages) + "</nav><div class=\"" +
          Site2Class("count2") +
          "\"><span class=\""
          "MuiTypography-root css-1whcz1z\">" +
          WithCommas(total) + "</span>件中 " + std::to_string(total > 0 ? first + 1 : 0) + "〜" +
          std::to_string(last) + "件を表示</div></main>\n";
  // The list data carries the page number alongside the prefecture and city.
  html += Site2Bottom("/agency/[prefecture]/area/[city]",
                      "{\"prefecture\":\"" + prefecture.alpha + "\",\"cityCode\":\"" + city.code +
                          "\",\"page\":" + std::to_string(page) + "}");
  return html;
}

std::string Site2DetailPage(const Prefecture& prefecture, const City& city, const Office& office,
                            const std::vector<Office>& neighbours) {
  // A deleted office is checked first and gets only the not-found page.
  if (office.look2.deleted)
    return NotFoundPage(office, prefecture, city);
  const Site2Look& look = office.look2;
  const std::string written = WrittenName(office.name);
  std::string html = Site2Top(written + " | " + city.name + "の不動産会社 | Tesska");
  html += "<main class=\"" + Site2Class("main") +
          "\"><nav aria-label=\"breadcrumb\" class=\""
          "MuiBreadcrumbs-root " +
          Site2Class("crumbs") +
          "\"><ol class=\"MuiBreadcrumbs-ol\">"
          "<li class=\"MuiBreadcrumbs-li\"><a class=\"MuiLink-root " +
          Site2Class("crumb") +
          "\" href=\"/\">トップ</a></li><li class=\"MuiBreadcrumbs-li\"><a class=\"MuiLink-root " +
          Site2Class("crumb") + "\" href=\"/agency/" + prefecture.alpha + "/area/" + city.code +
          "/\">" + city.name + "</a></li></ol></nav>\n";
  html += "<h1 class=\"" + Typography("h1", "title") + "\">" + written + "</h1>\n";
  if (!office.intro.empty()) {
    // The introduction keeps the line breaks the office typed.
    html += "<div class=\"css-164r41r\">" + JoinWith(office.intro, "\n") + "</div>\n";
  }
  html += "<div class=\"" + Site2Class("services") + "\">";
  for (const std::string& service : office.services)
    html += "<div class=\"css-xjclry\">" + service + "</div>";
  // emptyServiceDiv adds one empty item after all the services, even when there are none.
  if (look.emptyServiceDiv)
    html += "<div class=\"css-xjclry\"></div>";
  html += "</div>\n";
  if (!office.homepage.empty()) {
    std::string href = office.homepage;
    if (look.homepageNoScheme)
      href = href.substr(href.find("//"));
    html += "<a class=\"MuiButton-root MuiButton-outlined " + Site2Class("hp") + "\" href=\"" +
            href +
            "\" target=\"_blank\" rel=\"noopener noreferrer\"><img src=\""
            "/static/icons/home.svg\" alt=\"\" width=\"16\" height=\"16\"/>ホームページ</a>\n";
  }
  std::string rows;
  rows += Row("商号", written);
  rows += Row("住所", AddressCell(office));
  rows += Row("電話 / FAX", TelFaxCell(office));
  rows += Row("代表者", RepresentativeCell(office));
  rows += Row("免許番号", office.licence);
  // The first two associations are read by position, so each office needs at least two entries,
  // and a third when fairTradeRow is set.
  rows += Row("所属団体名", office.associations[0]);
  rows += Row("保証協会", office.associations[1]);
  if (look.fairTradeRow) {
    rows += Row("公正取引協議会", "<a class=\"MuiLink-root " + Site2Class("council") +
                                      "\" href=\"https://council.example/\" target=\"_blank\">" +
                                      office.associations[2] + "</a>");
  }
  // The office's own separator joins its property types.
  rows += Row("主な取り扱い物件", JoinWith(office.propertyTypes, look.propertySeparator));
  html += "<h2 class=\"" + Typography("h2", "h2") +
          "\">会社概要</h2><table class=\""
          "MuiTable-root " +
          Site2Class("table") + "\"><tbody class=\"MuiTableBody-root\">" + rows +
          "</tbody></table>\n";
  html += "<h2 class=\"" + Typography("h2", "h2") + "\">店舗情報</h2>";
  // hoursNbsp and holidaysNbsp each append one &nbsp; to their value.
  html += Paragraphs("営業時間", Site2HoursText(office) + (look.hoursNbsp ? "&nbsp;" : ""));
  html +=
      Paragraphs("定休日", JoinWith(office.holidays, "・") + (look.holidaysNbsp ? "&nbsp;" : ""));
  // Access lines are joined by <br/>, with a newline before and after the pair.
  html += "\n" + Paragraphs("アクセス", JoinWith(office.access, "<br/>")) + "\n";
  html += "<iframe class=\"" + Site2Class("map") + "\" src=\"/maps/embed?agency=" + office.code +
          "\" title=\"地図\" loading=\"lazy\"></iframe>\n";
  // The neighbour table shows up to 5 other offices, skipping the office's own code, with two rows
  // each: a linked name and a postal address.
  if (look.neighbourTable) {
    // Nearby offices, laid out with the same table rows as the office's own.
    std::string near;
    int shown = 0;
    for (const Office& other : neighbours) {
      if (other.code == office.code || shown == 5)
        continue;
      near += Row("商号", "<a class=\"MuiLink-root " + Site2Class("near") + "\" href=\"/agency/" +
                              other.code + "\">" + WrittenName(other.name) + "</a>");
      near += Row("住所", "〒" + other.address.postal + "<br/>" + AddressLine(other.address));
      ++shown;
    }
    html += "<h2 class=\"" + Typography("h2", "h2") +
            "\">近隣の事業所</h2><table class=\""
            "MuiTable-root " +
            Site2Class("table") + "\"><tbody class=\"MuiTableBody-root\">" + near +
            "</tbody></table>\n";
  }
  html += "</main>\n";
  // Uses the same route and data as the not-found page for this office.
  html += Site2Bottom("/agency/[id]", DataJson(office.code, prefecture, city));
  return html;
}

}  // namespace mv::sample
