/*
 * Generates the fictional offices of the sample directory deterministically. Each office draws
 * from its own Rng, seeded by hashing the site tag, prefecture, city code and sequence number, so
 * the same office comes out in every run. The draws happen in a fixed order in GenerateOffices, so
 * adding, removing or reordering a draw changes every value drawn after it for that office. Word
 * pools feed names, addresses, contacts and a per-site look that picks markup variants. The
 * offices are then adjusted for the directory month, ordered for list pages and rendered as
 * written names, full names and address lines.
 */
#include "sample-site/office_generator.h"

#include "sample-site/directory_month.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace mv::sample {

namespace {

// A pool word paired with the romanization used to build the office's homepage host.
struct Word {
  std::string text;
  std::string roman;  // for the office's web address
};

// Every pool here is drawn from by the seeded generator, so editing any pool changes the generated
// offices and with them every expected CSV.
const std::vector<Word>& NameWords() {
  static const std::vector<Word> words = {
      {"あおば", "aoba"},       {"さくら", "sakura"},   {"ひかり", "hikari"},
      {"みどり", "midori"},     {"つばさ", "tsubasa"},  {"いずみ", "izumi"},
      {"ことぶき", "kotobuki"}, {"あさひ", "asahi"},    {"すずらん", "suzuran"},
      {"かえで", "kaede"},      {"みなと", "minato"},   {"ひばり", "hibari"},
      {"ポラリス", "polaris"},  {"ソレイユ", "soleil"}, {"ポプラ", "poplar"},
      {"コスモス", "cosmos"},   {"リーフ", "leaf"},     {"ハーモニー", "harmony"},
      {"髙木", "takagi"},       {"﨑山", "sakiyama"},   {"東雲", "shinonome"},
      {"双葉", "futaba"},       {"若葉", "wakaba"},     {"ｻﾝﾗｲｽﾞ", "sunrise"},
      {"表参", "omotesan"},     {"能勢", "nose"},
  };
  return words;
}

const std::vector<Word>& TradeWords() {
  static const std::vector<Word> words = {
      {"不動産", "fudosan"},    {"住宅", "jutaku"}, {"ハウジング", "housing"},
      {"エステート", "estate"}, {"ホーム", "home"}, {"地所", "jisho"},
      {"建物", "tatemono"},     {"住販", "juhan"},  {"リアルティ", "realty"},
      {"土地建物", "tochi"},
  };
  return words;
}

// full is the spelled-out form; marks holds the candidates for the bracketed short form, one
// picked per office; enclosed is the single-character form, or empty when the form has none.
struct LegalForm {
  std::string full;
  std::vector<std::string> marks;  // the short forms' insides
  std::string enclosed;
};

const std::vector<LegalForm>& LegalForms() {
  static const std::vector<LegalForm> forms = {
      {"株式会社", {"株"}, "㈱"}, {"有限会社", {"有"}, "㈲"},     {"合同会社", {"合", "同"}, ""},
      {"合名会社", {"名"}, ""},   {"一般社団法人", {"一社"}, ""},
  };
  return forms;
}

const std::vector<std::string>& Towns() {
  static const std::vector<std::string> towns = {
      "本町",   "中央",   "栄町",   "緑町",   "旭町", "幸町",   "東町",     "西町",
      "南町",   "北町",   "新町",   "桜木町", "若葉", "朝日町", "錦町",     "宮前",
      "松が丘", "梅ヶ丘", "青葉台", "富士見", "春日", "港町",   "日の出町", "城南",
  };
  return towns;
}

const std::vector<std::string>& Buildings() {
  static const std::vector<std::string> buildings = {
      "ビル", "ハイツ", "コーポ", "プラザ", "センタービル", "ﾒｿﾞﾝ",
  };
  return buildings;
}

const std::vector<std::string>& Families() {
  static const std::vector<std::string> names = {
      "佐藤", "鈴木",   "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤", "吉田",
      "山田", "佐々木", "山口", "松本", "井上", "木村", "斎藤", "髙橋", "髙田", "﨑田",
  };
  return names;
}

const std::vector<std::string>& GivenNames() {
  static const std::vector<std::string> names = {
      "太郎", "一郎", "花子", "健一", "誠",     "裕子", "美咲", "翔太",
      "大輔", "直樹", "恵子", "和也", "真由美", "正樹", "陽子",
  };
  return names;
}

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = {
      "みなと線", "さくら線", "あおば線", "ひばり線", "わかば線", "こだま線",
  };
  return lines;
}

