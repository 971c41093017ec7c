#include "crawl/page_tokens.h"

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

}  // namespace

std::vector<SjisText> TokenizePageText(std::string_view text) {
  std::vector<SjisText> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == kQuote) {
      tokens.push_back(ReadQuoted(text, i));
    } else {
      const std::size_t start = i;
      while (i < text.size() && text[i] != kDelimiter)
        i = NextChar(text, i);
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
  SjisText joined;
  for (const std::string& line : utf8Lines)
    joined += Utf8ToSjis(SjisTrim(line));
  return TokenizePageText(joined);
}

void LoadPageTokens(const std::string& path, std::vector<SjisText>& tokens) {
  tokens.clear();
  if (!PageFileExists(path))
    return;
  tokens = TokenizePageLines(LoadPageLines(path));
}

}  // namespace mv
