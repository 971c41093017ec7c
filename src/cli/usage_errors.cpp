/*
 * Rewords CLI11 parse errors into single translated lines that begin with the option's name. A
 * text that does not fit an expected shape is returned as CLI11 wrote it, with its line breaks
 * turned to spaces.
 */
#include "cli/usage_errors.h"

#include <algorithm>

#include "cli/translation.h"

namespace mv::cli {

namespace {

// The text before `suffix` when `text` ends with it.
bool CutSuffix(const std::string& text, const std::string& suffix, std::string& before) {
  // An equal length fails too, so a match always leaves a non-empty name.
  if (text.size() <= suffix.size() ||
      text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  before = text.substr(0, text.size() - suffix.size());
  return true;
}

}  // namespace

std::string UsageMessage(const CLI::ParseError& error) {
  std::string text = error.what();
  std::replace(text.begin(), text.end(), '\n', ' ');  // a line break would split the message
  std::string name;
  if (dynamic_cast<const CLI::RequiredError*>(&error) && CutSuffix(text, " is required", name) &&
      name.rfind("-", 0) == 0)
    return Fill(Tr("{1} is required"), {name});
  if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
    const std::size_t middle = text.find(" excludes ");
    if (middle != std::string::npos)
      return Fill(Tr("{1} cannot go with {2}"), {text.substr(0, middle), text.substr(middle + 10)});
  }
  const std::size_t colon = text.find(": ");
  // Only a text that starts with an option name and holds ": " is reworded.
  if (colon == std::string::npos || text.rfind("-", 0) != 0)
    return text;
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
    return Fill(Tr("{1} needs a value"), {text.substr(0, colon)});
  // Removing the colon turns "--pace: takes ..." into "--pace takes ...".
  return text.erase(colon, 1);  // a failed value check, worded to follow the option's name
}

std::string UnexpectedMessage(const std::vector<std::string>& remaining) {
  if (remaining.empty())
    return Tr("unexpected argument");
  const std::string& first = remaining.front();
  // A leading "-" tells an option from a stray argument.
  return first.rfind("-", 0) == 0 ? Fill(Tr("unknown option '{1}'"), {first})
                                  : Fill(Tr("unexpected argument '{1}'"), {first});
}

}  // namespace mv::cli