const std::vector<std::string>& Services() {
  static const std::vector<std::string> items = {
      "売買仲介", "賃貸仲介",   "賃貸管理",   "リフォーム", "相続相談", "買取",
      "土地活用", "空き家管理", "投資用物件", "事業用物件", "任意売却",
  };
  return items;
}

const std::vector<std::string>& PropertyTypes() {
  static const std::vector<std::string> items = {
      "マンション", "一戸建て", "土地", "アパート", "店舗", "事務所", "駐車場", "倉庫",
  };
  return items;
}

const std::vector<std::string>& HolidayItems() {
  static const std::vector<std::string> items = {
      "水曜日", "日曜日", "祝日", "第2・第4火曜日", "年末年始", "夏季休暇",
  };
  return items;
}

const std::vector<std::string>& Site1Associations() {
  static const std::vector<std::string> items = {
      "（公社）全国住宅流通協会",       "（一社）日本サンプル不動産協会",
      "（一社）みらい住宅保証機構",     "（公財）住まいの相談センター",
      "（一社）地域不動産ネットワーク",
  };
  return items;
}

const std::vector<std::string>& Site2Members() {
  static const std::vector<std::string> items = {
      "（公社）全国住宅流通協会",
      "（一社）日本サンプル不動産協会",
  };
  return items;
}

const std::vector<std::string>& Site2Guarantees() {
  static const std::vector<std::string> items = {
      "（公社）住宅取引保証協会",
      "（一社）不動産保証サンプル協会",
  };
  return items;
}

const std::vector<std::string>& Site2Councils() {
  static const std::vector<std::string> items = {
      "（一社）サンプル地区不動産公正取引協議会",
      "（公社）みらい不動産表示公正取引協議会",
  };
  return items;
}

const std::vector<std::string>& Branches() {
  static const std::vector<std::string> items = {"本店", "駅前店", "支店", "営業所"};
  return items;
}

