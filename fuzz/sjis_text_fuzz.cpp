// The Shift-JIS text operations: search, replace, trim, and the conversions. The input is a
// text, a NUL, a pattern, a NUL, and a replacement.
#include <cstddef>

#include "fuzz_checks.h"
#include "text/sjis_text.h"

namespace {

// Where each character of a Shift-JIS text starts, walking from its first byte: a lead byte
// takes the byte after it along.
std::vector<bool> CharacterStarts(std::string_view text) {
  std::vector<bool> starts(text.size(), false);
  for (std::size_t i = 0; i < text.size();) {
    starts[i] = true;
    i += (mv::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return starts;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 32);
  }
  return out;
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mv;
  const auto parts = fuzz::SplitInput(fuzz::AsText(data, size), 3);
  const std::string_view text = parts[0], pattern = parts[1], with = parts[2];

  // Search: the first match that starts a character, never one inside a double-byte character.
  const std::vector<bool> starts = CharacterStarts(text);
  const std::size_t found = SjisFind(text, pattern);
  std::size_t expected = 0;
  if (!pattern.empty()) {
    for (std::size_t i = 0; i + pattern.size() <= text.size() && expected == 0; ++i) {
      if (starts[i] && text.compare(i, pattern.size(), pattern) == 0)
        expected = i + 1;
    }
  }
  FUZZ_CHECK(found == expected);

  // Replace: replacing a pattern by itself changes at most the case of ASCII letters; a pattern
  // that is found and replaced by other text changes the text; removing never makes the text
  // longer; an empty pattern changes nothing.
  FUZZ_CHECK(AsciiLower(SjisReplaceAll(text, pattern, pattern)) == AsciiLower(text));
  FUZZ_CHECK(SjisRemoveAll(text, pattern).size() <= text.size());
  FUZZ_CHECK(SjisReplaceAll(text, {}, with) == text);
  if (expected != 0 && AsciiLower(with) != AsciiLower(pattern))
    FUZZ_CHECK(SjisReplaceAll(text, pattern, with) != text);

  // Trim: a piece of the text with no blank or control byte at either end, the same when trimmed
  // again.
  const SjisText trimmed = SjisTrim(text);
  FUZZ_CHECK(text.find(trimmed) != std::string_view::npos);
  FUZZ_CHECK(trimmed.empty() || (!IsBlank(trimmed.front()) && !IsBlank(trimmed.back())));
  FUZZ_CHECK(SjisTrim(trimmed) == trimmed);
  FUZZ_CHECK(SjisTrimView(text) == trimmed);

  // UTF-8 to CP932: valid CP932 that converts back and forth to itself; appending gives the same
  // bytes behind what was there, or nothing at all for text that is not UTF-8.
  const SjisText sjis = Utf8ToSjis(text);
  FUZZ_CHECK(fuzz::IsValidCp932(sjis));
  FUZZ_CHECK(Utf8ToSjis(SjisToUtf8(sjis)) == sjis);
  SjisText appended = "kept";
  const bool wellFormed = AppendUtf8AsSjis(text, appended);
  FUZZ_CHECK(appended == (wellFormed ? "kept" + sjis : SjisText("kept")));
  FUZZ_CHECK(sjis.empty() == (text.empty() || !wellFormed));
  bool ascii = true;
  for (char c : text)
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii)
    FUZZ_CHECK(sjis == text);

  // CP932 to UTF-8 always gives UTF-8 (bytes that are no CP932 become U+FFFD).
  const std::string utf8 = SjisToUtf8(text);
  SjisText back;
  FUZZ_CHECK(AppendUtf8AsSjis(utf8, back));
  return 0;
}
