/*
 * Outside Windows the UTF-8 bytes are written unchanged.
 */
#include <unistd.h>

#include <cerrno>

#include "cli/text_output.h"

namespace mv::cli {

bool WriteText(std::FILE* stream, std::string_view utf8) {
  return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

bool WriteTextToFd(int fd, std::string_view utf8) {
  std::size_t written = 0;
  while (written < utf8.size()) {
    const ssize_t n = ::write(fd, utf8.data() + written, utf8.size() - written);
    // A signal before any byte was written is retried; a zero or failed write ends with false.
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace mv::cli
