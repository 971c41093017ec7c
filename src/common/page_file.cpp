#include "common/page_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/byte_search.h"
#include "common/file_path.h"
#include "common/open_file.h"

namespace mv {

PageBuffer::PageBuffer(std::size_t size)
    : data_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}

PageBuffer::PageBuffer(std::string_view bytes) : PageBuffer(bytes.size()) {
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
  if (::fstat(::fileno(f.get()), &st) == 0 && st.st_size > 0)
    capacity = static_cast<std::size_t>(st.st_size) + 1;
  PageBuffer page(capacity);
  std::size_t used = 0;
  for (;;) {
    used += std::fread(page.data() + used, 1, capacity - used, f.get());
    if (used < capacity || std::ferror(f.get()))
      break;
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

namespace {

// The position of the first CR or LF at or after `from` (`size` when there is none). Most page
// lines are short: their first 64 bytes are looked at here, sixteen at a time where the processor
// has the instructions, and only a longer line goes to memchr, whose call costs more than a short
// line.
std::size_t NextLineEnd(const char* text, std::size_t size, std::size_t from) {
#if defined(__SSE2__)
  const __m128i crs = _mm_set1_epi8('\r');
  const __m128i lfs = _mm_set1_epi8('\n');
  for (int block = 0; block < 4 && from + 16 <= size; ++block, from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    const int mask =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, crs), _mm_cmpeq_epi8(bytes, lfs)));
    if (mask != 0)
      return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  const std::size_t lf = FindByte(text, from, size, '\n');
  return FindByte(text, from, lf, '\r');
}

}  // namespace

std::vector<std::string_view> SplitPageLines(std::string_view text) {
  // The text ends at its first NUL.
  if (const void* nul = std::memchr(text.data(), '\0', text.size()))
    text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
  const char* const d = text.data();
  const std::size_t n = text.size();
  std::vector<std::string_view> lines;
  lines.reserve(n / 32 + 1);
  std::size_t start = 0;
  while (start < n) {
    const std::size_t end = NextLineEnd(d, n, start);
    lines.emplace_back(d + start, end - start);
    if (end == n)
      break;
    start = end + ((d[end] == '\r' && end + 1 < n && d[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

PageLines MakePageLines(PageBuffer bytes) {
  PageLines page{std::move(bytes), {}};
  page.lines = SplitPageLines(page.buffer.view());
  return page;
}

PageLines ReadPageLines(const std::string& path) {
  return MakePageLines(ReadPageFile(path));
}

std::vector<std::string> LoadPageLines(const std::string& path) {
  const PageLines page = ReadPageLines(path);
  return {page.lines.begin(), page.lines.end()};
}

bool PageFileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(PathFromUtf8(path), ec);
}

}  // namespace mv
