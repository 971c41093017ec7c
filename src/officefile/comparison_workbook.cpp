/*
 * Builds the xlsx report with libxlsxwriter. Book wraps the workbook, its formats and a single
 * first error. Every write goes through Book, and once one write fails the rest are skipped and
 * Close returns that error. WriteComparisonWorkbook writes the summary sheet, then the new, gone
 * and changed sheets, and then closes the book. Each sheet writer fills its rows strictly from top
 * to bottom. Column widths come from the display widths of labels and values, held to
 * kWorkbookMaxColumnWidth.
 */
#include "officefile/comparison_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

#include "domain/site.h"
#include "officefile/comparison_report.h"
#include "officefile/office_workbook.h"
#include "platform/file_path.h"
#include "settings/version.h"

namespace mv {

namespace {

using Widths = std::array<double, kOfficeColumnCount>;

// The brand of an office list's site (1 or 2); empty when its offices do not tell.
const char* SiteName(int site) {
  // An unknown number gives an empty name, which Text leaves as an empty cell.
  const std::optional<Site> known = SiteOfNumber(site);
  return known ? SiteBrand(*known) : "";
}

// The file's last change in local time, "2026-12-13 19:33"; empty when it cannot be read.
std::string ModifiedText(const std::string& path) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(PathFromUtf8(path), ec);
  if (ec)
    return {};
  // The file clock's epoch need not match the system clock's. The time is therefore carried across
  // by its distance from the file clock's now, added to the system clock's now.
  const std::time_t t = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(
          written - std::filesystem::file_time_type::clock::now() +
          std::chrono::system_clock::now()));
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char text[32];
  // The format yields 16 characters for a four-digit year, well within the 32-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

class Book {
 public:
  explicit Book(const std::string& path) {
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter flushes a row once a cell of a later row is written,
    // so every sheet must be filled in row order. The sheet writers here only ever increase their
    // row.
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(path.c_str(), &options);
    if (!book_) {
      // A failed creation is recorded like a write error: Sheet then returns nullptr and Close
      // reports it.
      Keep(LXW_ERROR_MEMORY_MALLOC_FAILED);
      return;
    }
    bold_ = workbook_add_format(book_);
    format_set_bold(bold_);
    changed_ = workbook_add_format(book_);
    format_set_bg_color(changed_, 0xFFEB9C);  // a light amber both spreadsheet programs show
    format_set_font_color(changed_, 0x9C5700);
    countHeading_ = workbook_add_format(book_);
    format_set_bold(countHeading_);
    format_set_align(countHeading_, LXW_ALIGN_RIGHT);
    leftNumber_ = workbook_add_format(book_);
    format_set_align(leftNumber_, LXW_ALIGN_LEFT);
    const std::string version = ProgramVersion();
    comments_ = "miravel " + version;
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>("比較結果");
    properties.comments = const_cast<char*>(comments_.c_str());
    workbook_set_properties(book_, &properties);
    workbook_set_custom_property_string(book_, "Program", "miravel");
    workbook_set_custom_property_string(book_, "Version", version.c_str());
  }

  lxw_worksheet* Sheet(const char* name) {
    // With no workbook, every sheet writer gets nullptr and returns at once.
    return book_ ? workbook_add_worksheet(book_, name) : nullptr;
  }

