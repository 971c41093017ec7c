// The program's arguments as UTF-8 strings (city names are Japanese).
#pragma once

#include <string>
#include <vector>

namespace mv::cli {

// The arguments after the program's name, in UTF-8. On Windows they are taken from the
// system's UTF-16 command line: `argv` holds them in the ANSI code page, which loses Japanese.
std::vector<std::string> CommandLineArgs(int argc, char** argv);

}  // namespace mv::cli
