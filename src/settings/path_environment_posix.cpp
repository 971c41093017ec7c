/*
 * Builds this process's path environment for the POSIX build. It reads the executable's folder,
 * $HOME (or the password database's home folder when $HOME is empty or unset) and the two XDG
 * variables, then hands them to ResolveRuntimePaths.
 */
#include "settings/path_environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/executable_dir.h"

namespace mv {

namespace {

// An unset variable and one set to an empty string both come back as "".
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Looks up the real user ID's entry in a 16 KiB buffer; any lookup failure, a missing entry or a
// null home gives an empty string.
std::string AccountHome() {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

}  // namespace

PathEnvironment CurrentPathEnvironment() {
  PathEnvironment env;
  env.exeDir = ExecutableDir();
  env.home = Env("HOME");
  // Only an empty $HOME falls back, so a set but wrong $HOME is used as given.
  if (env.home.empty())
    env.home = AccountHome();
  env.xdgDataHome = Env("XDG_DATA_HOME");
  env.xdgConfigHome = Env("XDG_CONFIG_HOME");
  return env;
}

RuntimePaths CurrentRuntimePaths() {
  return ResolveRuntimePaths(CurrentPathEnvironment());
}

}  // namespace mv
