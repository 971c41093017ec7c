#include <unistd.h>

#include "cli/terminal.h"

namespace mv::cli {

bool IsTerminal(std::FILE* stream) {
  return ::isatty(::fileno(stream)) == 1;
}

void PrepareTerminal() {}

}  // namespace mv::cli
