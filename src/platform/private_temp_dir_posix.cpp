/*
 * Creates the private folder with mkdtemp under $TMPDIR or /tmp, and on destruction removes it
 * with its contents, ignoring any errors.
 */
#include "platform/private_temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace mv {

PrivateTempDir::PrivateTempDir() {
  const char* base = std::getenv("TMPDIR");
  const std::string tmpl = std::string(base && *base ? base : "/tmp") + "/miravel-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so it needs a writable, terminated buffer.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()))
    path_ = buf.data();
}

PrivateTempDir::~PrivateTempDir() {
  if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
}

}  // namespace mv
