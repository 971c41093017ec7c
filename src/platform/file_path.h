// File names travel through the library as UTF-8 strings; these turn them into the standard
// library's paths and back (UTF-16 on Windows, the same bytes on POSIX systems).
#pragma once

#include <filesystem>
#include <string>

namespace mv {

std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace mv
