// Joining lists and replacing text in UTF-8 strings, as the pages and the predictions build
// their values.
#pragma once

#include <string>
#include <vector>

namespace mv::sample {

// The items with `separator` between them.
std::string JoinWith(const std::vector<std::string>& items, const std::string& separator);

// The non-empty items with `separator` between them.
std::string JoinNonEmpty(const std::vector<std::string>& items, const std::string& separator);

// Every occurrence of `from` (not empty) replaced by `to`, left to right.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace mv::sample
