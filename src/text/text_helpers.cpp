#include "text/text_helpers.h"

namespace mv {

SjisText StripTags(std::string_view text) {
  SjisText out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('<', i);
    if (open == std::string_view::npos)
      break;
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos)
      break;  // no match: the rest stays as it is
    out.append(text.substr(i, open - i));
    i = close + 1;
  }
  out.append(text.substr(i));
  return out;
}

void SplitText(std::string_view text, std::string_view delimiter, std::vector<SjisText>& out) {
  const std::size_t n = text.size();
  const std::size_t d = delimiter.size();
  std::size_t c = 1;
  while (c <= n) {
    const std::string_view rest = text.substr(c - 1);
    const std::size_t e = SjisFind(rest, delimiter);
    if (e == 0) {
      out.emplace_back(rest);
      return;
    }
    if (e > 1)
      out.emplace_back(rest.substr(0, e - 1));
    c += e + d - 1;
  }
}

SjisText ToHalfWidth(std::string_view text) {
  // Full-width space, hyphen-minus, 1-9 and 0 in Shift-JIS, each with its ASCII form.
  static const struct {
    const char* wide;
    const char* narrow;
  } kPairs[] = {
      {"\x81\x40", " "}, {"\x81\x7C", "-"}, {"\x82\x50", "1"}, {"\x82\x51", "2"},
      {"\x82\x52", "3"}, {"\x82\x53", "4"}, {"\x82\x54", "5"}, {"\x82\x55", "6"},
      {"\x82\x56", "7"}, {"\x82\x57", "8"}, {"\x82\x58", "9"}, {"\x82\x4F", "0"},
  };
  // One pass over the characters gives the same result as the twelve replace-all passes, as
  // no replacement can create or hide another one.
  SjisText out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (IsSjisLeadByte(b) && i + 1 < text.size()) {
      const char pair[3] = {text[i], text[i + 1], 0};
      const char* narrow = nullptr;
      for (const auto& p : kPairs) {
        if (pair[0] == p.wide[0] && pair[1] == p.wide[1]) {
          narrow = p.narrow;
          break;
        }
      }
      if (narrow) {
        out.append(narrow);
      } else {
        out.append(text.substr(i, 2));
      }
      i += 2;
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  return out;
}

}  // namespace mv
