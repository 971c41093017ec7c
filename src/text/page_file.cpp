/*
 * Reads a page file whole into one PageBuffer and cuts it into line views that point into that
 * buffer. ReadPageFile sizes the buffer from the file and keeps reading into doubled buffers while
 * reads fill it completely. MakePageLines moves the buffer into the PageLines before splitting, so
 * the views and the bytes they point at travel together. LoadPageLines copies the lines into owned
 * strings for callers that keep them after the buffer is gone.
 */
#include "text/page_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/file_path.h"
#include "platform/open_file.h"

namespace mv {

PageBuffer::PageBuffer(std::size_t size)
    : data_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}

PageBuffer::PageBuffer(std::string_view bytes) : PageBuffer(bytes.size()) {
  // memcpy must not get the data pointer of an empty view, which may be null.
  if (!bytes.empty())
    std::memcpy(data_.get(), bytes.data(), bytes.size());
}

PageBuffer ReadPageFile(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(OpenFileUtf8(path, "rb"), &std::fclose);
  if (!f) {
    throw PageFileError("cannot open page file " + path + ": " + std::strerror(errno));
  }
  // Read straight into one buffer, sized from the file when it can be told (one byte more, to
  // see the end in the same read); a file that grows meanwhile is read on in larger buffers.
  struct stat st {};
  std::size_t capacity = 65536;
  // When fstat fails or reports no size, reading starts at 64 KiB. For a 1000-byte file, capacity
  // is 1001, so the first fread returns 1000 and the loop ends after one read.
  if (::fstat(::fileno(f.get()), &st) == 0 && st.st_size > 0)
    capacity = static_cast<std::size_t>(st.st_size) + 1;
  PageBuffer page(capacity);
  std::size_t used = 0;
  for (;;) {
    used += std::fread(page.data() + used, 1, capacity - used, f.get());
    // A short read means end of file or an error. A full buffer may mean more bytes remain.
    if (used < capacity || std::ferror(f.get()))
      break;
    // Example: 65536 bytes filled gives a 131072-byte buffer, with the bytes read so far copied
    // over.
    PageBuffer larger(capacity * 2);
    std::memcpy(larger.data(), page.data(), used);
    page = std::move(larger);
    capacity *= 2;
  }
  if (std::ferror(f.get()))
    throw PageFileError("cannot read page file " + path);
  page.Shrink(used);
  return page;
}

std::vector<std::string_view> SplitPageLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // The reserve guesses one line per 32 bytes.
  lines.reserve(text.size() / 32 + 1);
  ForEachPageLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

PageLines MakePageLines(PageBuffer bytes) {
  PageLines page{std::move(bytes), {}};
  // The lines are split from the buffer the result owns. Returning the PageLines moves that buffer
  // without moving its bytes.
  page.lines = SplitPageLines(page.buffer.view());
  return page;
}

PageLines ReadPageLines(const std::string& path) {
  return MakePageLines(ReadPageFile(path));
}

std::vector<std::string> LoadPageLines(const std::string& path) {
  const PageLines page = ReadPageLines(path);
  // Each view is copied before the page and its buffer are destroyed at return.
  return {page.lines.begin(), page.lines.end()};
}

bool PageFileExists(const std::string& path) {
  std::error_code ec;
  // The error_code overload does not throw; any error yields false.
  return std::filesystem::is_regular_file(PathFromUtf8(path), ec);
}

}  // namespace mv
