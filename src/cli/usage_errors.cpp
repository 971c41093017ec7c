#include "cli/usage_errors.h"

#include <algorithm>

namespace mv::cli {

std::string UsageMessage(const CLI::ParseError& error) {
  std::string text = error.what();
  std::replace(text.begin(), text.end(), '\n', ' ');  // a line break would split the message
  const std::size_t colon = text.find(": ");
  if (colon == std::string::npos || text.rfind("-", 0) != 0)
    return text;
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
    return text.substr(0, colon) + " needs a value";
  return text.erase(colon, 1);  // a failed value check, worded to follow the option's name
}

std::string UnexpectedMessage(const std::vector<std::string>& remaining) {
  if (remaining.empty())
    return "unexpected argument";
  const std::string& first = remaining.front();
  return first.rfind("-", 0) == 0 ? "unknown option '" + first + "'"
                                  : "unexpected argument '" + first + "'";
}

}  // namespace mv::cli
