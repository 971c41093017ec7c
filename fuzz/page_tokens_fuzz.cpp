// The site-2 tokeniser: the input read as Shift-JIS text and as the UTF-8 lines of a page.
#include "crawl/page_tokens.h"

#include <cstddef>

#include "common/page_file.h"
#include "fuzz_checks.h"

namespace {

std::string Join(const std::vector<mv::SjisText>& tokens) {
  std::string joined;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0)
      joined += '>';
    joined += tokens[i];
  }
  return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mv;
  const std::string_view text = fuzz::AsText(data, size);

  const std::vector<SjisText> tokens = TokenizePageText(text);
  FUZZ_CHECK(text.empty() == tokens.empty());
  if (text.find('"') == std::string_view::npos) {
    // Without quoted strings the tokens are exactly the pieces between the ">".
    FUZZ_CHECK(Join(tokens) == text);
  } else {
    // Quotes are dropped and doubled quotes made single: never more text than was read.
    std::size_t bytes = 0;
    for (const SjisText& t : tokens)
      bytes += t.size();
    FUZZ_CHECK(bytes <= text.size());
  }

  // A page: lines trimmed, converted and joined, then cut the same way.
  const auto lines = SplitPageLines(text);
  SjisText joined;
  for (const auto& line : lines)
    joined += Utf8ToSjis(SjisTrim(line));
  const std::vector<SjisText> pageTokens = TokenizePageLines(lines);
  FUZZ_CHECK(pageTokens == TokenizePageText(joined));
  for (const SjisText& t : pageTokens)
    FUZZ_CHECK(fuzz::IsValidCp932(t));
  return 0;
}