  void Text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, std::string_view value,
            lxw_format* format = nullptr) {
    if (value.empty() || error_ != LXW_NO_ERROR)
      return;  // a text cell of nothing is an empty cell
    // The value is copied into text_ because worksheet_write_string takes a NUL-terminated string,
    // and a string_view need not end in one.
    text_.assign(value);
    LimitCellCharacters(text_);
    Keep(worksheet_write_string(sheet, row, col, text_.c_str(), format));
  }
  void Blank(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, lxw_format* format) {
    if (error_ == LXW_NO_ERROR)
      Keep(worksheet_write_blank(sheet, row, col, format));
  }
  void Number(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, double value,
              lxw_format* format = nullptr) {
    if (error_ == LXW_NO_ERROR)
      Keep(worksheet_write_number(sheet, row, col, value, format));
  }
  void Comment(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, std::string_view value) {
    if (error_ != LXW_NO_ERROR)
      return;
    text_ = "前回: ";
    // An emptied value shows as （空欄）, so the comment never reads as the bare prefix.
    text_ += value.empty() ? std::string_view("（空欄）") : value;
    LimitCellCharacters(text_);
    lxw_comment_options options{};
    options.author = const_cast<char*>("miravel");
    // x_scale doubles the comment box's default width to fit longer values.
    options.x_scale = 2;
    Keep(worksheet_write_comment_opt(sheet, row, col, text_.c_str(), &options));
  }
  // The bold, frozen header of an office sheet, `extra` labels after the 17.
  void OfficeHeader(lxw_worksheet* sheet, const std::vector<std::string>& extra) {
    const auto labels = WorkbookColumnLabels();
    lxw_col_t c = 0;
    for (const std::string& label : labels)
      Text(sheet, 0, c++, label, bold_);
    for (const std::string& label : extra)
      Text(sheet, 0, c++, label, bold_);
    // Row 0 stays in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
  }
  void Widths(lxw_worksheet* sheet, const std::vector<double>& widths) {
    // Widths from OfficeWidths can pass the cap by one value's width, so the cap is applied again
    // here.
    for (std::size_t c = 0; c < widths.size(); ++c)
      Keep(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                std::min(widths[c], kWorkbookMaxColumnWidth), nullptr));
  }
  lxw_error Close() {
    if (book_)
      Keep(workbook_close(book_));  // also frees the workbook
    book_ = nullptr;
    return error_;
  }
  lxw_format* bold() { return bold_; }
  lxw_format* changed() { return changed_; }
  lxw_format* leftNumber() { return leftNumber_; }
  lxw_format* countHeading() { return countHeading_; }

 private:
  // The first error wins, since later ones may follow from it.
  void Keep(lxw_error e) {
    if (error_ == LXW_NO_ERROR)
      error_ = e;
  }
  lxw_workbook* book_ = nullptr;
  lxw_format* bold_ = nullptr;
  lxw_format* changed_ = nullptr;
  lxw_format* countHeading_ = nullptr;  // bold, over its column's numbers
  lxw_format* leftNumber_ = nullptr;    // a number beside its label rather than at the far edge
  lxw_error error_ = LXW_NO_ERROR;
  std::string comments_;
  std::string text_;
};

// Column widths for the offices of a sheet (with room for the filter button in the header).
std::vector<double> OfficeWidths(const OfficeList& list,
                                 const std::vector<std::uint32_t>& offices) {
  const auto labels = WorkbookColumnLabels();
  std::vector<double> widths(kOfficeColumnCount);
  for (std::size_t c = 0; c < widths.size(); ++c)
    widths[c] = WorkbookDisplayWidth(labels[c]) + 3;
  std::string scratch;
  for (std::uint32_t o : offices) {
    for (int c = 0; c < kOfficeColumnCount; ++c) {
      double& w = widths[static_cast<std::size_t>(c)];
      // A column that reached the cap is not measured further. Otherwise the widest value plus 1
      // wins: a value of width 12 raises 9 to 13.
      if (w < kWorkbookMaxColumnWidth)
        w = std::max(w, WorkbookDisplayWidth(list.Utf8Value(o, c, scratch)) + 1);
    }
  }
  return widths;
}

void WriteOfficeSheet(Book& book, const char* name, const OfficeList& list,
                      const std::vector<std::uint32_t>& offices) {
  lxw_worksheet* sheet = book.Sheet(name);
  if (!sheet)
    return;
  book.Widths(sheet, OfficeWidths(list, offices));
  book.OfficeHeader(sheet, {});
  // r ends at the last office's row, or at 0 when there are none, so the autofilter spans the
  // header and every office row.
  lxw_row_t r = 0;
  std::string scratch;
  for (std::uint32_t o : offices) {
    ++r;
    for (int c = 0; c < kOfficeColumnCount; ++c)
      book.Text(sheet, r, static_cast<lxw_col_t>(c), list.Utf8Value(o, c, scratch));
  }
  worksheet_autofilter(sheet, 0, 0, r, kOfficeColumnCount - 1);
}

