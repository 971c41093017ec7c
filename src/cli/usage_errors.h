// CLI11's parse errors as the one-line usage messages of this project's programs.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace mv::cli {

// "--pace takes a number from 0 to 1000, not 'x'", "--out needs a value", "--site is required":
// one line, the option named first. (CLI11 writes "--pace: takes ..." and "--out: 1 required
// TEXT missing".)
std::string UsageMessage(const CLI::ParseError& error);

// "unknown option '--x'" or "unexpected argument 'x'" for the first of the arguments no command
// took (CLI11's remaining(), in the order given).
std::string UnexpectedMessage(const std::vector<std::string>& remaining);

}  // namespace mv::cli
