// Where the window's files lie: everything is relative to the folder of the executable.
#pragma once

#include <string>

namespace mv::app {

struct AppPaths {
  std::string baseDir;  // the folder of the executable (tests use a folder of their own)

  std::string DbDir() const { return baseDir + "/db"; }
  // The area database.
  std::string DbPath() const { return baseDir + "/db/mv_data.db"; }
  // The page file of a job, removed at the job's end.
  std::string JobPageFile() const { return baseDir + "/db/tmp.dat"; }
  // The page file of the city-table update commands, left in place.
  std::string RebuildPageFile() const { return baseDir + "/tmp.dat"; }
};

}  // namespace mv::app
