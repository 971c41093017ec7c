#include "platform/file_path.h"

namespace mv {

std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  const std::filesystem::path pa = PathFromUtf8(a), pb = PathFromUtf8(b);
  if (std::filesystem::equivalent(pa, pb, ec))
    return true;
  // A file not there yet is the same when both names lead to one place.
  const auto full = [](const std::filesystem::path& p) {
    std::error_code ignored;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(p, ignored), ignored);
  };
  return full(pa) == full(pb);
}

}  // namespace mv
