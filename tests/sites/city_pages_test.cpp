// The two sites' city-table pages: the city line rules, the entries of a page and the pages'
// addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sites/site1/site1_city_page.h"
#include "sites/site2/site2_city_page.h"
#include "text/sjis_text.h"

namespace mv {
namespace {

// --- Page lines --------------------------------------------------------------------------------

TEST(Site1CityLine, CodeAndNameFollowTheDialogRules) {
  struct Case {
    const char* line;  // as on the page (UTF-8)
    bool isCity;
    const char* code;
    const char* name;  // UTF-8; checked only for city lines
  };
  const Case cases[] = {
      {R"(<dt><label><input value="13101"/>千代田区</label></dt>)", true, "13101", "千代田区"},
      {R"(   <dt><input type="checkbox" value="01202"/>X市(5)</dt>  )", true, "01202", "X市"},
      // A blank before the slash puts the slash into a piece of its own: no code.
      {R"(<dt><label><input value="13101" />千代田区</label></dt>)", true, "", "千代田区"},
      {R"(<dt><label>千代田区</label></dt>)", true, "", "千代田区"},  // no "val" piece
      {R"(<dt><input value=13101/>X</dt>)", true, "", "X"},           // no quote
      {R"(<dt><input value="13101">X)", true, "", "X"},               // no slash after the quote
      // Only the first "val" piece is looked at.
      {R"(<dt><input valign=top value="13101"/>X</dt>)", true, "", "X"},
      {R"(<dt><input value="13101"/>X区 (12)</dt>)", true, "13101", "X区 "},  // blank kept
      {R"(<dt><input value="13101"/>X町（3）</dt>)", true, "13101", "X町（3）"},
      {R"(<dt><input value="13101"/>(9)</dt>)", true, "13101", ""},
      {R"(xdt>the first byte is not tested)", true, "", "xdt>the first byte is not tested"},
      {R"(<dd><input value="13101"/>X</dd>)", false, "13101", ""},
      {R"(<dt)", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsSite1CityLine(c.line), c.isCity);
    EXPECT_EQ(Site1CityCode(c.line), c.code);
    if (c.isCity) {
      EXPECT_EQ(Site1CityName(c.line), Sjis(c.name));
    }
  }
}

TEST(Site2CityLine, MarkerStartAndQuotedCode) {
  struct Case {
    const char* line;
    bool isCity;
    const char* code;
  };
  const Case cases[] = {
      {R"(<input type="checkbox" name="p_shozaichi_cd[]" value="13101" id="c1">)", true, "13101"},
      {R"(    <input name="p_shozaichi_cd[]" value="13101"/>)", true, "13101"},
      {R"(<input type="checkbox" name="shozaichi" value="13101">)", false, "13101"},
      {R"(<label><input name="p_shozaichi_cd[]" value="13101">)", false, "13101"},
      {R"(<input name="p_shozaichi_cd[]" checked>)", true, ""},      // no "val" piece
      {R"(<input name="p_shozaichi_cd[]" value=13101>)", true, ""},  // no quote
      {R"(<input name="p_shozaichi_cd[]" value="13101)", true, ""},  // no closing quote
      {R"(<input name="p_shozaichi_cd[]" valign="x" value="13101">)", true, "x"},
      // The line is searched as Shift-JIS text: after "あ" (E3 81 82) the "p" is the second
      // byte of a pair, so no marker starts there.
      {R"(<input title="あp_shozaichi_cd" value="13103">)", false, "13103"},
      {R"(<input title="あ" name="p_shozaichi_cd[]" value="13104">)", true, "13104"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsSite2CityLine(c.line), c.isCity);
    EXPECT_EQ(Site2CityCode(c.line), c.code);
  }
  EXPECT_EQ(Site2CityName("  <span>千代田区(3)</span>  "), Sjis("千代田区"));
  EXPECT_EQ(Site2CityName("<span>X区 (12)</span>"), Sjis("X区 "));
  EXPECT_EQ(Site2CityName("<span>X町（3）</span>"), Sjis("X町（3）"));
}

TEST(CitiesOfPage, TakeEveryCityLineInOrder) {
  const std::vector<std::string> site1 = {
      "<dl>",
      R"(<dt><label><input value="13101"/>千代田区(3)</label></dt>)",
      R"(<dd>3件</dd>)",
      R"(<dt><label><input value="13102" />中央区</label></dt>)",
      R"(<dt><label><input value="13103"/>港区</label></dt>)",
  };
  const std::vector<CityEntry> got1 = Site1CitiesOfPage(site1);
  ASSERT_EQ(got1.size(), 2u);
  EXPECT_EQ(got1[0].cityCode, "13101");
  EXPECT_EQ(got1[0].cityName, Sjis("千代田区"));
  EXPECT_EQ(got1[1].cityCode, "13103");
  EXPECT_EQ(got1[1].cityName, Sjis("港区"));

  const std::vector<std::string> site2 = {
      R"(<input type="checkbox" name="p_shozaichi_cd[]" value="13101">)",
      R"(<label for="c13101">)",
      R"(<span>千代田区(3)</span>)",
      R"(<input type="checkbox" name="p_shozaichi_cd[]">)",
      R"(<label>)",
      R"(<span>中央区</span>)",
      R"(<input type="checkbox" name="p_shozaichi_cd[]" value="13103">)",
      R"(<span>港区</span>)",
      // A city line among the last two lines has no name line below it.
      R"(<input type="checkbox" name="p_shozaichi_cd[]" value="13104">)",
  };
  const std::vector<CityEntry> got2 = Site2CitiesOfPage(site2);
  ASSERT_EQ(got2.size(), 2u);
  EXPECT_EQ(got2[0].cityCode, "13101");
  EXPECT_EQ(got2[0].cityName, Sjis("千代田区"));
  EXPECT_EQ(got2[1].cityCode, "13103");  // its name line is the next city line
  EXPECT_EQ(got2[1].cityName, Sjis(""));
}

TEST(CityPageUrls, FollowTheOrigin) {
  EXPECT_EQ(Site1CityDialogUrl("https://m.example:8443/", 1),
            "https://m.example:8443/search/velkan/agent/area/dialog/syz?pref=01");
  EXPECT_EQ(Site1CityDialogUrl("http://m.example", 13),
            "http://m.example/search/velkan/agent/area/dialog/syz?pref=13");
  EXPECT_EQ(Site2AreaPageUrl("http://127.0.0.1:8082/", "tokyo"),
            "http://127.0.0.1:8082/agency/tokyo/area/");
  EXPECT_EQ(Site2AreaPageUrl("https://t.example", "hokkaido"),
            "https://t.example/agency/hokkaido/area/");
}

}  // namespace
}  // namespace mv
