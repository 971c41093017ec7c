// File names travel through the library as UTF-8 strings; these turn them into the standard
// library's paths and back (UTF-16 on Windows, the same bytes on POSIX systems).
#pragma once

#include <filesystem>
#include <string>

namespace mv {

std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// Whether two names (UTF-8) lead to one file: the same file where both exist, else the same
// place once made absolute and resolved.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace mv
