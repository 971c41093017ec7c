// Reading site-2 list pages (hit count, office keys) and detail pages (the office record).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "officefile/office_record.h"
#include "sites/site2/page_tokens.h"
#include "sites/site2/site2_detail_parser.h"
#include "sites/site2/site2_list_page.h"
#include "text/sjis_text.h"

namespace mv {
namespace {

// The tokens of a page given as UTF-8 lines.
PageTokens TokensOf(const std::vector<std::string>& utf8Lines) {
  // Runs the site-2 list and detail parsers over token lists built from UTF-8 lines joined with LF
  // through MakePageTokens. Site2HitCount and Site2OfficeKeys read list pages, and
  // ParseSite2OfficeTokens walks a detail page's tokens once to fill an OfficeRecord whose code
  // and detail URL are the key and URL passed in. Site2DetailUrl builds such a URL from a base and
  // a key. Each walk takes an optional stop flag that ends it after the current token, keeping
  // what was already read.
  std::string page;
  for (const std::string& line : utf8Lines)
    page += line + "\n";
  return MakePageTokens(PageBuffer(page));
}

// --- list page --------------------------------------------------------------------------------

TEST(Site2HitCount, ReadsTheLastCountSpanFollowedByATag) {
  // The count span is a span token whose class holds "css-1whcz1z", and the count is read from the
  // token that follows it.
  const std::string span = "<span class=\"MuiTypography css-1whcz1z\">";
  struct Case {
    const char* what;
    std::vector<std::string> page;
    int want;
  };
  // Trace: "1,234</span" is the token after the span, its text before the "<" is "1,234", and that
  // gives 1234. A blank or a unit before the tag, empty text, or a value too large gives 0. The
  // last span that yields a count wins, and a span whose next token has no tag leaves the earlier
  // count in place.
  const Case cases[] = {
      {"digits with thousands separators", {span + "1,234</span>"}, 1234},
      {"blank before the tag", {span + "1,234 </span>"}, 0},
      {"unit before the tag", {span + "1,234件</span>"}, 0},
      {"blanks around the token are trimmed", {"<div>", "  " + span, "  37</span>  "}, 37},
      {"the second of two spans wins", {span + "5</span>", span + "7</span>"}, 7},
      {"a span whose next token has no tag sets nothing", {span + "5</span>", span + "7>"}, 5},
      {"zero", {span + "0</span>"}, 0},
      {"no count span", {"<div class=\"css-1whcz1z\">9</div>", "<span>9</span>"}, 0},
      {"count span as the last token", {"<p>x</p>", "<span class=\"css-1whcz1z\""}, 0},
      {"too large for a count", {span + "99,999,999,999</span>"}, 0},
      {"empty text before the tag", {span + "</span>"}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Site2HitCount(TokensOf(c.page).tokens), c.want) << c.what;
  }
}

TEST(Site2HitCount, StopsWalkingWhenTheJobIsStopped) {
  const PageTokens page =
      TokensOf({"<span class=\"css-1whcz1z\">5</span>", "<span class=\"css-1whcz1z\">7</span>"});
  std::atomic<bool> stop{true};
  // The flag is already set, so the first span is read and the walk ends before the second.
  EXPECT_EQ(Site2HitCount(page.tokens, &stop), 5);
}

TEST(Site2OfficeKeys, TakesTheAddressAfterAgencyFromLinksInHeadings) {
  struct Case {
    const char* what;
    std::vector<std::string> page;
    std::vector<std::string> want;
  };
  // The key comes from the token after an h3 heading token: the text after "/agency/" to the end
  // of the token, with double quotes dropped, so "ABC" class="n" gives "ABC class=n". Every
  // further "/agency/", of any case, is removed as well, so "/agency/A/Agency/B" gives "AB".
  const Case cases[] = {
      {"plain link", {"<h3 class=\"t\"><a href=\"/agency/ABC\">名前</a></h3>"}, {"ABC"}},
      {"trailing slash stays", {"<h3><a href=\"/agency/ABC/\">x</a></h3>"}, {"ABC/"}},
      {"further attributes stay without their quotes",
       {"<h3><a href=\"/agency/ABC\" class=\"n\">x</a></h3>"},
       {"ABC class=n"}},
      {"absolute link", {"<h3><a href=\"https://s.example/agency/X9\">x</a></h3>"}, {"X9"}},
      {"every later /agency/ goes too, in any case",
       {"<h3><a href=\"/agency/A/Agency/B\">x</a></h3>"},
       {"AB"}},
      {"a key in kanji", {"<h3><a href=\"/agency/東京9\">x</a></h3>"}, {"東京9"}},
      {"links in page order",
       {"<h3><a href=\"/agency/A1\">a</a></h3><p>-</p>", "<h3><a href=\"/agency/A2\">b</a></h3>"},
       {"A1", "A2"}},
      {"link without /agency/ is skipped", {"<h3><a href=\"/office/ABC\">x</a></h3>"}, {}},
      {"link outside a heading is skipped", {"<h2><a href=\"/agency/ABC\">x</a></h2>"}, {}},
      {"heading as the last token", {"<p>x</p>", "<h3 class=\"t\""}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const SjisText& key : Site2OfficeKeys(TokensOf(c.page).tokens))
      got.push_back(SjisToUtf8(key));
    EXPECT_EQ(got, c.want) << c.what;
  }
}

// --- detail page ------------------------------------------------------------------------------

const char* const kKey = "K100";
const char* const kUrl = "http://s2.example/agency/K100/";

// The record of a detail page given as UTF-8 lines, with its columns back in UTF-8.
struct Parsed {
  OfficeRecord rec;
  // Columns are read back in UTF-8 so that failures print readable text.
  std::string operator[](int c) const { return SjisToUtf8(rec[c]); }
};

Parsed Parse(const std::vector<std::string>& page, const std::atomic<bool>* stop = nullptr) {
  return {ParseSite2OfficeTokens(TokensOf(page).tokens, kKey, kUrl, stop)};
}

// A table row as the site writes it: label cell, value cell, row end.
std::string Row(const std::string& label, const std::string& cell) {
  // The label is the text of the th token and the value the td contents up to the row end.
  return "<tr><th class=\"h\">" + label + "</th><td class=\"v\">" + cell + "</td></tr>";
}
std::string Para(const std::string& label, const std::string& value) {
  return "<p class=\"MuiTypography-root MuiTypography-body2\">" + label +
         "</p><p class=\"MuiTypography-root\">" + value + "</p>";
}
// Appended after fields near the end of a page, since a row with too few tokens after it is
// skipped.
const std::string kTail = "<div class=\"foot\"><span>end</span></div>";

TEST(ParseSite2OfficeTokens, ReadsTheLabelledTableRows) {
  struct Case {
    const char* what;
    std::string row;
    int column;
    std::string want;
  };
  // Labels match whole. The address is split at <br/> into the postal code, kept as written, and
  // the address, made half-width with "&nbsp;" and leading full-width blanks removed. Phone and
  // fax follow "TEL：" and "FAX：", and the representative loses only its outer ASCII blanks.
  const Case cases[] = {
      {"company name normalised", Row("商号", "(株)テスト不動産"), kColCompanyName,
       "株式会社テスト不動産"},
      {"postal code", Row("住所", "〒102－0072<br/>東京都千代田区飯田橋１－２－３　ビル<br/>"),
       kColPostalCode, "〒102－0072"},
      {"address made half-width",
       Row("住所", "〒102－0072<br/>東京都千代田区飯田橋１－２－３　ビル<br/>"), kColAddress,
       "東京都千代田区飯田橋1-2-3 ビル"},
      {"address with &nbsp; and a full-width space in front",
       Row("住所", "〒100-0001&nbsp;<br/>　東京都&nbsp;千代田区<br/>"), kColAddress,
       "東京都 千代田区"},
      {"address read as a quoted string has no tag and leaves the address empty",
       Row("住所", "〒100-0001<br/>\"東京都千代田区\""), kColAddress, ""},
      {"...but still sets the postal code", Row("住所", "〒100-0001<br/>\"東京都千代田区\""),
       kColPostalCode, "〒100-0001"},
      {"telephone", Row("電話 / FAX", "TEL：03-1234-5678<br/><span>FAX：03-1234-5679</span>"),
       kColTel, "03-1234-5678"},
      {"fax", Row("電話 / FAX", "TEL：03-1234-5678<br/><span>FAX：03-1234-5679</span>"), kColFax,
       "03-1234-5679"},
      {"representative", Row("代表者", " 山田　太郎 "), kColRepresentative, "山田　太郎"},
      {"licence", Row("免許番号", "東京都知事(3)第12345号"), kColLicence, "東京都知事(3)第12345号"},
      {"property types", Row("主な取り扱い物件", "マンション、戸建"), kColPropertyTypes,
       "マンション、戸建"},
      {"label must match exactly", Row("代表者名", "山田"), kColRepresentative, ""},
      {"row too close to the end of the page is skipped", "<th>代表者</th><td>山田</td>",
       kColRepresentative, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse({c.row})[c.column], c.want) << c.what;
  }
}

TEST(ParseSite2OfficeTokens, JoinsTheAssociationRows) {
  const auto fairTrade = [](const std::string& name) {
    // The fair-trade row's value is a link, and only the link's text is taken.
    return Row("公正取引協議会", "<a href=\"https://council.example/\">" + name + "</a>");
  };
  struct Case {
    const char* what;
    std::vector<std::string> page;
    std::string want;
  };
  // An association row replaces anything gathered before it, while guarantee and fair-trade rows
  // append with "、", and blank values are skipped.
  const Case cases[] = {
      {"three rows",
       {Row("所属団体名", "A"), Row("保証協会", "B"), fairTrade("C"), kTail},
       "A、B、C"},
      {"empty guarantee row",
       {Row("所属団体名", "A"), Row("保証協会", " "), fairTrade("C"), kTail},
       "A、C"},
      {"no association row", {Row("保証協会", "B"), fairTrade("C"), kTail}, "B、C"},
      {"an association row replaces what came before",
       {Row("保証協会", "B"), Row("所属団体名", "A"), kTail},
       "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.page)[kColAssociations], c.want) << c.what;
  }
}

TEST(ParseSite2OfficeTokens, ReadsTheLabelledParagraphs) {
  struct Case {
    const char* what;
    std::string para;
    int column;
    std::string want;
  };
  // A label paragraph needs the "MuiTypography-root" class. In the hours a "?" becomes "～",
  // including the one MakePageTokens puts in place of an unmappable dash; a trailing "&nbsp;"
  // goes, and ":?:" with no times gives nothing. The hours label must match whole, but the
  // holidays label only has to contain 定休日. Access joins its text up to "</p" with blanks in place
  // of <br/>.
  const Case cases[] = {
      {"hours with a question mark", Para("営業時間", "9:00?18:00"), kColBusinessHours,
       "9:00～18:00"},
      {"hours with a dash that has no Shift-JIS form", Para("営業時間", "9:00⁓18:00&nbsp;"),
       kColBusinessHours, "9:00～18:00"},
      {"hours without times", Para("営業時間", ":?:"), kColBusinessHours, ""},
      {"hours label must match exactly", Para("営業時間（平日）", "9:00?18:00"), kColBusinessHours,
       ""},
      {"holidays", Para("定休日", "水曜日&nbsp;"), kColHolidays, "水曜日"},
      {"holidays label contains the word", Para("定休日・休業日", "年末年始"), kColHolidays,
       "年末年始"},
      {"access over two lines",
       "<p class=\"MuiTypography-root\">アクセス</p>JR線 飯田橋駅<br/>徒歩5分</p>", kColAccess,
       "JR線 飯田橋駅 徒歩5分"},
      {"access with one line", "<p class=\"MuiTypography-root\">アクセス</p><p>徒歩5分</p>",
       kColAccess, "徒歩5分"},
      {"paragraph without the typography class",
       "<p class=\"x\">定休日</p><p class=\"x\">水曜日</p>", kColHolidays, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse({c.para, kTail})[c.column], c.want) << c.what;
  }
}

TEST(ParseSite2OfficeTokens, ReadsTheBlocksAndTheHomepageLink) {
  // The later introduction div replaces the earlier one and is trimmed; service divs are joined
  // with "、" and blank ones skipped. The homepage is the quoted http address of a link whose
  // second following token is the ホームページ label.
  const Parsed p = Parse({
      "<div class=\"css-164r41r\">最初の紹介</div>",
      "<div class=\"css-164r41r\">  地域密着の会社です。 </div>",
      "<div class=\"css-xjclry\">売買仲介</div>",
      "<div class=\"css-xjclry\">  </div>",
      "<div class=\"css-xjclry\">賃貸管理</div>",
      "<a href=\"https://www.test-fudosan.example/\" "
      "target=\"_blank\"><span>ホームページ</span></a>",
      kTail,
  });
  EXPECT_EQ(p[kColIntroduction], "地域密着の会社です。");
  EXPECT_EQ(p[kColServices], "売買仲介、賃貸管理");
  EXPECT_EQ(p[kColHomepage], "https://www.test-fudosan.example/");

  struct Case {
    const char* what;
    std::string link;
    std::string want;
  };
  // Each link fails one condition: no "http", no closing quote, or the label in the very next
  // token rather than the second.
  const Case links[] = {
      {"link without http", "<a href=\"/out?u=x\"><span>ホームページ</span></a>", ""},
      {"http without a closing quote", "<a href=http://x.example/><span>ホームページ</span></a>",
       ""},
      {"label two tokens on", "<a href=\"http://x.example/\">ホームページ</a>", ""},
  };
  for (const Case& c : links) {
    EXPECT_EQ(Parse({c.link})[kColHomepage], c.want) << c.what;
  }
}

TEST(ParseSite2OfficeTokens, EndsTheWalkAtTheAccessParagraph) {
  // The access paragraph ends the walk, so the second representative row and the licence row after
  // it are never read.
  const Parsed p = Parse({
      Row("代表者", "山田"),
      "<p class=\"MuiTypography-root\">アクセス</p>徒歩5分</p>",
      Row("代表者", "別人"),
      Row("免許番号", "国土交通大臣(1)第1号"),
      kTail,
  });
  EXPECT_EQ(p[kColAccess], "徒歩5分");
  EXPECT_EQ(p[kColRepresentative], "山田");
  EXPECT_EQ(p[kColLicence], "");
}

TEST(ParseSite2OfficeTokens, MarksADeletedOfficeAndReadsNoFurther) {
  // A heading followed by the not-found text sets the company name to the deleted marker and ends
  // the walk, so the rows below stay unread.
  const Parsed p = Parse({
      "<h3 class=\"m\">お探しの事業所は見つかりません</h3>",
      Row("商号", "テスト不動産"),
      Row("代表者", "山田"),
      kTail,
  });
  for (int c = 0; c < kOfficeColumnCount; ++c) {
    const std::string want = c == kColCompanyCode   ? kKey
                             : c == kColCompanyName ? "（事業所削除済み）"
                             : c == kColDetailUrl   ? kUrl
                                                    : "";
    EXPECT_EQ(p[c], want) << "column " << c;
  }
  // A heading that says something else is only a heading.
  EXPECT_EQ(Parse({"<h3>会社概要</h3>", Row("商号", "テスト不動産"), kTail})[kColCompanyName],
            "テスト不動産");
}

TEST(ParseSite2OfficeTokens, EmptyOrStoppedPageKeepsKeyAndUrl) {
  // With no tokens the walk reads nothing, and only the key and URL are set.
  const Parsed empty = Parse({});
  for (int c = 0; c < kOfficeColumnCount; ++c) {
    const std::string want = c == kColCompanyCode ? kKey : c == kColDetailUrl ? kUrl : "";
    EXPECT_EQ(empty[c], want) << "column " << c;
  }

  // A stop ends the walk after the current token; what was read so far is kept.
  std::atomic<bool> stop{true};
  // The first token is the label's th, and handling it reads the value, so the name is set before
  // the stop ends the walk.
  const Parsed stopped =
      Parse({"<th>商号</th><td>テスト不動産</td></tr>", Row("代表者", "山田"), kTail}, &stop);
  EXPECT_EQ(stopped[kColCompanyName], "テスト不動産");
  EXPECT_EQ(stopped[kColRepresentative], "");
  EXPECT_EQ(stopped[kColCompanyCode], kKey);
  EXPECT_EQ(stopped[kColDetailUrl], kUrl);
}

TEST(Site2DetailUrl, PutsTheKeyUnchangedUnderAgency) {
  // The base may come with or without a trailing slash, and the key is appended as given, so
  // "ABC/" gives a doubled slash.
  EXPECT_EQ(Site2DetailUrl("https://s2.example", "ABC"), "https://s2.example/agency/ABC/");
  EXPECT_EQ(Site2DetailUrl("http://127.0.0.1:8082/", "ABC/"), "http://127.0.0.1:8082/agency/ABC//");
}

}  // namespace
}  // namespace mv
