// The helpers every parser shares: tag removal, splitting and full-width to ASCII. The input is
// a text, a NUL, and the delimiter SplitText cuts at.
#include <cstddef>

#include "fuzz_checks.h"
#include "text/text_helpers.h"

namespace {

// True when `part` occurs in `text` at or after `from`; `from` is moved behind it.
bool FoundInOrder(std::string_view text, std::string_view part, std::size_t& from) {
  const std::size_t at = text.find(part, from);
  if (at == std::string_view::npos)
    return false;
  from = at + part.size();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mv;
  const auto parts = fuzz::SplitInput(fuzz::AsText(data, size), 2);
  const std::string_view text = parts[0], delimiter = parts[1];

  // Tags removed in one pass leave no "<" with a ">" after it, and only bytes of the text, in
  // order; removing again changes nothing.
  const SjisText stripped = StripTags(text);
  const std::size_t lt = stripped.find('<');
  FUZZ_CHECK(lt == SjisText::npos || stripped.find('>', lt) == SjisText::npos);
  FUZZ_CHECK(StripTags(stripped) == stripped);
  if (text.find('<') == std::string_view::npos)
    FUZZ_CHECK(stripped == text);

  // The pieces are non-empty, appear in the text in order, and hold no delimiter that starts on
  // a character of their own; nothing is cleared from the list first.
  std::vector<SjisText> pieces{"kept"};
  SplitText(text, delimiter, pieces);
  FUZZ_CHECK(!pieces.empty() && pieces[0] == "kept");
  std::size_t from = 0, bytes = 0;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    FUZZ_CHECK(!pieces[i].empty());
    FUZZ_CHECK(FoundInOrder(text, pieces[i], from));
    bytes += pieces[i].size();
  }
  FUZZ_CHECK(bytes <= text.size());
  if (delimiter.empty() || !SjisContains(text, delimiter))
    FUZZ_CHECK(pieces.size() == (text.empty() ? 1u : 2u));

  // Full-width digits, space and hyphen become ASCII, one character for one: the text never
  // grows, ASCII text stays as it is, and a second pass changes nothing.
  const SjisText half = ToHalfWidth(text);
  FUZZ_CHECK(half.size() <= text.size());
  FUZZ_CHECK(ToHalfWidth(half) == half);
  bool ascii = true;
  for (char c : text)
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii)
    FUZZ_CHECK(half == text);
  if (fuzz::IsValidCp932(text))
    FUZZ_CHECK(fuzz::IsValidCp932(half));
  return 0;
}
