/*
 * Joins string lists with a separator and replaces substrings, byte by byte, without reading the
 * UTF-8 the strings hold.
 */
#include "sample-site/text_join.h"

namespace mv::sample {

std::string JoinWith(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0)
      out += separator;
    out += items[i];
  }
  return out;
}

// Empty items leave no doubled separator: {"a", "", "b"} joined with ", " gives "a, b".
std::string JoinNonEmpty(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (const std::string& item : items) {
    if (item.empty())
      continue;
    if (!out.empty())
      out += separator;
    out += item;
  }
  return out;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty `from` would match at every position without end, so the text is returned as it is.
  if (from.empty())
    return text;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Scanning resumes after the inserted text, so a replacement that contains `from` ("a" by
    // "aa") is not replaced again and the loop ends.
    pos += to.size();
  }
  return text;
}

}  // namespace mv::sample
