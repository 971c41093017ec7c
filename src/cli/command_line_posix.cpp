/*
 * Returns argv after the program's name unchanged; an argc of 0 gives none.
 */
#include "cli/command_line.h"

namespace mv::cli {

std::vector<std::string> CommandLineArgs(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace mv::cli
