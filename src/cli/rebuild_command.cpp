#include "cli/rebuild_command.h"

#include <cstdio>

#include "cli/exit_codes.h"

namespace mv::cli {

int RunRebuildCities(int, const std::string&, const std::string&, const std::string&,
                     const std::string&) {
  std::fprintf(stderr, "miravel-cli: rebuild-cities is not yet available\n");
  return kExitUsage;
}

}  // namespace mv::cli
