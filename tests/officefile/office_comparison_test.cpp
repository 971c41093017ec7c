// Comparing two office files: a table of pairs (the same file, an office added or removed, each
// column changed, a changed origin, list entries, shared identities, different selections) with
// the exact categories each must give; then the files that must be refused: of the other site,
// cut short, not of this program, unfinished; and a workbook read as its CSV is.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "officefile/office_comparison.h"
#include "officefile/office_record.h"
#include "officefile/office_workbook.h"
#include "officefile/resume_record.h"
#include "text/sjis_text.h"

namespace mv {
namespace {

using Office = std::array<std::string, kOfficeColumnCount>;

std::string TempPath(const std::string& name) {
  return testing::TempDir() + "mv_compare_" +
         testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

// Office `n` of a city: a detail page on site 1 (or 2), every column filled.
Office MakeOffice(int n, const std::string& city = "千代田区", int site = 1,
                  const std::string& origin = "http://127.0.0.1:8081") {
  const std::string code = (city == "港区"     ? "13103"
                            : city == "新宿区" ? "13104"
                                               : "13101") +
                           std::to_string(1000 + n);
  Office o = {code,
              "株式会社あおば不動産" + std::to_string(n),
              "ご相談ください。",
              "売買、賃貸",
              "100-0001",
              "東京都" + city + "本町1-" + std::to_string(n),
              "03-0000-" + std::to_string(1000 + n),
              "03-1111-" + std::to_string(1000 + n),
              "中央線「東京」駅 徒歩5分",
              "9:00～18:00",
              "水曜日",
              "代表取締役 山田 太郎",
              "全日本不動産協会",
              "東京都知事(3)第12345号",
              "マンション",
              "https://aoba.example/",
              origin + (site == 1 ? "/search/velkan/agent/" + code : "/agency/" + code + "/")};
  return o;
}

// A site-1 list entry: no code, the list page as its URL.
Office MakeListEntry(const std::string& name, const std::string& address, int page = 1) {
  Office o{};
  o[kColCompanyCode] = "－";
  o[kColCompanyName] = name;
  o[kColAddress] = address;
  o[kColTel] = "03-2222-3333";
  o[kColDetailUrl] =
      "http://127.0.0.1:8081/search/velkan/agent/area/13/list?limit=100&orderby="
      "addr_sort&m_adr[]=13101&page=" +
      std::to_string(page);
  return o;
}

void WriteCsv(const std::string& path, const std::vector<Office>& offices) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << CsvHeaderLine() << "\r\n";
  for (const Office& o : offices) {
    OfficeRecord record;
    for (std::size_t c = 0; c < o.size(); ++c)
      record.col[c] = Sjis(o[c]);
    out << FormatOfficeLine(record) << "\r\n";
  }
}

AreaNames TestAreas() {
  return {{"東京都", "神奈川県"}, {{"千代田区", "港区", "新宿区"}, {"横浜市中区"}}};
}

struct Counts {
  std::size_t added, gone, changed, same, duplicates;
  bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "new " << c.added << ", gone " << c.gone << ", changed " << c.changed
            << ", unchanged " << c.same << ", shared identities " << c.duplicates;
}

struct Compared {
  OfficeList older, newer;
  OfficeComparison result;
  Counts counts() const {
    return {result.added.size(), result.gone.size(), result.changed.size(), result.unchanged,
            result.duplicates.size()};
  }
};

void Compare(const std::vector<Office>& older, const std::vector<Office>& newer, Compared& out) {
  const std::string a = TempPath("old.csv"), b = TempPath("new.csv");
  WriteCsv(a, older);
  WriteCsv(b, newer);
  ASSERT_EQ(ReadOfficeList(a, out.older).kind, OfficeListRead::kRead);
  ASSERT_EQ(ReadOfficeList(b, out.newer).kind, OfficeListRead::kRead);
  const OfficeAreaFinder areas(TestAreas());
  out.result = CompareOfficeLists(out.older, out.newer, areas);
  std::filesystem::remove(a);
  std::filesystem::remove(b);
}

std::vector<Office> Offices(int count, const std::string& city = "千代田区") {
  std::vector<Office> list;
  for (int n = 1; n <= count; ++n)
    list.push_back(MakeOffice(n, city));
  return list;
}

struct PairCase {
  const char* name;
  std::function<void(std::vector<Office>& older, std::vector<Office>& newer)> make;
  Counts expected;
};

TEST(OfficeComparison, PairsGiveTheirCategories) {
  const PairCase cases[] = {
      {"the same file", [](auto&, auto&) {}, {0, 0, 0, 5, 0}},
      {"an office added in the middle",
       [](auto&, auto& n) { n.insert(n.begin() + 2, MakeOffice(9)); },
       {1, 0, 0, 5, 0}},
      {"an office removed", [](auto&, auto& n) { n.erase(n.begin() + 1); }, {0, 1, 0, 4, 0}},
      {"offices in another order", [](auto&, auto& n) { std::swap(n[0], n[4]); }, {0, 0, 0, 5, 0}},
      {"the origin changed",
       [](auto&, auto& n) {
         for (int i = 0; i < 5; ++i)
           n[static_cast<std::size_t>(i)] = MakeOffice(i + 1, "千代田区", 1, "https://dir.example");
       },
       {0, 0, 0, 5, 0}},
      {"the detail page moved: another office",
       [](auto&, auto& n) { n[0][kColDetailUrl] += "0"; },
       {1, 1, 0, 4, 0}},
      {"list entries matched by name and address",
       [](auto& o, auto& n) {
         o.push_back(MakeListEntry("いずみ不動産", "〒100-0001 東京都千代田区本町9-9"));
         n.push_back(MakeListEntry("いずみ不動産", "〒100-0001 東京都千代田区本町9-9", 2));
       },
       {0, 0, 0, 6, 0}},
      {"a list entry's telephone changed",
       [](auto& o, auto& n) {
         o.push_back(MakeListEntry("いずみ不動産", "東京都千代田区本町9-9"));
         n.push_back(MakeListEntry("いずみ不動産", "東京都千代田区本町9-9"));
         n.back()[kColTel] = "03-9999-9999";
       },
       {0, 0, 1, 5, 0}},
      {"a list entry that moved is one gone and one new",
       [](auto& o, auto& n) {
         o.push_back(MakeListEntry("いずみ不動産", "東京都千代田区本町9-9"));
         n.push_back(MakeListEntry("いずみ不動産", "東京都千代田区本町1-1"));
       },
       {1, 1, 0, 5, 0}},
      {"two offices of one file share an identity",
       [](auto& o, auto& n) {
         o.push_back(o[0]);
         n.push_back(n[0]);
         n.push_back(n[0]);
         n.back()[kColTel] = "03-5555-5555";
       },
       // paired in file order: the third of the newer file has no partner
       {1, 0, 0, 6, 3}},
      {"a city only the older file read: its offices are not gone",
       [](auto& o, auto&) {
         for (const Office& x : Offices(3, "港区"))
           o.push_back(x);
       },
       {0, 0, 0, 5, 0}},
      {"a city only the newer file read: its offices are not new, a new one elsewhere is",
       [](auto&, auto& n) {
         for (const Office& x : Offices(3, "新宿区"))
           n.push_back(x);
         n.push_back(MakeOffice(7));
       },
       {1, 0, 0, 5, 0}},
      {"an office without a known area is always compared",
       [](auto& o, auto&) {
         o.push_back(MakeOffice(8));
         o.back()[kColAddress] = "";
       },
       {0, 1, 0, 5, 0}},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Office> older = Offices(5), newer = Offices(5);
    c.make(older, newer);
    Compared compared;
    Compare(older, newer, compared);
    EXPECT_EQ(compared.counts(), c.expected);
  }
}

TEST(OfficeComparison, EachChangedColumnIsNamed) {
  for (int column = 0; column < kColDetailUrl; ++column) {
    SCOPED_TRACE("column " + std::to_string(column + 1));
    std::vector<Office> older = Offices(3), newer = Offices(3);
    newer[1][static_cast<std::size_t>(column)] += "X";
    Compared compared;
    Compare(older, newer, compared);
    EXPECT_EQ(compared.counts(), (Counts{0, 0, 1, 2, 0}));
    ASSERT_EQ(compared.result.changed.size(), 1u);
    EXPECT_EQ(compared.result.changed[0].columns, 1u << column);
    EXPECT_EQ(compared.result.changed[0].newer, 1u);
  }
}

// Offices are held as their CSV's Shift-JIS bytes and compared as text: the two codes the code
// page has for some characters are one value, a character of other bytes is a changed value,
// and a workbook (held in UTF-8) compares with a CSV as text too.
TEST(OfficeComparison, ValuesCompareAsTextNotAsBytes) {
  const std::string nec = "\xED\x40", ibm = "\xFA\x5C";  // both 纊
  const std::string other = "\xED\x41";                  // 褜
  const struct {
    const char* name;
    std::string olderBytes, newerBytes;
    bool olderAsWorkbook;
    Counts expected;
  } cases[] = {
      {"the same bytes", nec, nec, false, {0, 0, 0, 3, 0}},
      {"two codes of one character", nec, ibm, false, {0, 0, 0, 3, 0}},
      // the office's name changed; the list entry's identity (its name) is another one
      {"another character", nec, other, false, {1, 1, 1, 1, 0}},
      {"a workbook against a CSV of the other code", nec, ibm, true, {0, 0, 0, 3, 0}},
      {"a workbook against a CSV of another character", nec, other, true, {1, 1, 1, 1, 0}},
  };
  // "〓" in the values stands for each case's bytes, put in the file in its place.
  std::vector<Office> offices = Offices(2);
  offices[0][kColCompanyName] = "株式会社〓";
  offices.push_back(MakeListEntry("〓不動産", "東京都千代田区本町9-9"));
  const auto writeWith = [&offices](const std::string& path, const std::string& bytes) {
    WriteCsv(path, offices);
    std::string text;
    {
      std::ifstream in(path, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string mark = Sjis("〓");
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
      text.replace(at, mark.size(), bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  };
  const std::string a = TempPath("old.csv"), book = TempPath("old.xlsx"), b = TempPath("new.csv");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeWith(a, c.olderBytes);
    writeWith(b, c.newerBytes);
    if (c.olderAsWorkbook) {
      ASSERT_EQ(WriteOfficeWorkbook(a, book).kind, WorkbookOutcome::kWritten);
    }
    Compared compared;
    ASSERT_EQ(ReadOfficeList(c.olderAsWorkbook ? book : a, compared.older).kind,
              OfficeListRead::kRead);
    ASSERT_EQ(ReadOfficeList(b, compared.newer).kind, OfficeListRead::kRead);
    const OfficeAreaFinder areas(TestAreas());
    compared.result = CompareOfficeLists(compared.older, compared.newer, areas);
    EXPECT_EQ(compared.counts(), c.expected);
    for (const ChangedOffice& changed : compared.result.changed)
      EXPECT_EQ(changed.columns, 1u << kColCompanyName);
  }
  for (const std::string& p : {a, book, b})
    std::filesystem::remove(p);
}

TEST(OfficeComparison, SharedIdentitiesAreNamedWithTheirRows) {
  std::vector<Office> older = Offices(3);
  older.push_back(older[1]);  // row 5 repeats row 3
  Compared compared;
  Compare(older, Offices(3), compared);
  ASSERT_EQ(compared.result.duplicates.size(), 1u);
  const DuplicateIdentity& d = compared.result.duplicates[0];
  EXPECT_FALSE(d.newer);
  EXPECT_EQ(d.firstRow, 3);
  EXPECT_EQ(d.row, 5);
  EXPECT_EQ(d.identity, "/search/velkan/agent/131011002");
  // The repeat has no partner in the newer file: it is the one gone.
  EXPECT_EQ(compared.counts(), (Counts{0, 1, 0, 3, 1}));
}

TEST(OfficeComparison, AreasOnlyOneFileHoldsAreListed) {
  std::vector<Office> older = Offices(2), newer = Offices(2);
  for (const Office& x : Offices(2, "港区"))
    older.push_back(x);
  newer.push_back(MakeOffice(3, "新宿区"));
  newer.back()[kColAddress] = "〒160-0001　東京都新宿区本町1-1";  // a postal code in front
  Compared compared;
  Compare(older, newer, compared);
  const OfficeAreaFinder areas(TestAreas());
  std::vector<std::string> olderOnly, newerOnly;
  for (const AreaCounts& a : compared.result.areas) {
    if (a.olderOffices > 0 && a.newerOffices == 0)
      olderOnly.push_back(areas.PrefectureOf(a.area) + areas.CityOf(a.area));
    if (a.newerOffices > 0 && a.olderOffices == 0)
      newerOnly.push_back(areas.PrefectureOf(a.area) + areas.CityOf(a.area));
  }
  EXPECT_EQ(olderOnly, std::vector<std::string>{"東京都港区"});
  EXPECT_EQ(newerOnly, std::vector<std::string>{"東京都新宿区"});
}

TEST(OfficeAreaFinder, TakesTheLongestMunicipalityAfterThePrefecture) {
  const OfficeAreaFinder areas(
      {{"東京都", "神奈川県"}, {{"府中市", "港区"}, {"横浜市", "横浜市中区", "中区"}}});
  const struct {
    const char* address;
    const char* area;
  } cases[] = {
      {"神奈川県横浜市中区山下町1", "神奈川県横浜市中区"},
      {"〒２３１－０００１　神奈川県横浜市中区山下町1", "神奈川県横浜市中区"},
      {"東京都港区芝1", "東京都港区"},
      {"東京都府中市1", "東京都府中市"},
      {"東京都八王子市1", ""},
      {"大阪府大阪市北区1", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::uint32_t a = areas.AreaOf(c.address);
    EXPECT_EQ(areas.PrefectureOf(a) + areas.CityOf(a), c.area) << c.address;
  }
}

TEST(OfficeListFiles, SitesAreToldApart) {
  const std::string a = TempPath("site1.csv"), b = TempPath("site2.csv");
  WriteCsv(a, Offices(2));
  WriteCsv(b, {MakeOffice(1, "千代田区", 2)});
  OfficeList one, two, empty;
  ASSERT_EQ(ReadOfficeList(a, one).kind, OfficeListRead::kRead);
  ASSERT_EQ(ReadOfficeList(b, two).kind, OfficeListRead::kRead);
  EXPECT_EQ(one.site(), 1);
  EXPECT_EQ(two.site(), 2);
  EXPECT_FALSE(SameSite(one, two));
  EXPECT_TRUE(SameSite(one, empty));  // a file without offices tells no site
  std::filesystem::remove(a);
  std::filesystem::remove(b);
}

TEST(OfficeListFiles, FilesThatAreNoWholeOfficeListAreRefused) {
  const std::string path = TempPath("bad.csv");
  std::string whole;
  {
    WriteCsv(path, Offices(3));
    std::ifstream in(path, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  const struct {
    const char* name;
    std::string bytes;
    OfficeListRead::Kind kind;
    const char* said;
  } cases[] = {
      {"cut inside the third office", whole.substr(0, whole.size() - 40), OfficeListRead::kNotOurs,
       "line 4"},
      {"another program's CSV", "name,address\r\nA,B\r\n", OfficeListRead::kNotOurs, "line 1"},
      {"a whole file", whole, OfficeListRead::kRead, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    OfficeList list;
    const OfficeListRead read = ReadOfficeList(path, list);
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_NE(read.message.find(c.said), std::string::npos) << read.message;
  }
  OfficeList list;
  EXPECT_EQ(ReadOfficeList(TempPath("missing.csv"), list).kind, OfficeListRead::kCannotOpen);
  std::filesystem::remove(path);
}

TEST(OfficeListFiles, AnUnfinishedJobsFileIsNotRead) {
  const std::string csv = TempPath("unfinished.csv"), book = TempPath("unfinished.xlsx");
  WriteCsv(csv, Offices(2));
  std::ofstream(ProgressRecordPath(csv)) << "record";
  OfficeList list;
  EXPECT_EQ(ReadOfficeList(csv, list).kind, OfficeListRead::kUnfinished);
  // A workbook job writes its journal (and the record beside it) until it ends.
  ASSERT_EQ(WriteOfficeWorkbook(csv, book).kind, WorkbookOutcome::kWritten);
  std::ofstream(WorkbookJournalPath(book)) << "journal";
  EXPECT_EQ(ReadOfficeList(book, list).kind, OfficeListRead::kUnfinished);
  for (const std::string& p : {csv, ProgressRecordPath(csv), book, WorkbookJournalPath(book)})
    std::filesystem::remove(p);
}

TEST(OfficeListFiles, AWorkbookReadsAsItsCsv) {
  std::vector<Office> offices = Offices(3);
  offices[0][kColIntroduction] = "改行\nと \"引用符\" と <タグ> & 記号、前後の空白 ";
  offices[1][kColFax] = "";
  offices.push_back(MakeListEntry("ｱｵﾊﾞ不動産", "東京都千代田区本町9-9"));
  const std::string csv = TempPath("book.csv"), book = TempPath("book.xlsx");
  WriteCsv(csv, offices);
  ASSERT_EQ(WriteOfficeWorkbook(csv, book).kind, WorkbookOutcome::kWritten);
  OfficeList fromCsv, fromBook;
  ASSERT_EQ(ReadOfficeList(csv, fromCsv).kind, OfficeListRead::kRead);
  const OfficeListRead read = ReadOfficeList(book, fromBook);
  ASSERT_EQ(read.kind, OfficeListRead::kRead) << read.message;
  ASSERT_EQ(fromBook.size(), fromCsv.size());
  for (std::size_t o = 0; o < fromCsv.size(); ++o) {
    for (int c = 0; c < kOfficeColumnCount; ++c)
      EXPECT_EQ(fromBook.Value(o, c), fromCsv.Value(o, c)) << "office " << o << " column " << c;
  }
  EXPECT_EQ(fromBook.site(), 1);

  // Cut short, it is refused.
  std::string bytes;
  {
    std::ifstream in(book, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(book, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
  OfficeList cut;
  EXPECT_EQ(ReadOfficeList(book, cut).kind, OfficeListRead::kNotOurs);
  std::filesystem::remove(csv);
  std::filesystem::remove(book);
}

}  // namespace
}  // namespace mv
