// Looking for one byte in page text. Most page lines and tokens are short: their first 64 bytes
// are looked at inline, sixteen at a time where the processor has the instructions, and only a
// longer stretch goes to memchr, whose call costs more than a short line.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv {

// The position of `c` in text[from, to) (`to` when there is none).
inline std::size_t FindByte(const char* text, std::size_t from, std::size_t to, char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  for (int block = 0; block < 4 && from + 16 <= to; ++block, from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted));
    if (mask != 0)
      return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  const void* p = std::memchr(text + from, c, to - from);
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - text) : to;
}

// The position of the first CR or LF at or after `from` (`size` when there is none).
inline std::size_t NextLineEnd(const char* text, std::size_t size, std::size_t from) {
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

}  // namespace mv