// Zero-pads to width: Digits(7, 3) is "007". A value wider than width is printed in full.
std::string Digits(int value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

// The kind of municipality, from the last character of its name.
enum class CityKind { kWard, kCity, kTown, kVillage };

// Compares byte suffixes of the UTF-8 name. Any name not ending in 区, 市 or 村 counts as a town.
CityKind KindOf(const std::string& name) {
  auto endsWith = [&](const char* suffix) {
    const std::string s = suffix;
    return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  if (endsWith("区"))
    return CityKind::kWard;
  if (endsWith("市"))
    return CityKind::kCity;
  if (endsWith("村"))
    return CityKind::kVillage;
  return CityKind::kTown;
}

std::string SiteTag(Site site) {
  return site == Site::kSite1 ? "s1" : "s2";
}

// Draws 1 to most times and drops repeats, so the result holds 1 to most distinct items in
// first-drawn order.
std::vector<std::string> PickSome(Rng& rng, const std::vector<std::string>& pool, int most) {
  std::vector<std::string> picked;
  const int n = 1 + rng.Below(most);
  for (int i = 0; i < n; ++i) {
    const std::string& item = rng.Pick(pool);
    if (std::find(picked.begin(), picked.end(), item) == picked.end())
      picked.push_back(item);
  }
  return picked;
}

// first and trade are returned through references so the homepage can reuse their romanizations.
// Form weights are 70% 株式会社, 18% 有限会社, 7% 合同会社, 3% 合名会社 and 2% 一般社団法人.
CompanyName MakeName(Rng& rng, Word& first, Word& trade) {
  first = rng.Pick(NameWords());
  trade = rng.Pick(TradeWords());
  CompanyName name;
  name.base = first.text + trade.text;
  const int formRoll = rng.Below(100);
  const LegalForm& form = LegalForms()[formRoll < 70   ? 0
                                       : formRoll < 88 ? 1
                                       : formRoll < 95 ? 2
                                       : formRoll < 98 ? 3
                                                       : 4];
  name.legalForm = form.full;
  name.shortMark = rng.Pick(form.marks);
  name.enclosed = form.enclosed;
  const int styleRoll = rng.Below(100);
  name.style = styleRoll < 45   ? LegalMarkStyle::kFull
               : styleRoll < 75 ? LegalMarkStyle::kAsciiParens
               : styleRoll < 95 ? LegalMarkStyle::kWideParens
                                : LegalMarkStyle::kEnclosed;
  // Forms without an enclosed character cannot use kEnclosed, so they show wide parentheses
  // instead.
  if (name.style == LegalMarkStyle::kEnclosed && name.enclosed.empty())
    name.style = LegalMarkStyle::kWideParens;
  name.legalFirst = rng.Percent(55);
  // The space goes only between the base and a following short mark. Percent(15) is drawn only
  // when the first two conditions hold, so whether that draw happens shifts every later draw.
  name.spaceBefore = !name.legalFirst && name.style != LegalMarkStyle::kFull && rng.Percent(15);
  if (rng.Percent(8))
    name.branch = rng.Pick(Branches());
  return name;
}

Address MakeAddress(Rng& rng, const Prefecture& prefecture, const City& city) {
  Address a;
  // Postal code "NNN-NNNN" whose first part runs from 001 to 999.
  a.postal = Digits(1 + rng.Below(999), 3) + "-" + Digits(rng.Below(10000), 4);
  a.prefecture = prefecture.name;
  a.city = city.name;
  // The index is kept beside the text because ListOrder sorts site 1 offices by it.
  a.townIndex = rng.Below(static_cast<int>(Towns().size()));
  a.town = Towns()[static_cast<std::size_t>(a.townIndex)];
  a.chome = 1 + rng.Below(6);
  a.ban = 1 + rng.Below(30);
  a.go = 1 + rng.Below(20);
  if (rng.Percent(60)) {
    std::string building = rng.Pick(NameWords()).text + rng.Pick(Buildings());
    if (rng.Percent(25))
      building = "第" + std::to_string(1 + rng.Below(5)) + building;
    // Gives either a floor, e.g. "さくらビル 3F", or a room from 101 to 501, e.g. "第2さくらビル 401号室".
    a.building = rng.Percent(50) ? building + " " + std::to_string(1 + rng.Below(9)) + "F"
                                 : building + " " + std::to_string(1 + rng.Below(5)) + "01号室";
  }
  return a;
}

// The second digit is prefecture % 9 + 1, so prefecture 13 gives area codes starting "05", e.g.
// "0537-123-4567".
std::string Phone(Rng& rng, int prefecture) {
  // Area codes of the form 0NN(N): fictional numbers that look like landlines.
  const std::string area = "0" + std::to_string(prefecture % 9 + 1) + Digits(rng.Below(100), 2);
  return area + "-" + Digits(rng.Below(1000), 3) + "-" + Digits(rng.Below(10000), 4);
}

// The pool's initializer is evaluated left to right, so both of its numbers are drawn on every
// call, even when their sentences are not picked. It picks 1 to 3 times and drops repeats.
std::vector<std::string> MakeIntro(Rng& rng, const City& city) {
  const std::vector<std::string> pool = {
      city.name + "で" + std::to_string(3 + rng.Below(40)) + "年、地域密着で営業しております。",
      "売買・賃貸・管理まで、お気軽にご相談ください。",
      "駅から徒歩" + std::to_string(1 + rng.Below(12)) + "分の便利な店舗です。",
      "スタッフ一同、皆さまのご来店をお待ちしております。",
      "モットーは\"安心・丁寧\"です。",
      "取扱件数は1,000件以上の実績があります。",
      "①売買 ②賃貸 ③管理 の三本柱で営業しています。",
      "土地活用のご提案も得意としております。",
  };
  std::vector<std::string> intro;
  const int n = 1 + rng.Below(3);
  for (int i = 0; i < n; ++i) {
    const std::string& s = rng.Pick(pool);
    if (std::find(intro.begin(), intro.end(), s) == intro.end())
      intro.push_back(s);
  }
  return intro;
}

// Unlike PickSome, duplicate lines are kept.
std::vector<std::string> MakeAccess(Rng& rng) {
  std::vector<std::string> lines;
  const int n = 1 + rng.Below(3);
  for (int i = 0; i < n; ++i) {
    if (rng.Percent(80)) {
      lines.push_back(rng.Pick(Lines()) + "「" + rng.Pick(Towns()) + "」駅 徒歩" +
                      std::to_string(1 + rng.Below(15)) + "分");
    } else {
      lines.push_back(rng.Pick(Towns()) + "バス停 徒歩" + std::to_string(1 + rng.Below(5)) + "分");
    }
  }
  return lines;
}

// 10% of offices get a minister's licence with a 6-digit number and a term of 1–4. The rest get
// the prefecture governor's with a 5-digit number and a term of 1–15.
std::string Licence(Rng& rng, const Prefecture& prefecture) {
  if (rng.Percent(10)) {
    return "国土交通大臣(" + std::to_string(1 + rng.Below(4)) + ")第" +
           Digits(rng.Below(1000000), 6) + "号";
  }
  return prefecture.name + "知事(" + std::to_string(1 + rng.Below(15)) + ")第" +
         Digits(rng.Below(100000), 5) + "号";
}

// Link weights are 82% detail, 8% none, 5% disabled and 5% far. Address style weights are 55%
// postal, 25% wide postal, 12% no postal and 8% joined.
Site1Look MakeSite1Look(Rng& rng, const Office& office) {
  Site1Look look;
  const int link = rng.Below(100);
  look.link = link < 82   ? Site1Link::kDetail
              : link < 90 ? Site1Link::kNone
              : link < 95 ? Site1Link::kDisabled
                          : Site1Link::kFar;
  const int address = rng.Below(100);
  look.address = address < 55   ? Site1AddressStyle::kPostal
                 : address < 80 ? Site1AddressStyle::kWidePostal
                 : address < 92 ? Site1AddressStyle::kNoPostal
                                : Site1AddressStyle::kPostalJoined;
  // The joined postal style is kept only for addresses without a building; the others revert to
  // kPostal.
  if (look.address == Site1AddressStyle::kPostalJoined && !office.address.building.empty())
    look.address = Site1AddressStyle::kPostal;
  const int br = rng.Below(100);
  look.contactBreak = br < 80 ? "<br>" : br < 90 ? "<BR>" : "<br/>";
  look.accessNbsp = rng.Percent(50);
  look.accessTrailingNbsp = rng.Percent(10);
  const int sep = rng.Below(3);
  look.holidaySeparator = sep == 0 ? "　" : sep == 1 ? "&nbsp;" : "・";
  // Offices with services always get the block; offices without get it half the time.
  look.servicesBlock = !office.services.empty() || rng.Percent(50);
  look.emptyServiceItem = rng.Percent(15);
  look.branchBlock = rng.Percent(10);
  look.wave = rng.Percent(70) ? "〜" : "～";
  return look;
}

// The wave character is 50% 〜, 25% ～ and 25% ∼. The remaining flags are independent draws.
Site2Look MakeSite2Look(Rng& rng) {
  Site2Look look;
  look.deleted = rng.Percent(4);
  const int wave = rng.Below(100);
  look.wave = wave < 50 ? "〜" : wave < 75 ? "～" : "∼";
  look.hoursNbsp = rng.Percent(15);
  look.holidaysNbsp = rng.Percent(15);
  look.addressWide = rng.Percent(25);
  look.homepageNoScheme = rng.Percent(10);
  look.emptyServiceDiv = rng.Percent(15);
  look.representativeSeparator = rng.Percent(50) ? "　" : " ";
  look.propertySeparator = rng.Percent(50) ? "・" : "、";
  look.fairTradeRow = rng.Percent(85);
  look.neighbourTable = rng.Percent(70);
  return look;
}

}  // namespace

// Equal texts give equal seeds in every run, which ties each office and count to its site, city
// and sequence.
Rng Rng::FromText(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return Rng(h);
}

// Advances state_ by a fixed increment and mixes the result through shifts and multiplies into a
// 64-bit output.
std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Returns 0 to n-1. For n <= 0 it returns 0 without consuming a draw.
int Rng::Below(int n) {
  return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n));
}

