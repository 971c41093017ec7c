// Site 1's detail page parser: any page gives one record with the office's code and URL.
#include <atomic>
#include <cstddef>

#include "fuzz_checks.h"
#include "sites/site1/site1_detail_parser.h"
#include "text/page_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mv;
  static const SjisText kCode = "1310100001";
  static const std::string kUrl = Site1DetailUrl("http://site1.example", kCode);
  const auto lines = SplitPageLines(fuzz::AsText(data, size));

  const OfficeRecord record = ParseSite1DetailLines(lines, kCode, kUrl, nullptr);
  fuzz::CheckOfficeRecordOf(record, kCode, kUrl);

  // A job being stopped still gets its one line for the office.
  const std::atomic<bool> stop{true};
  const OfficeRecord stopped = ParseSite1DetailLines(lines, kCode, kUrl, &stop);
  fuzz::CheckOfficeRecordOf(stopped, kCode, kUrl);
  return 0;
}
