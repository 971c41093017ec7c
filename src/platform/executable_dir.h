// The folder of the running program: the window and the command line find db/ beside it.
#pragma once

#include <string>

namespace mv {

// The folder of the running executable; "." when it cannot be found.
std::string ExecutableDir();

}  // namespace mv
