// Site 2's result list: the hit count, the office keys of the links and the next page's link.
#include <cstddef>

#include "fuzz_checks.h"
#include "sites/site2/page_tokens.h"
#include "sites/site2/site2_list_page.h"
#include "sites/site2/site2_next_page.h"
#include "text/page_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mv;
  // A next page is only ever one on the page's own origin and list path.
  static const std::string kPageUrl = "http://site2.example/agency/tokyo/area/13101/";
  const std::string next = Site2NextPageUrl(fuzz::AsText(data, size), kPageUrl);
  FUZZ_CHECK(next.empty() || next.rfind(kPageUrl, 0) == 0 ||
             next.rfind("http://site2.example/agency/tokyo/area/13101?", 0) == 0 ||
             next == "http://site2.example/agency/tokyo/area/13101");

  const PageTokens page = MakePageTokens(PageBuffer(fuzz::AsText(data, size)));
  const PageViews tokens = page.tokens;

  Site2HitCount(tokens);
  const std::vector<SjisText> keys = Site2OfficeKeys(tokens);
  FUZZ_CHECK(keys.size() <= tokens.size());
  for (const SjisText& key : keys) {
    FUZZ_CHECK(key.find('"') == SjisText::npos);
    FUZZ_CHECK(fuzz::IsValidCp932(key));
  }
  for (const std::string_view token : tokens) {
    // A token without "<" sets no count.
    if (token.find('<') == std::string_view::npos)
      FUZZ_CHECK(!Site2CountOfToken(TokenText(token)).has_value());
  }
  return 0;
}
