#include "common/page_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "common/file_path.h"
#include "common/open_file.h"

namespace mv {

std::vector<std::string> SplitPageLines(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos)
    text = text.substr(0, nul);
  std::vector<std::string> lines;
  // The next CR and the next LF at or after `start`, each found with memchr and looked for
  // again only once passed.
  auto next = [&](char c, std::size_t from) {
    const void* p = std::memchr(text.data() + from, c, text.size() - from);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - text.data()) : text.size();
  };
  std::size_t start = 0;
  std::size_t cr = next('\r', 0);
  std::size_t lf = next('\n', 0);
  while (start < text.size()) {
    if (cr < start)
      cr = next('\r', start);
    if (lf < start)
      lf = next('\n', start);
    const std::size_t end = std::min(cr, lf);
    if (end == text.size()) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::vector<std::string> LoadPageLines(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(OpenFileUtf8(path, "rb"), &std::fclose);
  if (!f) {
    throw PageFileError("cannot open page file " + path + ": " + std::strerror(errno));
  }
  // Read straight into the text, sized from the file when it can be told (a page is read once).
  std::string text;
  struct stat st {};
  std::size_t capacity = 65536;
  if (::fstat(::fileno(f.get()), &st) == 0 && st.st_size > 0)
    capacity = static_cast<std::size_t>(st.st_size) + 1;
  std::size_t used = 0;
  for (;;) {
    text.resize(used + capacity);
    const std::size_t n = std::fread(text.data() + used, 1, capacity, f.get());
    used += n;
    if (n < capacity)
      break;
  }
  text.resize(used);
  if (std::ferror(f.get()))
    throw PageFileError("cannot read page file " + path);
  return SplitPageLines(text);
}

bool PageFileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(PathFromUtf8(path), ec);
}

}  // namespace mv
