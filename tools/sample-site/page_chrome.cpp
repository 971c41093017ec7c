/*
 * Builds the shared page frame of the two sites as strings. Site 1 pieces are joined line by line
 * with kSite1Eol, so Site1Head, Site1Header and Site1Footer concatenate into one document with CR
 * LF line ends. Site 2 pieces are single-line markup, broken only after the header bar and at the
 * end. The two style sheets and site 1's scripts are built once into function-local statics and
 * reused on every page. Site2Class derives class names from a hash of a seed text, so the same
 * seed gives the same name on every page and in every run. The error pages put one heading inside
 * these frames.
 */
#include "sample-site/page_chrome.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace mv::sample {

namespace {

// Every line is ended with CR LF, the last one included, so joined pieces can be concatenated
// without adding a separator.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += kSite1Eol;
  }
  return out;
}

// Site 1's style sheet: a utility framework of a few hundred rules, as portals ship them inline.
const std::string& Site1StyleSheet() {
  // The lambda runs once, on the first call, and its string is kept for the process; later calls
  // return the same string. It holds 294 spacing rules (6 properties × sizes 0 to 48), 24 colour
  // rules, 12 column rules and two layout rules, each on its own line.
  static const std::string css = [] {
    std::vector<std::string> lines = {"<style>"};
    const char* const props[] = {"margin",        "padding",     "margin-top",
                                 "margin-bottom", "padding-top", "padding-bottom"};
    const char* const names[] = {"m", "p", "mt", "mb", "pt", "pb"};
    for (int p = 0; p < 6; ++p) {
      for (int size = 0; size <= 48; ++size) {
        char rule[128];
        // Example: p 2 and size 16 give ".u-mt-16 { margin-top: 16px !important; }".
        std::snprintf(rule, sizeof rule, ".u-%s-%d { %s: %dpx !important; }", names[p], size,
                      props[p], size);
        lines.push_back(rule);
      }
    }
    const char* const colours[] = {"primary", "secondary", "success", "info",
                                   "warning", "danger",    "light",   "dark"};
    const char* const values[] = {"#0d6efd", "#6c757d", "#198754", "#0dcaf0",
                                  "#ffc107", "#dc3545", "#f8f9fa", "#212529"};
    for (int c = 0; c < 8; ++c) {
      for (const char* part : {"bg", "border", "color"}) {
        char rule[160];
        // Only the part "bg" is written as the property background-color; "border" and "color" are
        // written as property names as they stand.
        std::snprintf(rule, sizeof rule, ".u-%s-%s { %s: %s; transition: %s .15s ease-in-out; }",
                      part, colours[c],
                      part[0] == 'b' && part[1] == 'g' ? "background-color" : part, values[c],
                      part);
        lines.push_back(rule);
      }
    }
    for (int col = 1; col <= 12; ++col) {
      char rule[160];
      // A width is col twelfths of 100, written with six decimals: col 3 gives 25.000000% and col
      // 1 gives 8.333333%.
      std::snprintf(rule, sizeof rule,
                    ".col-%d { flex: 0 0 auto; width: %.6f%%; } .col-md-%d { width: %.6f%%; }", col,
                    col * 100.0 / 12, col, col * 100.0 / 12);
      lines.push_back(rule);
    }
    lines.push_back(".search-result-head { display: flex; align-items: baseline; gap: .5rem; }");
    lines.push_back(
        ".detail-table p { margin: 0; padding: .5rem 0; border-bottom: 1px solid "
        "#dee2e6; }");
    lines.push_back("</style>");
    return Join(lines);
  }();
  return css;
}

const std::string& Site1Scripts() {
  static const std::string js = Join({
      "<script src=\"/static/js/vendor.bundle.js\" defer></script>",
      "<script>",
      "  window.dataLayer = window.dataLayer || [];",
      "  function openSite(url) {",
      "    var w = window.open(url, '_blank', 'noopener');",
      "    if (w) { w.opener = null; }",
      "  }",
      "  document.addEventListener('DOMContentLoaded', function () {",
      "    var buttons = document.querySelectorAll('.js-favorite');",
      "    for (var i = 0; i < buttons.length; i++) {",
      "      buttons[i].addEventListener('click', function (e) {",
      "        e.preventDefault();",
      "        this.classList.toggle('is-active');",
      "      });",
      "    }",
      "  });",
      "</script>",
  });
  return js;
}

