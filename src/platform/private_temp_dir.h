// A private folder for page files, so that two running copies never share one.
#pragma once

#include <string>

namespace mv {

class PrivateTempDir {
 public:
  // Creates a new folder in the user's temporary folder ($TMPDIR or /tmp; %TEMP% on Windows);
  // path() is empty when that failed.
  PrivateTempDir();
  // Removes the folder with everything in it.
  ~PrivateTempDir();
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace mv
