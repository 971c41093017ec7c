/*
 * Rebuilds the arguments from the UTF-16 command line, converting each to UTF-8 and skipping the
 * first (the program's name).
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "cli/command_line.h"
#include "platform/wide_text_win.h"

namespace mv::cli {

std::vector<std::string> CommandLineArgs(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // A command line that cannot be split yields no arguments.
  if (!wide)
    return args;
  for (int i = 1; i < count; ++i)
    args.push_back(mv::Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace mv::cli
