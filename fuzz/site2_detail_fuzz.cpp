// Site 2's detail page parser: any page gives one record with the office's key and URL.
#include <atomic>
#include <cstddef>

#include "fuzz_checks.h"
#include "sites/site2/page_tokens.h"
#include "sites/site2/site2_detail_parser.h"
#include "text/page_file.h"

// The input becomes one tokenized page that is parsed twice with the same key and URL, once
// without a stop flag and once with it already set; each time the record must carry that key and
// URL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mv;
  static const SjisText kKey = "131010001";
  static const std::string kUrl = Site2DetailUrl("http://site2.example", kKey);
  const PageTokens page = MakePageTokens(PageBuffer(fuzz::AsText(data, size)));
  const PageViews tokens = page.tokens;

  const OfficeRecord record = ParseSite2OfficeTokens(tokens, kKey, kUrl);
  fuzz::CheckOfficeRecordOf(record, kKey, kUrl);

  const std::atomic<bool> stop{true};
  // The flag is set before the call, so this checks that a parse told to stop still returns a
  // record for the office.
  const OfficeRecord stopped = ParseSite2OfficeTokens(tokens, kKey, kUrl, &stop);
  fuzz::CheckOfficeRecordOf(stopped, kKey, kUrl);
  return 0;
}
