/*
 * Renders the two pages from which a site's city table is rebuilt. Both walk the catalog's cities
 * of one prefecture for the site in question. For each city they write its code as a checkbox
 * value next to its name and its OfficeCount for that site. Site 1's dialog is a bare fragment
 * with CR LF lines; site 2's page is wrapped in Site2Top and Site2Bottom.
 */
#include "sample-site/rebuild_pages.h"

#include "sample-site/office_generator.h"
#include "sample-site/page_chrome.h"

namespace mv::sample {

std::string Site1CityDialogPage(const CityCatalog& catalog, int prefecture) {
  // A dialog fragment loaded into the search form: every city of the prefecture, each a
  // checkbox with the number of offices.
  std::string html;
  auto line = [&](const std::string& text) {
    html += text;
    html += kSite1Eol;
  };
  line("<div class=\"modal-dialog modal-lg\" role=\"document\">");
  line("<div class=\"modal-content\">");
  line("<div class=\"modal-header\">");
  line("<h5 class=\"modal-title\">市区町村を選択</h5>");
  line(
      "<button type=\"button\" class=\"btn-close\" data-bs-dismiss=\"modal\" "
      "aria-label=\"閉じる\"></button>");
  line("</div>");
  line("<div class=\"modal-body\">");
  line("<p class=\"city-group-title\">市区町村</p>");
  line("<dl class=\"city-list\">");
  // Each city gets two lines: the checkbox line with code, name and count, such as "千代田区(12)",
  // then an empty kana line. A prefecture with no cities yields the dialog with an empty list.
  for (const City& city : catalog.CitiesOf(Site::kSite1, prefecture)) {
    line("<dt><label><input type=\"checkbox\" name=\"m_adr[]\" value=\"" + city.code + "\"/>" +
         city.name + "(" + std::to_string(OfficeCount(Site::kSite1, city)) + ")</label></dt>");
    line("<dd class=\"city-kana\"></dd>");
  }
  line("</dl>");
  line("</div>");
  line("<div class=\"modal-footer\">");
  line("<button type=\"button\" class=\"btn btn-primary js-apply-city\">この条件で探す</button>");
  line("</div>");
  line("</div>");
  line("</div>");
  return html;
}

std::string Site2AreaPage(const CityCatalog& catalog, const Prefecture& prefecture) {
  // The area page is rendered with one element per line, so the city entries read line by line.
  std::string html = Site2Top(prefecture.name + "の不動産会社を探す | Tesska");
  html += "<main class=\"" + Site2Class("main") + "\">\n";
  html += "<h1 class=\"MuiTypography-root MuiTypography-h1 " + Site2Class("h1") + "\">" +
          prefecture.name + "の市区町村から探す</h1>\n";
  html += "<form action=\"/agency/search\" method=\"get\" class=\"" + Site2Class("form") + "\">\n";
  html += "<ul class=\"MuiList-root " + Site2Class("cities") + "\">\n";
  // Each city spans eight lines here. The checkbox value and the name with its count each stand on
  // a line of their own.
  for (const City& city : catalog.CitiesOf(Site::kSite2, prefecture.code)) {
    html += "<li class=\"MuiListItem-root " + Site2Class("city") + "\">\n";
    html += "<label class=\"MuiFormControlLabel-root " + Site2Class("label") + "\">\n";
    html += "<span class=\"MuiCheckbox-root " + Site2Class("check") + "\">\n";
    html += "<input class=\"PrivateSwitchBase-input " + Site2Class("input") +
            "\" type=\"checkbox\" name=\"p_shozaichi_cd\" value=\"" + city.code + "\"/>\n";
    html += "</span>\n";
    html += "<span class=\"MuiTypography-root MuiFormControlLabel-label " + Site2Class("text") +
            "\">" + city.name + "(" + std::to_string(OfficeCount(Site::kSite2, city)) +
            ")</span>\n";
    html += "</label>\n";
    html += "</li>\n";
  }
  html += "</ul>\n";
  html += "<button class=\"MuiButton-root MuiButton-contained " + Site2Class("submit") +
          "\" type=\"submit\">この条件で探す</button>\n";
  html += "</form>\n</main>\n";
  // The prefecture's alpha is written unescaped into the page data.
  html += Site2Bottom("/agency/[prefecture]/area", "{\"prefecture\":\"" + prefecture.alpha + "\"}");
  return html;
}

}  // namespace mv::sample
