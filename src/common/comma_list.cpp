/*
 * Splits at every comma without trimming: "a,,b" gives "a", "", "b", and an empty text gives one
 * empty item.
 */
#include "common/comma_list.h"

namespace mv {

std::vector<std::string> SplitCommaList(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    out.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return out;
}

}  // namespace mv
