// The program's text on standard output and standard error. Every message is UTF-8; a Windows
// console is given it as UTF-16 (WriteConsoleW), so Japanese shows whatever the console's code
// page; a file or a pipe gets the UTF-8 bytes on every system.
#pragma once

#include <cstdio>
#include <string_view>

#if defined(__MINGW32__)
#define MV_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define MV_PRINTF_FORMAT printf
#endif

namespace mv::cli {

// Writes `utf8` to `stream` (text already written through the stream comes first). False when
// the write failed.
bool WriteText(std::FILE* stream, std::string_view utf8);

// printf into `stream` through WriteText.
bool PrintText(std::FILE* stream, const char* format, ...)
    __attribute__((format(MV_PRINTF_FORMAT, 2, 3)));

// Writes all of `utf8` to the file descriptor `fd` (the progress line's terminal). False when
// the write failed.
bool WriteTextToFd(int fd, std::string_view utf8);

}  // namespace mv::cli
