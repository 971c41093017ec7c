// The sample directory's data: a deterministic set of fictional offices for every city of the
// area database, and how each office is shown on the two sites' pages.
//
// Everything is a pure function of the site, the prefecture and the city (code and name), so a
// city's offices are the same in every run, in the server and in the prediction of the CSV.
// Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample-site/city_catalog.h"

namespace mv::sample {

// How the legal form of a company name is written on a page.
enum class LegalMarkStyle {
  kFull,         // 株式会社
  kAsciiParens,  // (株)
  kWideParens,   // （株）
  kEnclosed,     // ㈱ (a single character that is not expanded)
};

struct CompanyName {
  std::string base;       // あおば不動産
  std::string legalForm;  // 株式会社
  std::string shortMark;  // 株 (what stands between the parentheses of the short form)
  std::string enclosed;   // ㈱ (empty when the form has no such character)
  LegalMarkStyle style = LegalMarkStyle::kFull;
  bool legalFirst = true;  // 株式会社あおば不動産 rather than あおば不動産株式会社
  bool spaceBefore = false;  // "あおば不動産 (株)": a blank between the name and a trailing mark
  std::string branch;        // 本店: written in ASCII parentheses after the name; empty for none
};

struct Address {
  std::string postal;      // 100-0001
  std::string prefecture;  // 東京都
  std::string city;        // 千代田区
  std::string town;        // 本町
  int townIndex = 0;       // the town's place in the address order
  int chome = 1, ban = 1, go = 1;
  std::string building;  // "あおばビル 3F"; empty for none
};

// How a site-1 list entry reaches the office.
enum class Site1Link {
  kDetail,    // a detail button with the office's link
  kNone,      // no button at all
  kDisabled,  // a button whose link is no office page
  kFar,       // a detail button more than 49 lines below the entry's first line
};

// How a site-1 address value is written.
enum class Site1AddressStyle {
  kPostal,      // 〒100-0001 東京都…
  kWidePostal,  // 〒１００－０００１　東京都… (digits, hyphens and blanks full-width)
  kNoPostal,    // 東京都…
  kPostalJoined,  // 〒100-0001東京都… (no blank after the postal code; never with a building)
};

// The page variants of one office on site 1.
struct Site1Look {
  Site1Link link = Site1Link::kDetail;
  Site1AddressStyle address = Site1AddressStyle::kPostal;
  std::string contactBreak = "<br>";  // "<br>", "<BR>" or "<br/>" between telephone and fax
  bool accessNbsp = false;            // blanks in the access lines written as "&nbsp;"
  bool accessTrailingNbsp = false;    // an "&nbsp;" after the last access line
  std::string holidaySeparator;       // "　", "&nbsp;" or "・"
  bool servicesBlock = true;          // the services block is shown (also when empty)
  bool emptyServiceItem = false;      // the block holds an item line with no text
  bool branchBlock = false;           // another branch's address follows the last labelled field
  std::string wave = "〜";            // between opening and closing time
};

// The page variants of one office on site 2.
struct Site2Look {
  bool deleted = false;           // the detail page says the office is no longer listed
  std::string wave = "〜";        // 〜, ～ or ∼ (the last has no Shift-JIS form)
  bool hoursNbsp = false;         // "&nbsp;" after the hours
  bool holidaysNbsp = false;      // "&nbsp;" after the holidays
  bool addressWide = false;       // the street address with full-width digits, hyphens, blanks
  bool homepageNoScheme = false;  // the homepage link written as "//host/" (no "http")
  bool emptyServiceDiv = false;   // a services block with no text
  std::string representativeSeparator = "　";  // between title, family and given name
  std::string propertySeparator = "・";
  bool fairTradeRow = true;    // the 公正取引協議会 row is present
  bool neighbourTable = true;  // a table of nearby offices after the access paragraph
};

struct Office {
  Site site = Site::kSite1;
  int seq = 0;       // 1-based number of the office within its city
  std::string code;  // the site's office code (site 1) or office key (site 2)
  int prefecture = 0;
  std::string cityCode;

  CompanyName name;
  std::vector<std::string> intro;     // sentences; empty for no introduction
  std::vector<std::string> services;  // may be empty
  Address address;
  std::string tel, fax;             // empty when not given
  std::vector<std::string> access;  // lines such as "みなと線「本町」駅 徒歩5分"
  std::string openTime, closeTime;  // "9:00", "18:00"; both empty when unknown
  std::vector<std::string> holidays;
  std::string repTitle, repFamily, repGiven;  // 代表取締役, 山田, 太郎 (title may be empty)
  std::vector<std::string> associations;      // site 1; site 2: [0] member of, [1] guarantee
                                              // body (may be empty), [2] fair-trade council
  std::string licence;
  std::vector<std::string> propertyTypes;
  std::string homepage;  // https://….example/ ; empty for none

  Site1Look look1;
  Site2Look look2;
};

// The number of offices the site lists for a city (0 to 150) in the directory's month.
int OfficeCount(Site site, const City& city);
// The number in month 1.
int FirstMonthOfficeCount(Site site, const City& city);

// Every office of the city, in their numbering order (seq 1, 2, …).
std::vector<Office> GenerateOffices(Site site, const Prefecture& prefecture, const City& city);

// The offices in the order of the site's result list: site 1 sorted by address, site 2 in
// numbering order.
std::vector<Office> ListOrder(Site site, std::vector<Office> offices);

// The office code of number `seq` in a city: the city code followed by four digits.
std::string OfficeCode(const std::string& cityCode, int seq);
// Splits an office code into the city code and the number; false when it is none.
bool ParseOfficeCode(const std::string& code, std::string& cityCode, int& seq);

// The name as the pages write it, and its written-out form (legal form in full, ASCII
// parentheses of the branch made full-width).
std::string WrittenName(const CompanyName& name);
std::string FullName(const CompanyName& name);

// The address after the prefecture, city and town ("1-2-3 あおばビル 3F"), in ASCII digits.
std::string StreetOf(const Address& address);
// prefecture + city + town + street.
std::string AddressLine(const Address& address);

// The digits, hyphens and blanks of `ascii` written full-width.
std::string WidenDigits(const std::string& ascii);

// A small deterministic generator (splitmix64), seeded from texts.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  static Rng FromText(const std::string& text);
  std::uint64_t Next();
  int Below(int n);           // 0 .. n-1
  bool Percent(int percent);  // true in `percent` out of 100 draws
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  std::uint64_t state_;
};

}  // namespace mv::sample
