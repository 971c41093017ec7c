#include <cstdio>

#include "platform/open_file.h"

namespace mv {

// POSIX file names are bytes, so the UTF-8 name passes straight to fopen.
std::FILE* OpenFileUtf8(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

}  // namespace mv
