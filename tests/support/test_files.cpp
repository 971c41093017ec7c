#include "support/test_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mv::test {

std::string ReadFileBytes(const std::string& path) {
  // The name is UTF-8 (on Windows too, where a plain string would be taken as ANSI).
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace mv::test
