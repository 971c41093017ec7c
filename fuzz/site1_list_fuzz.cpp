// Site 1's result list: the hit count, the entries, the office code behind each detail button
// and the record read from an entry without one.
#include <atomic>
#include <cstddef>

#include "fuzz_checks.h"
#include "sites/site1/site1_list_entry_parser.h"
#include "sites/site1/site1_list_page.h"
#include "text/page_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mv;
  static const std::string kUrl = Site1ListUrl("http://site1.example", "13", "13101");
  static const SjisText kNoCode = Sjis("－");
  const auto lines = SplitPageLines(fuzz::AsText(data, size));

  ParseSite1HitCount(lines, nullptr);
  const std::atomic<bool> stop{true};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsSite1EntryStart(lines[i]))
      continue;
    const SjisText code = FindSite1OfficeCode(lines, i, nullptr);
    // The code becomes a path segment of the detail URL: never a slash or a quote in it.
    FUZZ_CHECK(code.find_first_of("/\"") == SjisText::npos);
    FUZZ_CHECK(fuzz::IsValidCp932(code));
    FUZZ_CHECK(FindSite1OfficeCode(lines, i, &stop).empty());
    if (!code.empty())
      continue;
    const OfficeRecord record = ParseSite1ListEntryLines(lines, static_cast<int>(i), kUrl, nullptr);
    fuzz::CheckOfficeRecordOf(record, kNoCode, kUrl);
    const OfficeRecord stopped = ParseSite1ListEntryLines(lines, static_cast<int>(i), kUrl, &stop);
    fuzz::CheckOfficeRecordOf(stopped, kNoCode, kUrl);
  }
  return 0;
}
