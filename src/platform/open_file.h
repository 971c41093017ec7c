// Opening a C stream by a UTF-8 file name, which on Windows may hold characters outside the
// ANSI code page (a Japanese folder or file name).
#pragma once

#include <cstdio>
#include <string>

namespace mv {

// std::fopen with `path` in UTF-8; null when the file cannot be opened (errno tells why).
std::FILE* OpenFileUtf8(const std::string& path, const char* mode);

}  // namespace mv