bool Rng::Percent(int percent) {
  return Below(100) < percent;
}

// In month 2, for a city that changes, the count is the first month's count plus the office that
// opens, minus OfficeLeavesLater summed over sequences 1..first. For example, 40 offices with 3
// leaving gives 38. Otherwise the first month's count stands.
int OfficeCount(Site site, const City& city) {
  const int first = FirstMonthOfficeCount(site, city);
  if (DirectoryMonth() != 2 || !CityChangesLater(site, first))
    return first;
  int left = 0;
  for (int seq = 1; seq <= first; ++seq)
    left += OfficeLeavesLater(seq);
  return first + 1 - left;
}

// Seeded by site, prefecture and city code alone, so the count is fixed per city. Non-Tokyo wards
// get 30–150, cities 101–150 in 8% of cases and 3–60 otherwise, towns 0–15 and villages 0–3.
int FirstMonthOfficeCount(Site site, const City& city) {
  Rng rng =
      Rng::FromText(SiteTag(site) + "|count|" + std::to_string(city.prefecture) + "|" + city.code);
  switch (KindOf(city.name)) {
    case CityKind::kWard:
      // Tokyo's special wards hold the most offices: most of them fill more than one page.
      return city.prefecture == 13 ? 90 + rng.Below(61) : 30 + rng.Below(121);
    case CityKind::kCity:
      return rng.Percent(8) ? 101 + rng.Below(50) : 3 + rng.Below(58);
    case CityKind::kTown:
      return rng.Below(16);
    case CityKind::kVillage:
      return rng.Below(4);
  }
  return 0;
}

