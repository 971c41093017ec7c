// Where the programs' runtime files live. Two layouts, chosen by what is beside the executable:
//  - portable (the build tree, an unpacked folder): <exe>/db/mv_data.db exists, and every file is
//    relative to the executable's folder: db/mv_data.db, db/mv.ini, db/tmp.dat, tmp.dat;
//  - installed (e.g. /usr/bin/miravel): the area database in $XDG_DATA_HOME/miravel/ (copied
//    there from <exe>/../share/miravel/mv_data.db the first time it is needed), the settings in
//    $XDG_CONFIG_HOME/miravel/mv.ini, page files in a private temporary folder. Nothing is
//    written beside the executable or under the install prefix.
#pragma once

#include <string>

namespace mv {

enum class Layout { kPortable, kInstalled };

// What the layout is decided from (tests give their own).
struct PathEnvironment {
  std::string exeDir;         // the folder of the running executable
  std::string home;           // the user's home folder
  std::string xdgDataHome;    // $XDG_DATA_HOME as set (empty when unset)
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME as set (empty when unset)
};

struct RuntimePaths {
  Layout layout = Layout::kPortable;
  std::string areaDb;           // the area database the programs open
  std::string shippedAreaDb;    // installed: the copy source; empty when portable
  std::string settingsFile;     // mv.ini
  std::string jobPageFile;      // the page being parsed during a job (empty until a page folder
                                // is chosen, in the installed layout)
  std::string rebuildPageFile;  // the last page of a city-table rebuild (likewise)

  // Puts both page files into `folder` (a private temporary folder).
  void UsePageFolder(const std::string& folder);
};

// Every file relative to `exeDir` (the portable layout); tests point this at a folder of their
// own.
RuntimePaths PortablePaths(const std::string& exeDir);

// Decides the layout for `env`: portable when <exeDir>/db/mv_data.db is a file, installed
// otherwise. XDG variables that are empty or not absolute are treated as unset.
RuntimePaths ResolveRuntimePaths(const PathEnvironment& env);

// Why the area database could not be made usable, for a message in another language than
// PrepareAreaDb's English one.
struct AreaDbProblem {
  enum Kind { kNone, kNoFolder, kNotFound, kCannotCopy } kind = kNone;
  int errorNumber = 0;  // kCannotCopy: the system's error number (errno), EIO when unknown
};

// Makes the area database usable: in the installed layout, copies the shipped database into
// place when there is none yet (through a temporary file, so a half copy is never seen) and makes
// the copy writable by its owner. False, with the reason in `error` (and in `problem` when
// given), when there is no database.
bool PrepareAreaDb(const RuntimePaths& paths, std::string& error, AreaDbProblem* problem = nullptr);

// True when the folder of the settings file is there to write into; in the installed layout it
// is created when missing, in the portable layout it is the program's db/ folder as it stands.
bool PrepareSettingsFolder(const RuntimePaths& paths);

}  // namespace mv
