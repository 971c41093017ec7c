// The running program's own path environment: its folder, the user's home and the XDG folders.
#pragma once

#include "settings/runtime_paths.h"

namespace mv {

// Reads the executable's folder, $HOME (the account's home folder when unset) and the XDG
// variables of this process.
PathEnvironment CurrentPathEnvironment();

// The runtime paths of this process: ResolveRuntimePaths(CurrentPathEnvironment()).
RuntimePaths CurrentRuntimePaths();

}  // namespace mv
