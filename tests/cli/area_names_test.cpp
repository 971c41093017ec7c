// Prefectures and cities as people type them.
#include "cli/area_names.h"

#include <gtest/gtest.h>

namespace mv::cli {
namespace {

const std::vector<std::string> kPrefectures = {"北海道", "青森県", "東京都",
                                               "京都府", "大阪府", "神奈川県"};
const std::vector<std::string> kAlphas = {"hokkaido", "aomori", "tokyo",
                                          "kyoto",    "osaka",  "kanagawa"};

TEST(AreaNames, PrefectureByNumberNameShortNameOrRomanisedName) {
  const struct {
    const char* typed;
    int want;
  } cases[] = {
      {"3", 3},    {"03", 3},     {"東京都", 3}, {"東京", 3},   {"Tokyo", 3}, {"京都府", 4},
      {"京都", 4}, {"北海道", 1}, {"神奈川", 6}, {"0", 0},      {"7", 0},     {"東京府", 0},
      {"", 0},     {"都", 0},     {"123", 0},    {"大阪市", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindPrefecture(c.typed, kPrefectures, kAlphas), c.want) << c.typed;
}

TEST(AreaNames, DesignatedCityNameSelectsAllItsWards) {
  const std::vector<std::string> cities = {"横浜市鶴見区", "横浜市神奈川区", "横浜市西区",
                                           "川崎市川崎区", "横須賀市",       "市川市"};
  const struct {
    const char* typed;
    std::vector<std::size_t> rows;
  } cases[] = {
      {"横浜市", {0, 1, 2}}, {"横浜市西区", {2}},  {"川崎市", {3}},
      {"横須賀市", {4}},     {"市川市", {5}},  // a city of that name, not a designated city's wards
      {"横浜", {}},                            // not a city's name
      {"名古屋市", {}},      {"横浜市港北区", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindCityRows(c.typed, cities), c.rows) << c.typed;
}

TEST(AreaNames, ClosestNamesForAMisspeltName) {
  const std::vector<std::string> cities = {"千代田区", "中央区", "港区",    "新宿区",
                                           "文京区",   "渋谷区", "世田谷区"};
  const struct {
    const char* typed;
    std::vector<std::string> want;
  } cases[] = {
      {"千代田", {"千代田区"}},                                // the name holds what was typed
      {"新宿", {"新宿区"}},     {"世田ヶ谷区", {"世田谷区"}},  // one character differs
      {"渋谷", {"渋谷区"}},     {"大阪市北区", {}},            // nothing alike
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClosestNames(c.typed, cities), c.want) << c.typed;
  EXPECT_EQ(ClosestNames("京都", kPrefectures).front(), "京都府");
  EXPECT_LE(ClosestNames("区", cities).size(), 3u);
}

// A prefecture typed by its sound, in Latin letters with a slip or in kana, against the
// romanised names; the names themselves still count.
TEST(AreaNames, ClosestPrefecturesByNameOrSound) {
  const struct {
    const char* typed;
    std::vector<std::string> want;
  } cases[] = {
      {"tokio", {"東京都"}},
      {"TOKIO", {"東京都"}},
      {"とうきょう", {"東京都"}},
      {"トーキョー", {"東京都"}},
      {"きょうと", {"京都府"}},
      {"ほっかいどう", {"北海道"}},  // the small つ doubles the sound after it
      {"おおさか", {"大阪府"}},
      {"かながわけん", {"神奈川県"}},  // the name with its 県 spoken
      {"あおもり", {"青森県"}},
      {"東京府", {"東京都"}},  // by the name, as before
      {"すし", {}},            // kana that is no prefecture
      {"zzz", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClosestPrefectures(c.typed, kPrefectures, kAlphas), c.want) << c.typed;
}

}  // namespace
}  // namespace mv::cli
