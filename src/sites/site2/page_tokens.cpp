#include "sites/site2/page_tokens.h"

#include <cstring>

#include "text/byte_search.h"

namespace mv {

namespace {

constexpr char kDelimiter = '>';
constexpr char kQuote = '"';

// The position of `c` at or after `from` in `text` (its end when there is none).
std::size_t Find(const char* text, std::size_t size, std::size_t from, char c) {
  return FindByte(text, from, size, c);
}

}  // namespace

std::vector<std::string_view> CutPageTokens(char* const d, const std::size_t n) {
  std::vector<std::string_view> tokens;
  tokens.reserve(n / 32 + 1);  // pages hold a tag every few dozen bytes
  std::size_t i = 0;
  while (i < n) {
    const std::size_t start = i;
    if (d[i] == kQuote) {
      // The content is moved down over the quotes as it is read; it never overtakes the reading.
      std::size_t w = start;
      ++i;
      for (;;) {
        const std::size_t q = Find(d, n, i, kQuote);
        std::memmove(d + w, d + i, q - i);
        w += q - i;
        if (q == n) {
          i = n;
          break;
        }
        if (q + 1 < n && d[q + 1] == kQuote) {
          d[w++] = kQuote;
          i = q + 2;
          continue;
        }
        i = q + 1;
        break;
      }
      tokens.emplace_back(d + start, w - start);
    } else {
      i = Find(d, n, start, kDelimiter);
      tokens.emplace_back(d + start, i - start);
    }
    if (i < n && d[i] == kDelimiter) {
      ++i;
      // A ">" that ends the text closes one more, empty token.
      if (i == n)
        tokens.emplace_back();
    }
  }
  return tokens;
}

PageTokens MakePageTokens(PageBuffer page) {
  PageTokens tokens{std::move(page), {}};
  char* const text = tokens.buffer.data();
  // Each kept line moves down to the end of the lines before it; a line never starts before
  // the place it is moved to.
  std::size_t w = 0;
  ForEachPageLine(tokens.buffer.view(), [&](std::string_view line) {
    const std::string_view kept = SjisTrimView(line);
    if (kept.empty() || !IsUtf8(kept))
      return;
    std::memmove(text + w, kept.data(), kept.size());
    w += kept.size();
  });
  tokens.buffer.Shrink(w);
  tokens.tokens = CutPageTokens(text, w);
  return tokens;
}

PageTokens LoadPageTokens(const std::string& path) {
  if (!PageFileExists(path))
    return {};
  return MakePageTokens(ReadPageFile(path));
}

}  // namespace mv
