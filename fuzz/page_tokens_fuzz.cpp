// The site-2 tokeniser: the input cut as one text and read as the UTF-8 lines of a page.
#include "sites/site2/page_tokens.h"

#include <cstddef>

#include "fuzz_checks.h"
#include "text/page_file.h"

namespace {

std::string Join(const std::vector<std::string_view>& tokens) {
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

  std::string cut(text);
  const std::vector<std::string_view> tokens = CutPageTokens(cut.data(), cut.size());
  FUZZ_CHECK(text.empty() == tokens.empty());
  if (text.find('"') == std::string_view::npos) {
    // Without quoted strings the tokens are exactly the pieces between the ">".
    FUZZ_CHECK(Join(tokens) == text);
  } else {
    // Quotes are dropped and doubled quotes made single: never more text than was read.
    std::size_t bytes = 0;
    for (const std::string_view t : tokens)
      bytes += t.size();
    FUZZ_CHECK(bytes <= text.size());
  }

  // A page: the lines that are UTF-8 trimmed and joined, then cut the same way; a cut never
  // falls inside a character, so every token converts on its own.
  std::string joined;
  for (const std::string_view line : SplitPageLines(text)) {
    if (IsUtf8(SjisTrimView(line)))
      joined += SjisTrimView(line);
  }
  const PageTokens page = MakePageTokens(PageBuffer(text));
  const std::vector<std::string_view> joinedTokens = CutPageTokens(joined.data(), joined.size());
  FUZZ_CHECK(page.tokens == joinedTokens);
  for (const std::string_view t : page.tokens) {
    FUZZ_CHECK(IsUtf8(t));
    FUZZ_CHECK(fuzz::IsValidCp932(TokenText(t)));
  }
  return 0;
}
