/*
 * Keeps whole office files in memory. Add copies each office's 17 values one after another into 8
 * MiB blocks and records the cumulative end of each value. Stored slices a value back out, and
 * Value or Utf8Value decode Shift-JIS on demand. ReadOfficeList refuses a file a job has not
 * finished, reads a workbook as UTF-8 or a CSV as raw Shift-JIS, and takes the site from the
 * offices' detail paths. ReadOfficeListPair runs two such reads side by side.
 */
#include "officefile/office_list.h"

#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

#include "officefile/office_csv_reader.h"
#include "officefile/office_workbook.h"
#include "officefile/office_workbook_reader.h"
#include "officefile/resume_record.h"
#include "text/cp932_decode_cache.h"
#include "text/page_file.h"
#include "text/sjis_text.h"

namespace mv {

namespace {

// 8 MiB is 8,388,608 bytes. An office larger than that gets a block of its own size.
constexpr std::size_t kBlockSize = 8 << 20;

// What the reader tells of its problem, in `out`.
template <typename Reader>
void TellProblem(const Reader& reader, const std::string& path, OfficeListRead& out) {
  // kNone means the reader reached the end, so out stays kRead.
  if (reader.problem() == CsvProblem::kNone)
    return;
  // Any problem other than opening or reading (header, quoting, encoding) means the file is not an
  // office file of this program.
  out.kind = reader.problem() == CsvProblem::kCannotOpen ? OfficeListRead::kCannotOpen
                                                         : OfficeListRead::kNotOurs;
  out.message = path + ": " + reader.ProblemText();
  out.errorNumber = reader.errorNumber();
}

// The site the office's detail page path tells, when the list has none yet.
void TakeSite(OfficeList& list) {
  // The site comes from the first office whose path names site 1 or 2, and later offices do not
  // change it. TakeSite is called right after each Add, so size() - 1 is the office just added.
  if (list.site() != 0)
    return;
  std::string scratch;
  list.SetSite(SiteOfPath(UrlPathOf(list.Utf8Value(list.size() - 1, kColDetailUrl, scratch))));
}

}  // namespace

std::string_view OfficeList::Stored(std::size_t office, int column) const {
  const Office& o = offices_[office];
  // The ends are cumulative, so column c runs from ends[c-1] to ends[c]. Example: the values "ab",
  // "" and "c" give ends 2, 2 and 3, so column 2 is one byte at text + 2.
  const std::uint32_t begin = column == 0 ? 0 : o.ends[static_cast<std::size_t>(column - 1)];
  return {o.text + begin, o.ends[static_cast<std::size_t>(column)] - begin};
}

std::string_view OfficeList::Utf8Value(std::size_t office, int column, std::string& scratch) const {
  const std::string_view stored = Stored(office, column);
  // A workbook's values and ASCII values come back as held, without copying. Otherwise the
  // returned view points into scratch and holds only until scratch is reused.
  if (!shiftJis_ || IsAsciiText(stored))
    return stored;
  scratch.clear();
  AppendUtf8OfCp932(stored, scratch);  // checked as text of the code page when it was read
  return scratch;
}

std::string OfficeList::Value(std::size_t office, int column) const {
  const std::string_view stored = Stored(office, column);
  if (!shiftJis_)
    return std::string(stored);
  std::string utf8;
  AppendUtf8OfCp932(stored, utf8);
  return utf8;
}

void OfficeList::Add(const std::array<std::string, kOfficeColumnCount>& values) {
  std::size_t length = 0;
  for (const std::string& v : values)
    length += v.size();
  // A new block is started when this office does not fit. The rest of the old block stays unused
  // but alive, since earlier offices point into it.
  if (blocks_.empty() || blockUsed_ + length > blockSize_) {
    blockSize_ = std::max(kBlockSize, length);
    blocks_.emplace_back(new char[blockSize_]);
    blockUsed_ = 0;
  }
  Office office;
  office.text = blocks_.back().get() + blockUsed_;
  char* at = blocks_.back().get() + blockUsed_;
  std::uint32_t end = 0;
  for (std::size_t c = 0; c < values.size(); ++c) {
    std::memcpy(at + end, values[c].data(), values[c].size());
    end += static_cast<std::uint32_t>(values[c].size());
    office.ends[c] = end;
  }
  blockUsed_ += length;
  offices_.push_back(office);
}

std::string_view UrlPathOf(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.substr(0, scheme.size()) == scheme) {
      const std::size_t slash = url.find('/', scheme.size());
      return slash == std::string_view::npos ? std::string_view("/") : url.substr(slash);
    }
  }
  return url;
}

int SiteOfPath(std::string_view path) {
  if (path.substr(0, 15) == "/search/velkan/")
    return 1;
  if (path.substr(0, 8) == "/agency/")
    return 2;
  return 0;
}

OfficeListRead ReadOfficeList(const std::string& path, OfficeList& list) {
  OfficeListRead out;
  list.SetPath(path);
  const bool workbook = IsWorkbookPath(path);
  const std::string journal = WorkbookJournalPath(path);
  // The file is refused when a resume record lies beside it, or, for a workbook, when its journal
  // or the journal's resume record exists.
  if (PageFileExists(ProgressRecordPath(path)) ||
      (workbook && (PageFileExists(journal) || PageFileExists(ProgressRecordPath(journal))))) {
    out.kind = OfficeListRead::kUnfinished;
    out.message = path + ": the job that writes it has not finished (resume it first)";
    return out;
  }
  if (workbook) {
    OfficeWorkbookReader reader(path);
    OfficeWorkbookReader::Row row;
    while (reader.Next(row)) {
      list.Add(row);
      TakeSite(list);
    }
    TellProblem(reader, path, out);
  } else {
    // The offices are kept in Shift-JIS, as the file holds them.
    OfficeCsvReader reader(path);
    // NextShiftJis has already checked each value as text of the code page, which Utf8Value and
    // Value rely on when decoding.
    list.SetShiftJis(true);
    // Offices read before a problem stay in the list. The returned kind tells whether the list is
    // whole.
    while (const OfficeCsvReader::Row* row = reader.NextShiftJis()) {
      list.Add(*row);
      TakeSite(list);
    }
    TellProblem(reader, path, out);
  }
  return out;
}

OfficeListPairRead ReadOfficeListPair(const std::string& olderPath, OfficeList& older,
                                      const std::string& newerPath, OfficeList& newer) {
  // What either read throws (memory running out) is thrown here once both have ended, as a
  // read on this thread alone would throw it.
  OfficeListPairRead out;
  // Each read's exception is caught so that the other read still ends and the thread is joined. A
  // std::thread destroyed while joinable would call std::terminate.
  std::exception_ptr olderFailure, newerFailure;
  const auto readNewer = [&] {
    try {
      out.newer = ReadOfficeList(newerPath, newer);
    } catch (...) {
      newerFailure = std::current_exception();
    }
  };
  std::thread newerReader;
  try {
    // When no thread can be started, the newer file is read here first, and then the older one.
    newerReader = std::thread(readNewer);
  } catch (const std::system_error&) {
    readNewer();
  }
  try {
    out.older = ReadOfficeList(olderPath, older);
  } catch (...) {
    olderFailure = std::current_exception();
  }
  if (newerReader.joinable())
    newerReader.join();
  // When both reads threw, the older file's exception is the one rethrown.
  for (const std::exception_ptr& failure : {olderFailure, newerFailure}) {
    if (failure)
      std::rethrow_exception(failure);
  }
  return out;
}

}  // namespace mv
