/*
 * Reads the /proc/self/exe link and returns its parent folder, or "." when the link cannot be
 * read.
 */
#include "platform/executable_dir.h"

#include <filesystem>
#include <system_error>

namespace mv {

std::string ExecutableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    return ".";
  return exe.parent_path().string();
}

}  // namespace mv
