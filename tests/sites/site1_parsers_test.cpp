// The site-1 page parsers: the detail page, the list entries and the list page's parts.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "officefile/office_record.h"
#include "sites/site1/site1_detail_parser.h"
#include "sites/site1/site1_list_entry_parser.h"
#include "sites/site1/site1_list_page.h"
#include "text/sjis_text.h"

namespace mv {
namespace {

using Lines = std::vector<std::string>;

// The page's lines as the parsers take them: views into the test's strings.
std::vector<std::string_view> Views(const Lines& lines) {
  // Drives the site-1 parsers with pages given as lists of lines and compares the record's columns
  // in UTF-8. ParseSite1DetailLines walks a detail page once and fills columns from "detail-item"
  // label lines whose values are on the following line; the company code and detail URL given by
  // the caller stay in place even for empty or stopped pages. ParseSite1ListEntryLines reads one
  // list entry, from a given first line up to the next entry or the footer, and uses "－" as its
  // code and the list URL as its URL. ParseSite1HitCount and FindSite1OfficeCode read the list
  // page itself. Each parser takes an optional stop flag that ends its walk early while keeping
  // what it has read.
  return {lines.begin(), lines.end()};
}
using Columns = std::vector<std::string>;  // the 17 columns in UTF-8, for readable failures

const char kCode[] = "4711";
const char kDetailUrl[] = "https://site1.example/search/velkan/agent/4711";
const char kEntryUrl[] =
    "https://site1.example/search/velkan/agent/area/13/list?limit=100&orderby=addr_sort"
    "&m_adr[]=13101&page=1";

// The loop runs over every entry of record.col, so empty columns are compared too, against the
// kOfficeColumnCount entries the expectations build.
Columns Utf8Columns(const OfficeRecord& record) {
  Columns out;
  for (const SjisText& v : record.col)
    out.push_back(SjisToUtf8(v));
  return out;
}

std::string Col(const OfficeRecord& record, int column) {
  return SjisToUtf8(record[column]);
}

// Only columns 1 and 17 set.
Columns CodeAndUrlOnly(const std::string& code, const std::string& url) {
  // All other columns stay empty strings, which is what a page with no readable fields leaves.
  Columns c(kOfficeColumnCount);
  c[kColCompanyCode] = code;
  c[kColDetailUrl] = url;
  return c;
}

OfficeRecord ParseDetail(const Lines& lines, const std::atomic<bool>* stop = nullptr) {
  // The lines are views into the caller's strings, so the Lines passed in must outlive the parse.
  return ParseSite1DetailLines(Views(lines), kCode, kDetailUrl, stop);
}

// A detail page that shows one labelled field.
Lines DetailWithField(const std::string& label, const std::string& valueLine) {
  // The label and its value sit on consecutive lines, and that is how the detail parser pairs
  // them.
  return {"<div class=\"agent-detail\">", "  <p class=\"detail-item\">" + label + "</p>",
          "  " + valueLine, "</div>"};
}

OfficeRecord ParseEntry(const Lines& lines, int first = 0,
                        const std::atomic<bool>* stop = nullptr) {
  // first is the index of the entry's opening line within the views; the entry is read from there
  // on.
  return ParseSite1ListEntryLines(Views(lines), first, kEntryUrl, stop);
}

// A list entry that shows one labelled field.
Lines EntryWithField(const std::string& label, const std::string& valueLine) {
  return {"<div class=\"search-result-box\">", "<p class=\"room-detail-title\">" + label + "</p>",
          valueLine, "</div>"};
}

// --- detail page ------------------------------------------------------------------------------

TEST(Site1Detail, ReadsEveryFieldOfAFullPage) {
  // The page covers the detail rules together: "(株)" is written out in full, full-width digits and
  // dashes become half-width, tags are stripped, spans and <BR> parts are joined with "、", and
  // "&nbsp;" (of any case, with or without the semicolon) becomes a blank in the access text.
  const Lines page = {
      "<html><body>",
      "<h1 class=\"title\">店舗詳細</h1>",
      "  <p class=\"text-blue lead\">駅前で三十年、<b>地域密着</b>の不動産会社です。</p>",
      "<div class=\"text-content rounded-2 p-3\">",
      "  <span class=\"badge\">",
      "  売買仲介",
      "  <span class=\"badge\">",
      "  賃貸管理",
      "</div>",
      "<div class=\"row mb-2\">",
      "<p class=\"detail-item\">商号</p>",
      "<dd>(株)サンプル不動産</dd>",
      "<p class=\"detail-item\">住所</p>",
      "<dd>〒１００－０００１　東京都千代田区千代田１－１</dd>",
      "<p class=\"detail-item\">連絡先</p>",
      "<dd>[TEL]03-1234-5678<br>[FAX]03-1234-5679</dd>",
      "<p class=\"detail-item\">交通</p>",
      "<dd>東京駅&nbsp;徒歩5分&NBSP</dd>",
      "<p class=\"detail-item\">営業時間</p>",
      "<dd>10:00～18:00</dd>",
      "<p class=\"detail-item\">定休日</p>",
      "<dd>　水曜日&nbsp;第2火曜日</dd>",
      "<p class=\"detail-item\">代表者</p>",
      "<dd>山田　太郎</dd>",
      "<p class=\"detail-item\">所属団体名</p>",
      "<dd><span>東京サンプル協会</span><BR><span>全国サンプル連合</span></dd>",
      "<p class=\"detail-item\">免許番号</p>",
      "<dd>東京都知事(3)第12345号</dd>",
      "<a href='https://www.office.example/' target='_blank'>",
      "<i class=\"fa fa-home\"></i>ホームページ</a>",
      "<p class=\"detail-item\">主な取扱物件</p>",
      "<dd><span>マンション</span> <span>戸建</span> <span>土地</span></dd>",
      "</body></html>",
  };
  // The columns run in record order, from the code to the detail URL. The access value keeps the
  // trailing blank that comes from "&NBSP".
  const Columns want = {
      kCode,
      "株式会社サンプル不動産",
      "駅前で三十年、地域密着の不動産会社です。",
      "売買仲介、賃貸管理",
      "〒100-0001",
      "東京都千代田区千代田1-1",
      "03-1234-5678",
      "03-1234-5679",
      "東京駅 徒歩5分 ",
      "10:00～18:00",
      "水曜日 第2火曜日",
      "山田 太郎",
      "東京サンプル協会、全国サンプル連合",
      "東京都知事(3)第12345号",
      "マンション、戸建、土地",
      "https://www.office.example/",
      kDetailUrl,
  };
  EXPECT_EQ(Utf8Columns(ParseDetail(page)), want);
}

TEST(Site1Detail, EmptyOrUnknownPageKeepsOnlyCodeAndUrl) {
  // An empty page, an unknown label, and a known label with no following line all leave only the
  // caller's code and URL.
  EXPECT_EQ(Utf8Columns(ParseDetail({})), CodeAndUrlOnly(kCode, kDetailUrl));
  EXPECT_EQ(Utf8Columns(ParseDetail({"<html>", "<p class=\"detail-item\">不明な項目</p>", "x"})),
            CodeAndUrlOnly(kCode, kDetailUrl));
  // A label on the last line has no value line.
  EXPECT_EQ(Utf8Columns(ParseDetail({"<html>", "<p class=\"detail-item\">商号</p>"})),
            CodeAndUrlOnly(kCode, kDetailUrl));
}

TEST(Site1Detail, ContactRule) {
  struct Case {
    std::string value, tel, fax;
  };
  // The value is split at the first "<br>" (of any case): the part holding "TEL" is the phone and
  // the rest is the fax, with the bracketed labels and blanks removed. With three parts the later
  // separators become "|", so "03-2<br>090-3" gives "03-2|090-3".
  const Case cases[] = {
      {"<dd>[TEL]03-1234-5678<br>[FAX]03-1234-5679</dd>", "03-1234-5678", "03-1234-5679"},
      {"<dd>[TEL]03-1234-5678</dd>", "03-1234-5678", ""},
      {"<dd>[FAX]03-1234-5679</dd>", "", "03-1234-5679"},
      {"<dd>[TEL] 03-1 <BR> [fax] 03-2</dd>", "03-1", "03-2"},
      // Three parts: the fax keeps everything after the first separator.
      {"<dd>[TEL]03-1<br>[FAX]03-2<br>090-3</dd>", "03-1", "03-2|090-3"},
      // "<br/>" is no separator: the tag goes and the whole text, holding "TEL", is the phone.
      {"<dd>[TEL]03-1<br/>[FAX]03-2</dd>", "03-1[FAX]03-2", ""},
      // Neither a separator nor "TEL" (compared case-sensitively): the fax takes it all.
      {"<dd>Tel 03-1</dd>", "", "Tel 03-1"},
      {"<dd>受付のみ</dd>", "", "受付のみ"},
  };
  for (const Case& c : cases) {
    // Each value is wrapped in a minimal detail page under the contact label.
    const OfficeRecord r = ParseDetail(DetailWithField("連絡先", c.value));
    EXPECT_EQ(Col(r, kColTel), c.tel) << c.value;
    EXPECT_EQ(Col(r, kColFax), c.fax) << c.value;
  }
}

// The same address rule on the detail page and in a list entry.
TEST(Site1Address, PostalCodeIsSplitOffOnlyWithTheMarkAndASpace) {
  struct Case {
    std::string value, postal, address;
  };
  // A postal code is split off only when the text starts with the mark and a blank follows the
  // code; a run of ASCII blanks after it is dropped, leaving "東京都 港区". Without that blank the
  // whole text, digits made half-width, stays in the address column.
  const Case cases[] = {
      {"<dd>〒１００－０００１　東京都千代田区千代田１－１</dd>", "〒100-0001",
       "東京都千代田区千代田1-1"},
      {"<dd>〒100-0001  東京都 港区</dd>", "〒100-0001", "東京都 港区"},
      {"<dd>東京都千代田区 千代田１</dd>", "", "東京都千代田区 千代田1"},
      {"<dd>〒100-0001</dd>", "", "〒100-0001"},
  };
  for (const Case& c : cases) {
    // The same value goes through both parsers, each in its own wrapper, so both must apply the
    // one address rule.
    for (const OfficeRecord& r : {ParseDetail(DetailWithField("住所", c.value)),
                                  ParseEntry(EntryWithField("住所", c.value))}) {
      EXPECT_EQ(Col(r, kColPostalCode), c.postal) << c.value;
      EXPECT_EQ(Col(r, kColAddress), c.address) << c.value;
    }
  }
}

TEST(Site1Detail, ServicesBlock) {
  struct Case {
    const char* name;
    Lines page;
    std::string want;
  };
  // The block opens at a "text-content rounded-2" div, and the line after each "<span" line is an
  // item; blank items are skipped and the items are joined with "、". A div whose class holds "
  // mb-" ends the block, other divs are passed over, and a later block replaces the earlier list
  // even when it finds nothing.
  const Case cases[] = {
      {"empty item skipped",
       {"<div class=\"text-content rounded-2\">", "<span>", "A", "<span>", "  ", "<span>", "B",
        "</div>", "<div class=\"x mb-1\">", "end"},
       "A、B"},
      {"ends at mb-",
       {"<div class=\"text-content rounded-2\">", "<span>", "A", "<div class=\"row mb-3\">",
        "<span>", "B", "end"},
       "A"},
      {"mb- needs the blank before it",
       {"<div class=\"text-content rounded-2\">", "<span>", "A", "<div class=\"mb-3\">", "<span>",
        "B", "end"},
       "A、B"},
      {"other div passed over",
       {"<div class=\"text-content rounded-2\">", "<div class=\"inner\">", "<span>", "A", "end"},
       "A"},
      {"last line read as an item", {"<div class=\"text-content rounded-2\">", "<span>", "Z"}, "Z"},
      {"later block replaces, also when empty",
       {"<div class=\"text-content rounded-2\">", "<span>", "A", "<div class=\"mb-1\">",
        "<div class=\"text-content rounded-2\">", "<p>none</p>", "<div class=\"mb-1\">", "end"},
       ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Col(ParseDetail(c.page), kColServices), c.want) << c.name;
  }
}

TEST(Site1Detail, ServicesWindowEndsAfter99Lines) {
  // The "<sp" line at distance `gap` + 1 from the block's first line.
  for (const auto& [gap, want] : {std::pair{98, "A"}, std::pair{99, ""}}) {
    Lines page = {"<div class=\"text-content rounded-2\">"};
    page.insert(page.end(), gap, "<p>filler</p>");
    page.insert(page.end(), {"<span>", "A", "<div class=\"mb-1\">", "end"});
    EXPECT_EQ(Col(ParseDetail(page), kColServices), want) << gap;
  }
}

TEST(Site1Detail, WalkEndsAfterPropertyTypes) {
  const Lines page = {
      "<p class=\"detail-item\">主な取扱物件</p>", "<dd><span>土地</span> <span>倉庫</span></dd>",
      "<p class=\"detail-item\">代表者</p>",       "<dd>山田太郎</dd>",
      "<p class=\"text-blue\">紹介</p>",           "end",
  };
  // The walk stops after the property-types value, so the representative and introduction lines
  // that follow are never read.
  const OfficeRecord r = ParseDetail(page);
  EXPECT_EQ(Col(r, kColPropertyTypes), "土地、倉庫");
  EXPECT_EQ(Col(r, kColRepresentative), "");
  EXPECT_EQ(Col(r, kColIntroduction), "");
}

TEST(Site1Detail, IntroductionWinsOverLabel) {
  // A "text-blue" class on the line makes it the introduction, with its own text stripped of tags,
  // and this takes precedence over the detail-item label, so the next line is not read as the
  // company name.
  const OfficeRecord r =
      ParseDetail({"<p class=\"detail-item text-blue\">商号</p>", "<dd>サンプル</dd>", "end"});
  EXPECT_EQ(Col(r, kColIntroduction), "商号");
  EXPECT_EQ(Col(r, kColCompanyName), "");
}

TEST(Site1Detail, HomepageBetweenTheFirstTwoSingleQuotes) {
  struct Case {
    const char* name;
    Lines page;
    std::string want;
  };
  // The URL is the text between the first two single quotes on the line before the icon line that
  // reads ホームページ. An icon on the first line has no line before it, a link line with fewer than two
  // quotes sets nothing, and a later unquoted link keeps the earlier URL.
  const Case cases[] = {
      {"quoted",
       {"<a href='https://a.example/' class='x'>", "<i class=\"icon\"></i>ホームページ", "end"},
       "https://a.example/"},
      {"no quotes", {"<a href=https://a.example/>", "<i class=\"icon\">ホームページ</i>"}, ""},
      {"one quote", {"<a href='https://a.example/>", "<i class=\"icon\">ホームページ</i>"}, ""},
      {"icon on the first line", {"<i class='x'>ホームページ</i>", "end"}, ""},
      {"other icon", {"<a href='https://a.example/'>", "<i class=\"icon\">地図</i>"}, ""},
      {"kept when a later link has no quotes",
       {"<a href='https://a.example/'>", "<i class=x>ホームページ</i>",
        "<a href=https://b.example/>", "<i class=x>ホームページ</i>"},
       "https://a.example/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Col(ParseDetail(c.page), kColHomepage), c.want) << c.name;
}

TEST(Site1Detail, ValueRulesOfSingleFields) {
  struct Case {
    std::string label, value;
    int column;
    std::string want;
  };
  // Per-field rules: plain parentheses in the name become full-width. Access turns "&nbsp" into a
  // blank but is not trimmed, while holidays and the representative are trimmed and their inner
  // full-width blanks become ASCII. Association parts end in "、" even after a trailing <br>, and
  // the hours keep "&nbsp;" as text.
  const Case cases[] = {
      {"商号", "<dd>(株)サンプル不動産</dd>", kColCompanyName, "株式会社サンプル不動産"},
      {"商号", "<dd>サンプル(本店)</dd>", kColCompanyName, "サンプル（本店）"},
      {"交通", "<dd>&nbsp;駅&nbsp徒歩</dd>", kColAccess, " 駅 徒歩"},  // not trimmed again
      {"定休日", "<dd>土日&nbsp;祝　</dd>", kColHolidays, "土日 祝"},
      {"代表者", "<dd>　山田　太郎</dd>", kColRepresentative, "山田 太郎"},
      {"所属団体名", "<dd>A協会<br>B協会<br></dd>", kColAssociations, "A協会、B協会、"},
      {"営業時間", "<dd>&nbsp;9時</dd>", kColBusinessHours, "&nbsp;9時"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Col(ParseDetail(DetailWithField(c.label, c.value)), c.column), c.want) << c.value;
  }
}

TEST(Site1Detail, StopEndsTheWalkButKeepsTheRecord) {
  const Lines page = {
      "<p class=\"detail-item\">商号</p>",
      "<dd>サンプル</dd>",
      "<p class=\"detail-item\">代表者</p>",
      "<dd>山田</dd>",
  };
  // The flag is set before the call, so the walk ends once the first label and its value are
  // handled, and the representative is never reached.
  std::atomic<bool> stop{true};
  Columns want = CodeAndUrlOnly(kCode, kDetailUrl);
  want[kColCompanyName] = "サンプル";  // the line being handled is finished
  EXPECT_EQ(Utf8Columns(ParseDetail(page, &stop)), want);
}

// --- list entry -------------------------------------------------------------------------------

TEST(Site1ListEntry, CompanyNameCodePlaceholderAndUrl) {
  const Lines page = {
      "<div class=\"search-result-box\">",
      "<div class=\"agent-name\">(有)サンプル住宅</div>",
      "<p class=\"room-detail-title\">住所</p>",
      "<p>〒１２０－０００１　東京都足立区</p>",
      "<p class=\"room-detail-title\">TEL</p>",
      "<p>03-0000-0001</p>",
      "</div>",
  };
  // The agent-name div gives the company name with "(有)" written out in full, and the TEL label's
  // value goes to the phone column without any splitting.
  Columns want = CodeAndUrlOnly("－", kEntryUrl);
  want[kColCompanyName] = "有限会社サンプル住宅";
  want[kColPostalCode] = "〒120-0001";
  want[kColAddress] = "東京都足立区";
  want[kColTel] = "03-0000-0001";
  EXPECT_EQ(Utf8Columns(ParseEntry(page)), want);
}

TEST(Site1ListEntry, LabelledFieldsKeepTheirRawText) {
  // In a list entry these fields are copied without the blank or "&nbsp;" rules of the detail
  // page, and a representative label is not read at all.
  const Lines page = {
      "<div class=\"search-result-box\">",
      "<p class=\"room-detail-title\">交通</p>",
      "<p>駅&nbsp;徒歩</p>",
      "<p class=\"room-detail-title\">営業時間</p>",
      "<p>9:00-18:00</p>",
      "<p class=\"room-detail-title\">定休日</p>",
      "<p>土日　祝</p>",
      "<p class=\"room-detail-title\">免許番号</p>",
      "<p>国土交通大臣(1)第1号</p>",
      "<p class=\"room-detail-title\">代表者</p>",
      "<p>ignored</p>",
  };
  const OfficeRecord r = ParseEntry(page);
  EXPECT_EQ(Col(r, kColAccess), "駅&nbsp;徒歩");
  EXPECT_EQ(Col(r, kColBusinessHours), "9:00-18:00");
  EXPECT_EQ(Col(r, kColHolidays), "土日　祝");
  EXPECT_EQ(Col(r, kColLicence), "国土交通大臣(1)第1号");
  EXPECT_EQ(Col(r, kColRepresentative), "");
}

TEST(Site1ListEntry, EntryEndsAtTheNextEntryOrTheFooter) {
  // Both the footer and the next result box end the entry, so the licence and the later agent name
  // stay empty.
  for (const char* end : {"<div class=\"search-footer\">", "<div class=\"search-result-box\">"}) {
    const Lines page = {
        "<div class=\"search-result-box\">",
        "<p class=\"room-detail-title\">TEL</p>",
        "<p>03-1</p>",
        end,
        "<p class=\"room-detail-title\">免許番号</p>",
        "<p>1</p>",
        "<div class=\"agent-name\">Other</div>",
    };
    const OfficeRecord r = ParseEntry(page);
    EXPECT_EQ(Col(r, kColTel), "03-1") << end;
    EXPECT_EQ(Col(r, kColLicence), "") << end;
    EXPECT_EQ(Col(r, kColCompanyName), "") << end;
  }
}

TEST(Site1ListEntry, ConsecutiveLabelsAndEdgesOfThePage) {
  // The second label's line is first the first label's value, then a label itself.
  const OfficeRecord both =
      ParseEntry({"<div class=\"search-result-box\">", "<p class=\"room-detail-title\">交通</p>",
                  "<p class=\"room-detail-title\">営業時間</p>", "<p>10時</p>"});
  // The access value is the next line's text with its tags stripped, yet that same line is still
  // read as a label, which gives the hours their own value.
  EXPECT_EQ(Col(both, kColAccess), "営業時間");
  EXPECT_EQ(Col(both, kColBusinessHours), "10時");

  // A label on the last line has no value; an entry on the last line reads nothing.
  const Lines tail = {"<div class=\"search-result-box\">",
                      "<p class=\"room-detail-title\">TEL</p>"};
  EXPECT_EQ(Utf8Columns(ParseEntry(tail)), CodeAndUrlOnly("－", kEntryUrl));
  // Starting the read at index 1, the label line itself, also reads nothing.
  EXPECT_EQ(Utf8Columns(ParseEntry(tail, 1)), CodeAndUrlOnly("－", kEntryUrl));
}

TEST(Site1ListEntry, StopEndsTheWalkButKeepsTheRecord) {
  const Lines page = {"<div class=\"search-result-box\">",
                      "<div class=\"agent-name\">サンプル</div>",
                      "<p class=\"room-detail-title\">TEL</p>", "<p>03-1</p>"};
  // With the flag already set, only the agent-name line is handled, so the TEL value below it is
  // never read.
  std::atomic<bool> stop{true};
  Columns want = CodeAndUrlOnly("－", kEntryUrl);
  want[kColCompanyName] = "サンプル";
  EXPECT_EQ(Utf8Columns(ParseEntry(page, 0, &stop)), want);
}

// --- list page --------------------------------------------------------------------------------

TEST(Site1ListPage, HitCount) {
  struct Case {
    const char* name;
    Lines page;
    int want;
  };
  // The count is on the line after a <p line whose class holds "text-red": digits with thousands
  // commas are read, and text that is not a number gives 0. Only the first such line counts, and a
  // count line on the last line of the page gives 0.
  const Case cases[] = {
      {"thousands", {"<p class=\"text-red big\">", "<b>1,234</b>件", "</p>"}, 1234},
      {"no count line", {"<p class=\"other\">", "12件"}, 0},
      {"zero", {"<p class=\"text-red\">", "0件"}, 0},
      {"not a number", {"<p class=\"text-red\">", "多数"}, 0},
      {"count line is the last line", {"<p class=\"text-red\">"}, 0},
      {"not a paragraph", {"<span class=\"text-red\">", "5件"}, 0},
      {"first count line wins",
       {"<p class=\"text-red\">", "3件", "<p class=\"text-red\">", "9件"},
       3},
      {"empty page", {}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseSite1HitCount(Views(c.page), nullptr), c.want) << c.name;
}

// An entry whose detail button lies `distance` lines below its first line.
Lines EntryWithButtonAt(int distance, const std::string& button) {
  Lines page = {"<div class=\"search-result-box\">"};
  page.insert(page.end(), static_cast<std::size_t>(distance - 1), "<p>filler</p>");
  page.push_back(button);
  page.push_back("<div class=\"search-footer\">");
  return page;
}

TEST(Site1ListPage, OfficeCodeOfTheDetailButton) {
  const std::string good = "<a class=\"detail-btn\" href=\"/search/velkan/agent/12345/\">詳細</a>";
  struct Case {
    const char* name;
    Lines page;
    std::string want;
    std::size_t searchedTo;  // the line a walk over the page goes on from
  };
  const Case cases[] = {
      {"49 lines below", EntryWithButtonAt(49, good), "12345", 49},
      {"50 lines below", EntryWithButtonAt(50, good), "", 50},
      {"next entry closes the window",
       {"<div class=\"search-result-box\">", "<div class=\"search-result-box\">", good, "end"},
       "",
       1},
      {"footer closes the window",
       {"<div class=\"search-result-box\">", "<div class=\"search-footer\">", good, "end"},
       "",
       1},
      {"other div passed over",
       {"<div class=\"search-result-box\">", "<div class=\"agent-name\">", good, "end"},
       "12345",
       2},
      {"button on the last line", {"<div class=\"search-result-box\">", good}, "", 1},
      {"no agent/ in the link",
       {"<div class=\"search-result-box\">", "<a class=\"detail-btn\" href=\"/x/1/\">", "end"},
       "",
       1},
      {"no closing quote",
       {"<div class=\"search-result-box\">", "<a class=\"detail-btn\" href=agent/1/>", "end"},
       "",
       1},
      {"first button wins",
       {"<div class=\"search-result-box\">", good,
        "<a class=\"detail-btn\" href=\"/search/velkan/agent/9/\">", "end"},
       "12345",
       1},
      {"link without detail-btn",
       {"<div class=\"search-result-box\">", "<a href=\"/agent/7/\">", "end"},
       "",
       2},
  };
  for (const Case& c : cases) {
    // searchedTo is an output parameter, so it is reset before each case.
    std::size_t searchedTo = 0;
    EXPECT_EQ(SjisToUtf8(FindSite1OfficeCode(Views(c.page), 0, nullptr, &searchedTo)), c.want)
        << c.name;
    EXPECT_EQ(searchedTo, c.searchedTo) << c.name;
  }
  std::atomic<bool> stop{true};
  EXPECT_EQ(FindSite1OfficeCode(Views(EntryWithButtonAt(1, good)), 0, &stop), "");
}

}  // namespace
}  // namespace mv
