#include "officefile/office_list.h"

#include <cstring>
#include <system_error>
#include <thread>

#include "officefile/office_csv_reader.h"
#include "officefile/office_workbook.h"
#include "officefile/office_workbook_reader.h"
#include "officefile/resume_record.h"
#include "text/page_file.h"

namespace mv {

namespace {

constexpr std::size_t kBlockSize = 8 << 20;

// Reads every office of `reader` into `list`; the reader's problem is told in `out`.
template <typename Reader>
void ReadAll(Reader& reader, const std::string& path, OfficeList& list, OfficeListRead& out) {
  typename Reader::Row row;
  while (reader.Next(row)) {
    list.Add(row);
    if (list.site() == 0)
      list.SetSite(SiteOfPath(UrlPathOf(row[kColDetailUrl])));
  }
  if (reader.problem() == CsvProblem::kNone)
    return;
  out.kind = reader.problem() == CsvProblem::kCannotOpen ? OfficeListRead::kCannotOpen
                                                         : OfficeListRead::kNotOurs;
  out.message = path + ": " + reader.ProblemText();
  out.errorNumber = reader.errorNumber();
}

}  // namespace

std::string_view OfficeList::Value(std::size_t office, int column) const {
  const Office& o = offices_[office];
  const std::uint32_t begin = column == 0 ? 0 : o.ends[static_cast<std::size_t>(column - 1)];
  return {o.text + begin, o.ends[static_cast<std::size_t>(column)] - begin};
}

void OfficeList::Add(const std::array<std::string, kOfficeColumnCount>& values) {
  std::size_t length = 0;
  for (const std::string& v : values)
    length += v.size();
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
  if (PageFileExists(ProgressRecordPath(path)) ||
      (workbook && (PageFileExists(journal) || PageFileExists(ProgressRecordPath(journal))))) {
    out.kind = OfficeListRead::kUnfinished;
    out.message = path + ": the job that writes it has not finished (resume it first)";
    return out;
  }
  if (workbook) {
    OfficeWorkbookReader reader(path);
    ReadAll(reader, path, list, out);
  } else {
    OfficeCsvReader reader(path);
    ReadAll(reader, path, list, out);
  }
  return out;
}

OfficeListPairRead ReadOfficeListPair(const std::string& olderPath, OfficeList& older,
                                      const std::string& newerPath, OfficeList& newer) {
  OfficeListPairRead out;
  std::thread newerReader;
  try {
    newerReader = std::thread([&] { out.newer = ReadOfficeList(newerPath, newer); });
  } catch (const std::system_error&) {
    out.newer = ReadOfficeList(newerPath, newer);
  }
  out.older = ReadOfficeList(olderPath, older);
  if (newerReader.joinable())
    newerReader.join();
  return out;
}

}  // namespace mv