// Appends the sequence as four digits: city "13101" with seq 7 gives "131010007".
std::string OfficeCode(const std::string& cityCode, int seq) {
  return cityCode + Digits(seq, 4);
}

// Splits off the last four characters as the sequence. They must all be digits and not all zero,
// and at least one character must remain for the city code.
bool ParseOfficeCode(const std::string& code, std::string& cityCode, int& seq) {
  if (code.size() <= 4)
    return false;
  const std::string tail = code.substr(code.size() - 4);
  for (char c : tail) {
    if (c < '0' || c > '9')
      return false;
  }
  cityCode = code.substr(0, code.size() - 4);
  seq = std::stoi(tail);
  return seq > 0;
}

// Generates one office beyond the first month's count. ApplyDirectoryMonth then receives the first
// month's count and adjusts the list for the current month.
std::vector<Office> GenerateOffices(Site site, const Prefecture& prefecture, const City& city) {
  const int firstMonthCount = FirstMonthOfficeCount(site, city);
  const int count = firstMonthCount + 1;  // the office that opens a month later
  std::vector<Office> offices;
  offices.reserve(static_cast<std::size_t>(count));
  for (int seq = 1; seq <= count; ++seq) {
    // Each office has its own seed, so a change in one office's draws never moves another office's
    // values.
    Rng rng = Rng::FromText(SiteTag(site) + "|office|" + std::to_string(city.prefecture) + "|" +
                            city.code + "|" + std::to_string(seq));
    Office o;
    o.site = site;
    o.seq = seq;
    o.code = OfficeCode(city.code, seq);
    o.prefecture = city.prefecture;
    o.cityCode = city.code;
    Word first, trade;
    o.name = MakeName(rng, first, trade);
    if (rng.Percent(85))
      o.intro = MakeIntro(rng, city);
    if (rng.Percent(75))
      o.services = PickSome(rng, Services(), 4);
    o.address = MakeAddress(rng, prefecture, city);
    // A roll below 70 gives both numbers, 70–91 telephone only, 92–95 fax only and 96–99 neither.
    const int contact = rng.Below(100);  // both, telephone only, fax only, neither
    if (contact < 92)
      o.tel = Phone(rng, city.prefecture);
    if (contact < 70 || (contact >= 92 && contact < 96))
      o.fax = Phone(rng, city.prefecture);
    if (rng.Percent(90))
      o.access = MakeAccess(rng);
    if (rng.Percent(90)) {
      static const char* const kOpen[] = {"9:00", "9:30", "10:00", "8:30"};
      static const char* const kClose[] = {"17:00", "18:00", "18:30", "19:00", "20:00"};
      o.openTime = kOpen[rng.Below(4)];
      o.closeTime = kClose[rng.Below(5)];
    }
    if (rng.Percent(8)) {
      o.holidays = {"年中無休"};
    } else {
      o.holidays = PickSome(rng, HolidayItems(), 3);
    }
    if (rng.Percent(60))
      o.repTitle = "代表取締役";
    o.repFamily = rng.Pick(Families());
    o.repGiven = rng.Pick(GivenNames());
    if (site == Site::kSite1) {
      o.associations = PickSome(rng, Site1Associations(), 3);
    } else {
      // Site 2 always has three slots (member, guarantee, council). The guarantee is an empty
      // string 30% of the time, so the positions stay fixed.
      o.associations = {rng.Pick(Site2Members()),
                        rng.Percent(70) ? rng.Pick(Site2Guarantees()) : std::string(),
                        rng.Pick(Site2Councils())};
    }
    o.licence = Licence(rng, prefecture);
    if (rng.Percent(90))
      o.propertyTypes = PickSome(rng, PropertyTypes(), 4);
    if (rng.Percent(65))
      o.homepage = "https://" + first.roman + "-" + trade.roman + ".example/";
    // The look comes last, after the services and building that MakeSite1Look reads.
    if (site == Site::kSite1) {
      o.look1 = MakeSite1Look(rng, o);
    } else {
      o.look2 = MakeSite2Look(rng);
    }
    offices.push_back(std::move(o));
  }
  ApplyDirectoryMonth(site, firstMonthCount, offices);
  return offices;
}

