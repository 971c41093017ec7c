#include "text/comma_list.h"

#include <string_view>

namespace mv {

namespace {

// The length of the blank that `text` starts with: 1 for a space or a tab, 3 for an ideographic
// space (U+3000 in UTF-8), 0 otherwise.
std::size_t LeadingBlank(std::string_view text) {
  if (!text.empty() && (text[0] == ' ' || text[0] == '\t'))
    return 1;
  return text.substr(0, 3) == "\u3000" ? 3 : 0;
}

std::size_t TrailingBlank(std::string_view text) {
  if (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    return 1;
  return text.size() >= 3 && text.substr(text.size() - 3) == "\u3000" ? 3 : 0;
}

std::string TrimBlanks(std::string_view text) {
  for (std::size_t n; (n = LeadingBlank(text)) > 0;)
    text.remove_prefix(n);
  for (std::size_t n; (n = TrailingBlank(text)) > 0;)
    text.remove_suffix(n);
  return std::string(text);
}

}  // namespace

std::vector<std::string> SplitCommaList(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    out.push_back(TrimBlanks(std::string_view(text).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return out;
}

}  // namespace mv
