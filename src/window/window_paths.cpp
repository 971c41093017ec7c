/*
 * Builds this run's paths, sending page files to a private temporary folder in the installed
 * layout only.
 */
#include "window/window_paths.h"

namespace mv::window {

WindowPaths::WindowPaths(RuntimePaths paths) : paths_(std::move(paths)) {
  if (paths_.layout != Layout::kInstalled)
    return;
  pageFolder_ = std::make_unique<PrivateTempDir>();
  if (pageFolder_->path().empty()) {
    usable_ = false;
    return;
  }
  paths_.UsePageFolder(pageFolder_->path());
}

}  // namespace mv::window
