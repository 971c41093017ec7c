#include "cli/translation.h"

#include <vector>

namespace mv::cli {

std::string Fill(const std::string& pattern, std::initializer_list<std::string> values) {
  const std::vector<std::string> v(values);
  std::string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // "{N}" with N a single digit from 1 to the number of values; anything else is copied.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
        pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < v.size()) {
        out += v[n];
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace mv::cli