void WriteChangedSheet(Book& book, const OfficeList& older, const OfficeList& newer,
                       const std::vector<ChangedOffice>& changed) {
  lxw_worksheet* sheet = book.Sheet(OfficeChangeName(OfficeChange::kChanged));
  if (!sheet)
    return;
  std::vector<std::uint32_t> offices;
  offices.reserve(changed.size());
  for (const ChangedOffice& c : changed)
    offices.push_back(c.newer);
  // Widths are measured on the newer values shown in the 17 columns; the two extra columns get 24
  // and the cap.
  std::vector<double> widths = OfficeWidths(newer, offices);
  widths.push_back(24);
  widths.push_back(kWorkbookMaxColumnWidth);
  book.Widths(sheet, widths);
  book.OfficeHeader(sheet, {"変更した列", "変更前の値"});
  const auto labels = WorkbookColumnLabels();
  lxw_row_t r = 0;
  std::string before, newerScratch, olderScratch;
  for (const ChangedOffice& change : changed) {
    ++r;
    before.clear();
    for (int c = 0; c < kOfficeColumnCount; ++c) {
      const bool differs = change.columns & (1u << c);
      const std::string_view now = newer.Utf8Value(change.newer, c, newerScratch);
      // Only differing columns are highlighted; unchanged ones are written plain and skip the rest
      // of the loop.
      book.Text(sheet, r, static_cast<lxw_col_t>(c), now, differs ? book.changed() : nullptr);
      if (!differs)
        continue;
      if (now.empty())  // an emptied cell still shows its highlight
        book.Blank(sheet, r, static_cast<lxw_col_t>(c), book.changed());
      const std::string_view was = older.Utf8Value(change.older, c, olderScratch);
      book.Comment(sheet, r, static_cast<lxw_col_t>(c), was);
      if (!before.empty())
        before += '\n';
      // before gathers one "label：older value" line per differing column. For example, two changed
      // columns give two lines joined by a newline.
      before += labels[static_cast<std::size_t>(c)] + "：";
      before += was;
    }
    // The first column after the 17 names the changed columns; the next holds their older values.
    book.Text(sheet, r, kOfficeColumnCount, ChangedColumnNames(change.columns));
    book.Text(sheet, r, kOfficeColumnCount + 1, before);
  }
  worksheet_autofilter(sheet, 0, 0, r, kOfficeColumnCount + 1);
}