// A 64-bit hash in the FNV-1a scheme: each byte is xored in, then the value is multiplied by the
// prime. The result depends only on the bytes, so class names stay the same across runs.
std::uint64_t Hash(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

const std::string& Site2StyleSheet() {
  // Built once like site 1's sheet, but with no line breaks. It holds a global block, then 160
  // rules whose classes come from Site2Class("rule0") to Site2Class("rule159").
  static const std::string css = [] {
    std::string out =
        "<style data-emotion=\"css-global\">html{-webkit-font-smoothing:antialiased;"
        "box-sizing:border-box;}body{margin:0;color:rgba(0,0,0,0.87);font-family:"
        "\"Noto Sans JP\",sans-serif;font-weight:400;font-size:1rem;line-height:1.5;}"
        "</style><style data-emotion=\"css\">";
    for (int i = 0; i < 160; ++i) {
      const std::string cls = Site2Class("rule" + std::to_string(i));
      char rule[256];
      // Values cycle with i. For i = 10 the rule gets padding 10px 6px, display block, font-size
      // 0.8750rem, line-height 1.200 and alpha 0.60.
      std::snprintf(rule, sizeof rule,
                    ".%s{margin:0;padding:%dpx %dpx;display:%s;font-size:%.4frem;line-height:%.3f;"
                    "color:rgba(0, 0, 0, 0.%02d);}",
                    cls.c_str(), i % 24, (i * 7) % 32, i % 3 == 0 ? "flex" : "block",
                    0.75 + (i % 9) * 0.125, 1.2 + (i % 5) * 0.1, 50 + i % 40);
      out += rule;
    }
    out += "</style>";
    return out;
  }();
  return css;
}

}  // namespace

// The style sheet carries its own CR LF endings, so the result ends with the body line's CR LF and
// the header can follow it directly.
std::string Site1Head(const std::string& title, const std::string& bodyClass) {
  return Join({
             "<!DOCTYPE html>",
             "<html lang=\"ja\">",
             "<head>",
             "<meta charset=\"UTF-8\">",
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
             "<title>" + title + "</title>",
             "<meta name=\"description\" content=\"Miravel 不動産会社検索：全国の不動産会社を"
             "エリアから探せます。\">",
             "<link rel=\"stylesheet\" href=\"/static/css/app.css\">",
         }) +
         Site1StyleSheet() + Join({"</head>", "<body class=\"" + bodyClass + "\">"});
}

std::string Site1Header(const CityCatalog& catalog) {
  std::vector<std::string> lines = {
      "<header class=\"site-header\">",
      "<nav class=\"navbar navbar-expand-lg navbar-light bg-white\">",
      "<div class=\"container\">",
      "<a class=\"navbar-brand\" href=\"/\">Miravel 不動産会社検索</a>",
      "<ul class=\"navbar-nav me-auto\">",
      "<li class=\"nav-item\"><a class=\"nav-link\" href=\"/search/\">会社を探す</a></li>",
      "<li class=\"nav-item\"><a class=\"nav-link\" href=\"/guide/\">ご利用ガイド</a></li>",
      "<li class=\"nav-item\"><a class=\"nav-link\" href=\"/faq/\">よくある質問</a></li>",
      "</ul>",
      "</div>",
      "</nav>",
      "<div class=\"area-menu\">",
      "<ul class=\"area-menu-list\">",
  };
  // One menu entry per prefecture, in the order the catalog returns them.
  for (const Prefecture& p : catalog.Prefectures()) {
    char pp[16];
    // Precision 2 on an integer pads it with zeros to two digits: code 5 gives "05", so each link
    // ends in a two-digit prefecture code.
    std::snprintf(pp, sizeof pp, "%2.2d", p.code);
    lines.push_back("<li><a href=\"/search/velkan/agent/area/" + std::string(pp) + "\">" + p.name +
                    "</a></li>");
  }
  lines.insert(lines.end(), {"</ul>", "</div>", "</header>"});
  return Join(lines);
}

std::string Site1Footer() {
  return Join({
             "<footer class=\"site-footer u-bg-dark\">",
             "<div class=\"container\">",
             "<ul class=\"footer-links\">",
             "<li><a href=\"/company/\">運営会社</a></li>",
             "<li><a href=\"/terms/\">利用規約</a></li>",
             "<li><a href=\"/privacy/\">個人情報の取り扱い</a></li>",
             "<li><a href=\"/contact/\">お問い合わせ</a></li>",
             "<li><a href=\"/sitemap/\">サイトマップ</a></li>",
             "</ul>",
             "<p class=\"copyright\">&copy; Miravel sample directory</p>",
             "</div>",
             "</footer>",
         }) +
         Site1Scripts() + Join({"</body>", "</html>"});
}

