#include "settings/runtime_paths.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/file_path.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "miravel";
constexpr const char* kAreaDbName = "mv_data.db";
constexpr const char* kSettingsName = "mv.ini";
constexpr const char* kPageFileName = "tmp.dat";

// Names are UTF-8 strings; they meet the file system as paths of the platform's own form
// (UTF-16 on Windows, where a std::string would be read in the ANSI code page and a folder
// named in Japanese would not be found).
fs::path P(const std::string& utf8) {
  return PathFromUtf8(utf8);
}

// The XDG folder `value`, or `home` + `fallback` when the variable is unset, empty or relative.
std::string XdgFolder(const std::string& value, const std::string& home, const char* fallback) {
  if (!value.empty() && P(value).is_absolute())
    return value;
  if (home.empty())
    return {};
  return PathToUtf8(P(home) / fallback);
}

std::string Join(const std::string& folder, const char* name) {
  return folder.empty() ? std::string() : PathToUtf8(P(folder) / name);
}

}  // namespace

void RuntimePaths::UsePageFolder(const std::string& folder) {
  jobPageFile = Join(folder, kPageFileName);
  rebuildPageFile = jobPageFile;
}

RuntimePaths PortablePaths(const std::string& exeDir) {
  RuntimePaths p;
  p.layout = Layout::kPortable;
  const std::string db = Join(exeDir, "db");
  p.areaDb = Join(db, kAreaDbName);
  p.settingsFile = Join(db, kSettingsName);
  p.jobPageFile = Join(db, kPageFileName);
  p.rebuildPageFile = Join(exeDir, kPageFileName);
  return p;
}

RuntimePaths ResolveRuntimePaths(const PathEnvironment& env) {
  RuntimePaths portable = PortablePaths(env.exeDir);
  std::error_code ec;
  if (fs::is_regular_file(P(portable.areaDb), ec))
    return portable;
  RuntimePaths p;
  p.layout = Layout::kInstalled;
  const std::string data = Join(XdgFolder(env.xdgDataHome, env.home, ".local/share"), kAppFolder);
  const std::string config = Join(XdgFolder(env.xdgConfigHome, env.home, ".config"), kAppFolder);
  p.areaDb = Join(data, kAreaDbName);
  p.settingsFile = Join(config, kSettingsName);
  p.shippedAreaDb = PathToUtf8(P(env.exeDir).parent_path() / "share" / kAppFolder / kAreaDbName);
  return p;
}

bool PrepareAreaDb(const RuntimePaths& paths, std::string& error, AreaDbProblem* problem) {
  AreaDbProblem ignored;
  AreaDbProblem& why = problem ? *problem : ignored;
  why = AreaDbProblem();
  std::error_code ec;
  if (paths.areaDb.empty()) {
    why.kind = AreaDbProblem::kNoFolder;
    error = "no folder for the area database: neither XDG_DATA_HOME nor HOME is set";
    return false;
  }
  if (fs::is_regular_file(P(paths.areaDb), ec))
    return true;
  if (paths.layout == Layout::kPortable || !fs::is_regular_file(P(paths.shippedAreaDb), ec)) {
    why.kind = AreaDbProblem::kNotFound;
    error = "area database not found: " + paths.areaDb;
    return false;
  }
  const fs::path target = P(paths.areaDb);
  fs::create_directories(target.parent_path(), ec);
  // Copied under a name of this process and renamed into place: two programs starting at once
  // never open a half-copied file.
  const fs::path partial = P(paths.areaDb + ".part" + std::to_string(std::random_device{}()));
  fs::copy_file(P(paths.shippedAreaDb), partial, fs::copy_options::overwrite_existing, ec);
  if (!ec)
    fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    ec);
  if (!ec)
    fs::rename(partial, target, ec);
  if (ec) {
    const std::error_condition cause = ec.default_error_condition();
    why.kind = AreaDbProblem::kCannotCopy;
    why.errorNumber = cause.category() == std::generic_category() ? cause.value() : EIO;
    error = "cannot copy " + paths.shippedAreaDb + " to " + paths.areaDb + ": " + ec.message();
    std::error_code notRemoved;
    fs::remove(partial, notRemoved);
    return false;
  }
  return true;
}

bool PrepareSettingsFolder(const RuntimePaths& paths) {
  if (paths.settingsFile.empty())
    return false;
  std::error_code ec;
  const fs::path folder = P(paths.settingsFile).parent_path();
  // The portable db/ folder is the program's own: it is never made up.
  if (paths.layout == Layout::kInstalled)
    fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

}  // namespace mv
