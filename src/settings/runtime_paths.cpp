#include "settings/runtime_paths.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace mv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "miravel";
constexpr const char* kAreaDbName = "mv_data.db";
constexpr const char* kSettingsName = "mv.ini";
constexpr const char* kPageFileName = "tmp.dat";

// The XDG folder `value`, or `home` + `fallback` when the variable is unset, empty or relative.
std::string XdgFolder(const std::string& value, const std::string& home, const char* fallback) {
  if (!value.empty() && fs::path(value).is_absolute())
    return value;
  if (home.empty())
    return {};
  return (fs::path(home) / fallback).string();
}

std::string Join(const std::string& folder, const char* name) {
  return folder.empty() ? std::string() : (fs::path(folder) / name).string();
}

}  // namespace

void RuntimePaths::UsePageFolder(const std::string& folder) {
  jobPageFile = Join(folder, kPageFileName);
  rebuildPageFile = jobPageFile;
}

RuntimePaths PortablePaths(const std::string& exeDir) {
  RuntimePaths p;
  p.layout = Layout::kPortable;
  const std::string db = exeDir + "/db";
  p.areaDb = db + "/" + kAreaDbName;
  p.settingsFile = db + "/" + kSettingsName;
  p.jobPageFile = db + "/" + kPageFileName;
  p.rebuildPageFile = exeDir + "/" + kPageFileName;
  return p;
}

RuntimePaths ResolveRuntimePaths(const PathEnvironment& env) {
  RuntimePaths portable = PortablePaths(env.exeDir);
  std::error_code ec;
  if (fs::is_regular_file(portable.areaDb, ec))
    return portable;
  RuntimePaths p;
  p.layout = Layout::kInstalled;
  const std::string data = Join(XdgFolder(env.xdgDataHome, env.home, ".local/share"), kAppFolder);
  const std::string config = Join(XdgFolder(env.xdgConfigHome, env.home, ".config"), kAppFolder);
  p.areaDb = Join(data, kAreaDbName);
  p.settingsFile = Join(config, kSettingsName);
  p.shippedAreaDb =
      (fs::path(env.exeDir).parent_path() / "share" / kAppFolder / kAreaDbName).string();
  return p;
}

bool PrepareAreaDb(const RuntimePaths& paths, std::string& error) {
  std::error_code ec;
  if (paths.areaDb.empty()) {
    error = "no folder for the area database: neither XDG_DATA_HOME nor HOME is set";
    return false;
  }
  if (fs::is_regular_file(paths.areaDb, ec))
    return true;
  if (paths.layout == Layout::kPortable || !fs::is_regular_file(paths.shippedAreaDb, ec)) {
    error = "area database not found: " + paths.areaDb;
    return false;
  }
  const fs::path target(paths.areaDb);
  fs::create_directories(target.parent_path(), ec);
  // Copied under a name of this process and renamed into place: two programs starting at once
  // never open a half-copied file.
  const fs::path partial = target.string() + ".part" + std::to_string(std::random_device{}());
  fs::copy_file(paths.shippedAreaDb, partial, fs::copy_options::overwrite_existing, ec);
  if (!ec)
    fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    ec);
  if (!ec)
    fs::rename(partial, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    error = "cannot copy " + paths.shippedAreaDb + " to " + paths.areaDb + ": " + ec.message();
    return false;
  }
  return true;
}

bool PrepareSettingsFolder(const RuntimePaths& paths) {
  if (paths.settingsFile.empty())
    return false;
  std::error_code ec;
  const fs::path folder = fs::path(paths.settingsFile).parent_path();
  // The portable db/ folder is the program's own: it is never made up.
  if (paths.layout == Layout::kInstalled)
    fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

}  // namespace mv
