// Reading a site-2 page as tokens: the page's lines are trimmed, joined with nothing between them
// and cut at every ">". The tokens stay UTF-8 views into the page's one buffer; a rule converts a
// token to Shift-JIS only when it reads its text (">" and '"' are single bytes in both encodings
// and never part of another character, so cutting before or after the conversion is the same).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/page_file.h"
#include "text/sjis_text.h"

namespace mv {

// A page and its tokens.
struct PageTokens {
  PageBuffer buffer;
  std::vector<std::string_view> tokens;
};

// Cuts a UTF-8 text into tokens at every ">"; the ">" belongs to no token. Empty tokens are
// kept, including the final empty token after a trailing ">". A token that begins with a double
// quote is a quoted string: it runs to the next double quote that is not doubled (to the end of
// the text when there is none), a doubled quote stands for one, the quotes are dropped, and what
// follows the closing quote up to the next ">" is a token of its own. An empty text gives no
// token. Quoted strings are unescaped in place, so the tokens view into the `size` bytes at
// `text` as rewritten.
std::vector<std::string_view> CutPageTokens(char* text, std::size_t size);

// The tokens of a page: every line is trimmed, a line that is not valid UTF-8 is left out, the
// lines are joined with nothing between them (in place, in the page's buffer) and cut.
PageTokens MakePageTokens(PageBuffer page);

// The tokens of the page file at `path`; a missing file gives no token. Throws PageFileError
// when the file exists but cannot be read.
PageTokens LoadPageTokens(const std::string& path);

// The text of a token in Shift-JIS, for the rules that read it.
inline SjisText TokenText(std::string_view token) {
  return Utf8ToSjis(token);
}
// The same text without a copy where none is needed: the token itself when it is ASCII only,
// else its conversion, kept in `storage`.
inline std::string_view TokenTextView(std::string_view token, SjisText& storage) {
  if (IsAsciiText(token))
    return token;
  storage = TokenText(token);
  return storage;
}

// True when the token holds `ascii`, a marker made of ASCII characters only (such bytes never
// occur inside a multi-byte character, so no conversion is needed to look for it).
inline bool TokenHolds(std::string_view token, std::string_view ascii) {
  return token.find(ascii) != std::string_view::npos;
}

}  // namespace mv
