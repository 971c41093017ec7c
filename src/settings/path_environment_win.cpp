// On Windows the portable layout (db\ beside the program) is the one that matters; a program
// without db\mv_data.db beside it keeps its database in %LOCALAPPDATA%\miravel and its settings
// in %APPDATA%\miravel, the folders Windows gives a user's machine-local and roaming data.
#include <stdlib.h>

#include "platform/executable_dir.h"
#include "platform/wide_text_win.h"
#include "settings/path_environment.h"

namespace mv {

namespace {

std::string Env(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? Utf8FromWide(value) : std::string();
}

}  // namespace

PathEnvironment CurrentPathEnvironment() {
  PathEnvironment env;
  env.exeDir = ExecutableDir();
  env.home = Env(L"USERPROFILE");
  env.xdgDataHome = Env(L"LOCALAPPDATA");
  env.xdgConfigHome = Env(L"APPDATA");
  return env;
}

RuntimePaths CurrentRuntimePaths() {
  return ResolveRuntimePaths(CurrentPathEnvironment());
}

}  // namespace mv
