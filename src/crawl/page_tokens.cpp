#include "crawl/page_tokens.h"

#include <cstring>

#include "common/page_file.h"

namespace mv {

namespace {

constexpr char kDelimiter = '>';
constexpr char kQuote = '"';

// Index of the character after the one starting at `i`: a lead byte takes the byte after it
// along, unless the text ends there.
std::size_t NextChar(std::string_view text, std::size_t i) {
  if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size())
    return i + 2;
  return i + 1;
}

// Reads the quoted string that starts at `i` (on its opening quote). Returns its content with
// doubled quotes made single and leaves `i` behind the closing quote, or at the end of the text
// when the string is not closed.
SjisText ReadQuoted(std::string_view text, std::size_t& i) {
  SjisText out;
  ++i;
  while (i < text.size()) {
    if (text[i] == kQuote) {
      if (i + 1 < text.size() && text[i + 1] == kQuote) {
        out += kQuote;
        i += 2;
        continue;
      }
      ++i;
      return out;
    }
    const std::size_t next = NextChar(text, i);
    out.append(text.substr(i, next - i));
    i = next;
  }
  return out;
}

// The position of the ">" that ends the token starting at `start`, stepping over double-byte
// characters whole (the text's size when there is none). A ">" is never a trail byte of valid
// text, so it is found with memchr; a ">" after an odd run of lead-range bytes belongs to the
// character before it and the search goes on.
std::size_t DelimiterAfter(std::string_view text, std::size_t start) {
  std::size_t from = start;
  while (from < text.size()) {
    const void* p = std::memchr(text.data() + from, kDelimiter, text.size() - from);
    if (!p)
      return text.size();
    const auto pos = static_cast<std::size_t>(static_cast<const char*>(p) - text.data());
    std::size_t run = 0;
    while (pos - run > start && IsSjisLeadByte(static_cast<unsigned char>(text[pos - run - 1])))
      ++run;
    if (run % 2 == 0)
      return pos;
    from = pos + 1;
  }
  return text.size();
}

}  // namespace

std::vector<SjisText> TokenizePageText(std::string_view text) {
  std::vector<SjisText> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == kQuote) {
      tokens.push_back(ReadQuoted(text, i));
    } else {
      const std::size_t start = i;
      i = DelimiterAfter(text, start);
      tokens.emplace_back(text.substr(start, i - start));
    }
    if (i < text.size() && text[i] == kDelimiter) {
      ++i;
      // A ">" that ends the text closes one more, empty token.
      if (i == text.size())
        tokens.emplace_back();
    }
  }
  return tokens;
}

std::vector<SjisText> TokenizePageLines(const std::vector<std::string>& utf8Lines) {
  std::size_t size = 0;
  for (const std::string& line : utf8Lines)
    size += line.size();
  SjisText joined;
  joined.reserve(size);
  for (const std::string& line : utf8Lines)
    AppendUtf8AsSjis(SjisTrimView(line), joined);
  return TokenizePageText(joined);
}

void LoadPageTokens(const std::string& path, std::vector<SjisText>& tokens) {
  tokens.clear();
  if (!PageFileExists(path))
    return;
  tokens = TokenizePageLines(LoadPageLines(path));
}

}  // namespace mv
