// Loading a downloaded page file: read once into one buffer, its lines as views into it.
#pragma once

#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_search.h"

namespace mv {

// Raised when a page file cannot be read (in particular when it does not exist).
class PageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The lines (or tokens) of a page as the parsers read them: views into the page's buffer.
using PageViews = std::span<const std::string_view>;

// The bytes of one page, read once. The bytes sit behind a pointer of their own, so views into
// them stay valid when the buffer is moved; they must not outlive it.
class PageBuffer {
 public:
  PageBuffer() = default;
  // Room for `size` bytes, not yet filled.
  explicit PageBuffer(std::size_t size);
  // A copy of `bytes` (tests, benchmarks, pages already in memory).
  explicit PageBuffer(std::string_view bytes);

  std::string_view view() const { return {data_.get(), size_}; }
  // For the reader that fills the buffer and for readers that rewrite the page in place before
  // cutting it.
  char* data() { return data_.get(); }
  // Keeps the first `size` bytes (never more than there are).
  void Shrink(std::size_t size) { size_ = size < size_ ? size : size_; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
};

// Reads the whole file into one buffer. Throws PageFileError when it cannot be opened or read.
PageBuffer ReadPageFile(const std::string& path);

// A page and its lines.
struct PageLines {
  PageBuffer buffer;
  std::vector<std::string_view> lines;
};

// Splits a text into lines at CR LF, a lone CR or a lone LF. A final line without a line end is
// included; no empty line follows a final line end; empty lines in between are kept; a NUL byte
// ends the text. Lines are neither converted nor trimmed; they view into `text`.
std::vector<std::string_view> SplitPageLines(std::string_view text);

// Calls `visit` with each line of `text` in turn, split as SplitPageLines does, without keeping
// them. `visit` may rewrite the text before the end of the line it is given.
template <typename Visit>
void ForEachPageLine(std::string_view text, Visit&& visit) {
  if (const void* nul = std::memchr(text.data(), '\0', text.size()))
    text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
  const char* const d = text.data();
  const std::size_t n = text.size();
  std::size_t start = 0;
  while (start < n) {
    const std::size_t end = NextLineEnd(d, n, start);
    // The line end is read before the visit, which may move the line's bytes down.
    const std::size_t next =
        end == n ? n : end + ((d[end] == '\r' && end + 1 < n && d[end + 1] == '\n') ? 2 : 1);
    visit(std::string_view(d + start, end - start));
    start = next;
  }
}

// The page in `bytes` with its lines.
PageLines MakePageLines(PageBuffer bytes);

// Reads the file and splits it into lines. Throws PageFileError when it cannot be read.
PageLines ReadPageLines(const std::string& path);

// The lines of the file as strings of their own, for callers that keep them beyond the page.
std::vector<std::string> LoadPageLines(const std::string& path);

// True when a regular file exists at `path`.
bool PageFileExists(const std::string& path);

}  // namespace mv