// The vector is taken by value, so the caller's copy keeps its order. Site 1 sorts by town
// position in Towns(), then chome, ban, go and seq. Site 2 keeps the order it was given.
std::vector<Office> ListOrder(Site site, std::vector<Office> offices) {
  if (site == Site::kSite1) {
    auto key = [](const Office& o) {
      const Address& a = o.address;
      return std::make_tuple(a.townIndex, a.chome, a.ban, a.go, o.seq);
    };
    std::stable_sort(offices.begin(), offices.end(),
                     [&](const Office& x, const Office& y) { return key(x) < key(y); });
  }
  return offices;
}

// The name as a page writes it. For example, base さくら不動産 in kAsciiParens style, with the mark last
// and spaceBefore set, gives "さくら不動産 (株)". A branch is added in ASCII parentheses.
std::string WrittenName(const CompanyName& name) {
  std::string mark;
  switch (name.style) {
    case LegalMarkStyle::kFull:
      mark = name.legalForm;
      break;
    case LegalMarkStyle::kAsciiParens:
      mark = "(" + name.shortMark + ")";
      break;
    case LegalMarkStyle::kWideParens:
      mark = "（" + name.shortMark + "）";
      break;
    case LegalMarkStyle::kEnclosed:
      mark = name.enclosed;
      break;
  }
  std::string written =
      name.legalFirst ? mark + name.base : name.base + (name.spaceBefore ? " " : "") + mark;
  if (!name.branch.empty())
    written += "(" + name.branch + ")";
  return written;
}

// The legal form is spelled out whatever the style, e.g. "さくら不動産 株式会社（支店）" with spaceBefore. The
// branch goes in wide parentheses.
std::string FullName(const CompanyName& name) {
  // The enclosed character is no bracketed mark and stays as written.
  const std::string form = name.style == LegalMarkStyle::kEnclosed ? name.enclosed : name.legalForm;
  std::string full =
      name.legalFirst ? form + name.base : name.base + (name.spaceBefore ? " " : "") + form;
  if (!name.branch.empty())
    full += "（" + name.branch + "）";
  return full;
}

// Gives e.g. "2-15-3", followed by a space and the building when there is one.
std::string StreetOf(const Address& address) {
  std::string street = std::to_string(address.chome) + "-" + std::to_string(address.ban) + "-" +
                       std::to_string(address.go);
  if (!address.building.empty())
    street += " " + address.building;
  return street;
}

// The parts are joined with no separators: prefecture, city, town, then street.
std::string AddressLine(const Address& address) {
  return address.prefecture + address.city + address.town + StreetOf(address);
}

// ASCII digits, hyphen and space become their full-width forms. Other bytes are copied unchanged;
// multi-byte UTF-8 characters are never split, since none of their bytes is ASCII.
std::string WidenDigits(const std::string& ascii) {
  static const char* const kWideDigits[] = {"０", "１", "２", "３", "４",
                                            "５", "６", "７", "８", "９"};
  std::string out;
  for (char c : ascii) {
    if (c >= '0' && c <= '9') {
      out += kWideDigits[c - '0'];
    } else if (c == '-') {
      out += "－";
    } else if (c == ' ') {
      out += "　";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace mv::sample