// Takes six base-36 digits from the hash, least significant first, so only the low part of the
// hash is used. Example: if h % 36 is 10, the first character after "css-" is 'a'.
std::string Site2Class(const std::string& seed) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::uint64_t h = Hash(seed);
  std::string cls = "css-";
  for (int i = 0; i < 6; ++i) {
    cls += kDigits[h % 36];
    h /= 36;
  }
  return cls;
}

// The header uses Site2Class with fixed seeds, so its class names are the same on every site 2
// page. The single "\n" at the end puts the main element that follows on a new line.
std::string Site2Top(const std::string& title) {
  const std::string header =
      "<header class=\"MuiPaper-root MuiAppBar-root MuiAppBar-positionStatic " +
      Site2Class("appbar") + "\"><div class=\"MuiToolbar-root MuiToolbar-regular " +
      Site2Class("toolbar") + "\"><a class=\"MuiTypography-root MuiLink-root " +
      Site2Class("brand") + "\" href=\"/\">Tesska 不動産会社検索</a><nav class=\"" +
      Site2Class("nav") + "\"><a class=\"MuiButton-root MuiButton-text " + Site2Class("navbtn") +
      "\" href=\"/agency/\">事業所を探す</a><a class=\"MuiButton-root MuiButton-text " +
      Site2Class("navbtn") +
      "\" href=\"/column/\">コラム</a><a class=\"MuiButton-root "
      "MuiButton-text " +
      Site2Class("navbtn") +
      "\" href=\"/help/\">ヘルプ</a></nav></div>"
      "</header>";
  return "<!DOCTYPE html><html lang=\"ja\"><head><meta charSet=\"utf-8\"/><meta name=\"viewport\""
         " content=\"width=device-width, initial-scale=1\"/><title>" +
         title +
         "</title><meta name=\"next-head-count\" content=\"3\"/><link rel=\"preload\" href=\""
         "/_next/static/css/app.css\" as=\"style\"/>" +
         Site2StyleSheet() + "</head><body><div id=\"__next\"><div class=\"" + Site2Class("root") +
         "\">" + header + "\n";
}

// dataJson is placed unescaped as the value of pageProps, and pagePath unescaped inside a JSON
// string. For the script to parse, dataJson must itself be valid JSON and pagePath must need no
// escaping.
std::string Site2Bottom(const std::string& pagePath, const std::string& dataJson) {
  return "<footer class=\"" + Site2Class("footer") +
         "\"><p class=\"MuiTypography-root "
         "MuiTypography-caption " +
         Site2Class("copy") +
         "\">© Tesska sample directory</p>"
         "</footer></div></div><script id=\"__NEXT_DATA__\" type=\"application/json\">"
         "{\"props\":{\"pageProps\":" +
         dataJson + "},\"page\":\"" + pagePath +
         "\",\"buildId\":\"sample-build\",\"isFallback\":false}</script>"
         "<script src=\"/_next/static/chunks/main.js\" defer=\"\"></script></body></html>\n";
}

// Any status other than 404 and 405 gets the busy text. The status number also begins the title.
std::string Site1ErrorPage(int status, const CityCatalog& catalog) {
  const std::string text = status == 404 ? "お探しのページは見つかりませんでした。"
                           : status == 405 ? "このページには送信できません。"
                                           : "ただいまアクセスが集中しています。";
  return Site1Head(std::to_string(status) + " | Miravel 不動産会社検索", "error-page") +
         Site1Header(catalog) +
         Join({"<main class=\"container\">", "<h1 class=\"page-title\">" + text + "</h1>",
               "</main>"}) +
         Site1Footer();
}

// Example: status 404 gives the heading "404 ページが見つかりません" and the page data {"statusCode":404}.
// Every other status except 405 falls to the server error text.
std::string Site2ErrorPage(int status) {
  const std::string text = status == 404   ? "ページが見つかりません"
                           : status == 405 ? "許可されていないメソッドです"
                                           : "サーバーエラー";
  return Site2Top(std::to_string(status) + " | Tesska") + "<main class=\"" + Site2Class("main") +
         "\"><h1 class=\"MuiTypography-root MuiTypography-h1 " + Site2Class("h1") + "\">" +
         std::to_string(status) + " " + text + "</h1></main>\n" +
         Site2Bottom("/_error", "{\"statusCode\":" + std::to_string(status) + "}");
}

}  // namespace mv::sample