void WriteSummarySheet(Book& book, const OfficeList& older, const OfficeList& newer,
                       const OfficeComparison& comparison, const OfficeAreaFinder& areas) {
  lxw_worksheet* sheet = book.Sheet("概要");
  if (!sheet)
    return;
  // The newer file's name and areas run on into the empty cells beside them; the count columns
  // stay narrow, so that each count stands under its heading.
  book.Widths(sheet, {22, 40, 16, 10, 10, 10});
  // Rows: title at 0, 前回/今回 headings at 2, file, modified time, site and office count at 3 to 6,
  // areas at 7, category counts at 9 to 13, and the next section from 15.
  lxw_row_t r = 0;
  book.Text(sheet, r, 0, "事業所一覧の比較", book.bold());
  r += 2;
  book.Text(sheet, r, 1, "前回", book.bold());
  book.Text(sheet, r, 2, "今回", book.bold());
  ++r;
  book.Text(sheet, r, 0, "ファイル");
  book.Text(sheet, r, 1, older.path());
  book.Text(sheet, r, 2, newer.path());
  ++r;
  book.Text(sheet, r, 0, "更新日時");
  book.Text(sheet, r, 1, ModifiedText(older.path()));
  book.Text(sheet, r, 2, ModifiedText(newer.path()));
  ++r;
  book.Text(sheet, r, 0, "サイト");
  book.Text(sheet, r, 1, SiteName(older.site()));
  book.Text(sheet, r, 2, SiteName(newer.site()));
  ++r;
  book.Text(sheet, r, 0, "事業所数");
  book.Number(sheet, r, 1, static_cast<double>(older.size()), book.leftNumber());
  book.Number(sheet, r, 2, static_cast<double>(newer.size()), book.leftNumber());
  ++r;
  // The areas each file holds.
  std::map<std::string, std::pair<int, int>> prefectures;  // name: cities held by each file
  std::vector<std::string> prefectureOrder;
  for (const AreaCounts& a : comparison.areas) {
    // Area 0, an address that matched no known area, is grouped under （地域不明）.
    const std::string& p = a.area == 0 ? std::string("（地域不明）") : areas.PrefectureOf(a.area);
    // prefectureOrder keeps first appearance. comparison.areas is in ascending area number, which
    // puts area 0 first and then orders prefectures by number.
    if (!prefectures.count(p))
      prefectureOrder.push_back(p);
    auto& held = prefectures[p];
    // Each area counts once for each file that has an office in it. For example, area 10001 with 3
    // older and 0 newer offices and area 10002 with 1 and 2 give (2, 1).
    held.first += a.olderOffices > 0;
    held.second += a.newerOffices > 0;
  }
  book.Text(sheet, r, 0, "地域");
  for (int f = 0; f < 2; ++f) {
    std::string text;
    for (const std::string& p : prefectureOrder) {
      // Every p in prefectureOrder is already a key, so prefectures[p] adds nothing here.
      const int cities = f == 0 ? prefectures[p].first : prefectures[p].second;
      if (cities == 0)
        continue;
      if (!text.empty())
        text += "、";
      text += p + "（" + std::to_string(cities) + "市区町村）";
    }
    book.Text(sheet, r, static_cast<lxw_col_t>(1 + f), text);
  }
  r += 2;

  book.Text(sheet, r, 0, "区分", book.bold());
  book.Text(sheet, r, 1, "件数", book.bold());
  for (OfficeChange change :
       {OfficeChange::kNew, OfficeChange::kGone, OfficeChange::kChanged, OfficeChange::kSame}) {
    ++r;
    book.Text(sheet, r, 0, OfficeChangeName(change));
    book.Number(sheet, r, 1, static_cast<double>(comparison.Count(change)), book.leftNumber());
  }
  r += 2;

  // Areas only one file holds: their offices are not compared.
  bool anyOneSided = false;
  for (const AreaCounts& a : comparison.areas) {
    // An area with offices in both files is compared and skipped here, and area 0 is never listed.
    // Every entry holds an office in at least one file, so the rest have offices in exactly one.
    if (a.area == 0 || (a.olderOffices > 0) == (a.newerOffices > 0))
      continue;
    // The heading rows appear only when a first one-sided area turns up, so a comparison without
    // any leaves no empty table.
    if (!anyOneSided) {
      book.Text(sheet, r, 0, "片方のファイルにしかない地域（比較していません）", book.bold());
      ++r;
      book.Text(sheet, r, 0, "都道府県", book.bold());
      book.Text(sheet, r, 1, "市区町村", book.bold());
      book.Text(sheet, r, 2, "ある方のファイル", book.bold());
      book.Text(sheet, r, 3, "事業所数", book.countHeading());
      anyOneSided = true;
    }
    ++r;
    book.Text(sheet, r, 0, areas.PrefectureOf(a.area));
    book.Text(sheet, r, 1, areas.CityOf(a.area));
    book.Text(sheet, r, 2, a.olderOffices > 0 ? "前回のみ" : "今回のみ");
    // One of the two counts is zero here, so the sum is the holding file's count.
    book.Number(sheet, r, 3, static_cast<double>(a.olderOffices + a.newerOffices));
  }
  if (anyOneSided)
    r += 2;

  if (!comparison.duplicates.empty()) {
    book.Text(sheet, r, 0, "同じ識別子の事業所（出てきた順に組にして比較しています）", book.bold());
    ++r;
    book.Text(sheet, r, 0, "ファイル", book.bold());
    book.Text(sheet, r, 1, "識別子", book.bold());
    book.Text(sheet, r, 2, "最初の行", book.countHeading());
    book.Text(sheet, r, 3, "この行", book.countHeading());
    // Each row gives the file, the shared identity, and the row of its first occurrence and of
    // this one, as OfficeList::Row reports them.
    for (const DuplicateIdentity& d : comparison.duplicates) {
      ++r;
      book.Text(sheet, r, 0, d.newer ? "今回" : "前回");
      book.Text(sheet, r, 1, d.identity);
      book.Number(sheet, r, 2, static_cast<double>(d.firstRow));
      book.Number(sheet, r, 3, static_cast<double>(d.row));
    }
    r += 2;
  }

  // Counts per prefecture, then per city.
  book.Text(sheet, r, 0, "都道府県", book.bold());
  book.Text(sheet, r, 1, "市区町村", book.bold());
  for (int k = 0; k < kOfficeChangeCount; ++k)
    book.Text(sheet, r, static_cast<lxw_col_t>(2 + k),
              OfficeChangeName(static_cast<OfficeChange>(k)), book.countHeading());
  std::size_t i = 0;
  // The area number puts the prefecture before the city, so one prefecture's areas are contiguous.
  // Each pass takes the run [i, end) that shares a prefecture name, writes its total row, then one
  // row per city.
  while (i < comparison.areas.size()) {
    const std::uint32_t area = comparison.areas[i].area;
    const std::string& prefecture =
        area == 0 ? std::string("（地域不明）") : areas.PrefectureOf(area);
    std::size_t end = i, total[kOfficeChangeCount] = {};
    while (end < comparison.areas.size() &&
           (comparison.areas[end].area == 0
                ? std::string("（地域不明）")
                : areas.PrefectureOf(comparison.areas[end].area)) == prefecture) {
      for (int k = 0; k < kOfficeChangeCount; ++k)
        total[k] += comparison.areas[end].counts[k];
      ++end;
    }
    ++r;
    book.Text(sheet, r, 0, prefecture, book.bold());
    book.Text(sheet, r, 1, "計", book.bold());
    for (int k = 0; k < kOfficeChangeCount; ++k)
      book.Number(sheet, r, static_cast<lxw_col_t>(2 + k), static_cast<double>(total[k]));
    for (; i < end; ++i) {
      const AreaCounts& a = comparison.areas[i];
      // Area 0 gets only its total row, under （地域不明）.
      if (a.area == 0)
        continue;
      ++r;
      book.Text(sheet, r, 0, prefecture);
      book.Text(sheet, r, 1, areas.CityOf(a.area));
      for (int k = 0; k < kOfficeChangeCount; ++k)
        book.Number(sheet, r, static_cast<lxw_col_t>(2 + k), static_cast<double>(a.counts[k]));
    }
  }
}

}  // namespace

bool WriteComparisonWorkbook(const OfficeList& older, const OfficeList& newer,
                             const OfficeComparison& comparison, const OfficeAreaFinder& areas,
                             const std::string& path, std::string& reason) {
  Book book(path);
  WriteSummarySheet(book, older, newer, comparison, areas);
  WriteOfficeSheet(book, OfficeChangeName(OfficeChange::kNew), newer, comparison.added);
  WriteOfficeSheet(book, OfficeChangeName(OfficeChange::kGone), older, comparison.gone);
  WriteChangedSheet(book, older, newer, comparison.changed);
  // Cleared so that an errno set while closing is known to come from this write.
  errno = 0;
  const lxw_error error = book.Close();
  if (error == LXW_NO_ERROR)
    return true;
  // For these three errors a nonzero errno gives the system's reason; otherwise the library's own
  // message is used.
  const bool systemCause =
      (error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE ||
       error == LXW_ERROR_ZIP_FILE_OPERATION) &&
      errno != 0;
  reason = systemCause ? std::strerror(errno) : lxw_strerror(error);
  return false;
}

}  // namespace mv
