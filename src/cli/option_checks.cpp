/*
 * Checks the values of command-line options for CLI11 and puts problems into words. Each validator
 * returns "" when the value passes; otherwise it returns a translated message with the offending
 * value filled in at {1}. The text given after the lambda is the validator's description. The
 * origin check turns an OriginProblem into words through OriginProblemWords. A prefecture number
 * goes through ParsePrefectureNumber, whose digit and length tests keep atoi on plain input.
 */
#include "cli/option_checks.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli/translation.h"
#include "net/site_origin.h"
#include "platform/file_path.h"

namespace mv::cli {

namespace {

// Bounded so that every pause it scales stays a sensible length of time.
constexpr double kMaxPace = 1000;

}  // namespace

std::string OriginProblemWords(OriginProblem problem) {
  switch (problem) {
    case OriginProblem::kNone:
      return {};
    case OriginProblem::kEmpty:
      return Tr("no origin given");
    case OriginProblem::kNotUrl:
      return Tr("it is not a URL");
    case OriginProblem::kScheme:
      return Tr("the scheme must be http or https");
    case OriginProblem::kNoHost:
      return Tr("the host is missing");
    case OriginProblem::kUserInfo:
      return Tr("a user name or password is not allowed");
    case OriginProblem::kPort:
      return Tr("the port must be a number from 1 to 65535");
    case OriginProblem::kPath:
      return Tr("a path is not allowed");
    case OriginProblem::kQuery:
      return Tr("a query (?...) is not allowed");
    case OriginProblem::kFragment:
      return Tr("a fragment (#...) is not allowed");
  }
  // Reached only for a value outside the enumerators listed in the switch.
  return {};
}

bool ParsePrefectureNumber(const std::string& text, int& number) {
  // At most two digits: "07" gives 7, while "007" and "123" fail here before atoi.
  if (text.empty() || text.size() > 2)
    return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  number = std::atoi(text.c_str());
  return number >= 1 && number <= 47;
}

const CLI::Validator kSiteNumber(
    [](std::string& v) {
      return v == "1" || v == "2" ? "" : Fill(Tr("must be 1 or 2, not '{1}'"), {v});
    },
    "1|2");

const CLI::Validator kPaceFactor(
    [](std::string& v) {
      char* end = nullptr;
      // strtod only sets errno on a range error and never clears it, so it is zeroed first.
      errno = 0;
      const double pace = std::strtod(v.c_str(), &end);
      // An empty text also leaves `end` on the terminating NUL, hence the empty check. Trailing
      // text such as "2x" fails *end. "nan" fails pace >= 0 and "inf" fails the upper bound.
      const bool ok = !v.empty() && *end == '\0' && errno == 0 && pace >= 0 && pace <= kMaxPace;
      return ok ? "" : Fill(Tr("takes a number from 0 to 1000, not '{1}'"), {v});
    },
    "FACTOR");

const CLI::Validator kOrigin(
    [](std::string& v) {
      const OriginProblem problem = CheckOrigin(v);
      return problem == OriginProblem::kNone
                 ? ""
                 : Fill(Tr("must be http(s)://host[:port], not '{1}': {2}"),
                        {v, OriginProblemWords(problem)});
    },
    "URL");

const CLI::Validator kNotEmpty([](std::string& v) { return v.empty() ? Tr("needs a value") : ""; },
                               "");

const CLI::Validator kCaFile(
    [](std::string& v) {
      std::error_code ec;
      // "" means no extra CA file. The error_code overload reports a path that cannot be looked up
      // as false rather than throwing.
      return v.empty() || std::filesystem::is_regular_file(PathFromUtf8(v), ec)
                 ? ""
                 : Fill(Tr("names no file that can be read: '{1}'"), {v});
    },
    "FILE");

}  // namespace mv::cli
