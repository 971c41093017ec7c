// Where the window's runtime files are for this run: the layout's paths, and in the installed
// layout a folder of this run's own for the page files (two running copies never share one),
// removed when this object goes.
#pragma once

#include <memory>
#include <string>

#include "platform/private_temp_dir.h"
#include "settings/runtime_paths.h"

namespace mv::window {

class WindowPaths {
 public:
  // The paths of `paths`' layout; installed, the page files go to a new private folder.
  explicit WindowPaths(RuntimePaths paths);

  // False when the installed layout's page folder could not be created: the window does not
  // start, and Problem() says why.
  bool Usable() const { return usable_; }
  static const char* Problem() { return "一時フォルダを作成できませんでした。"; }
  const RuntimePaths& Paths() const { return paths_; }

 private:
  RuntimePaths paths_;
  std::unique_ptr<PrivateTempDir> pageFolder_;
  bool usable_ = true;
};

}  // namespace mv::window
