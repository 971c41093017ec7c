// Checks of option values that miravel-cli and sample-site share, for CLI11. Each failure reads
// after the option's name: "--site must be 1 or 2, not '3'" (see usage_errors.h).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "net/site_origin.h"

namespace mv::cli {

// Why a text is not an origin, in the run's language ("the host is missing", ...).
std::string OriginProblemWords(OriginProblem problem);

// A prefecture number as the options take it: 1 to 47, at most two digits.
bool ParsePrefectureNumber(const std::string& text, int& number);

extern const CLI::Validator kSiteNumber;  // 1 or 2
extern const CLI::Validator kPaceFactor;  // 0 to 1000
extern const CLI::Validator kOrigin;      // http(s)://host[:port]
extern const CLI::Validator kNotEmpty;
extern const CLI::Validator kCaFile;  // a file that can be read, or "" (none)

}  // namespace mv::cli
