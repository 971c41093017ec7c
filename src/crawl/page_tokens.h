// Reading a site-2 page as tokens: the page's lines are trimmed, converted to Shift-JIS, joined
// with nothing between them and cut at every ">".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/sjis_text.h"

namespace mv {

// Cuts a Shift-JIS text into tokens at every ">"; the ">" belongs to no token. Empty tokens are
// kept, including the final empty token after a trailing ">". A token that begins with a double
// quote is a quoted string: it runs to the next double quote that is not doubled (to the end of
// the text when there is none), a doubled quote stands for one, the quotes are dropped, and what
// follows the closing quote up to the next ">" is a token of its own. A double-byte character
// (a lead byte and the byte after it) is stepped over whole. An empty text gives no token.
std::vector<SjisText> TokenizePageText(std::string_view sjisText);

// Trims every line, converts it from UTF-8 (a line that is not valid UTF-8 gives nothing), joins
// the lines with nothing between them and tokenises the result.
std::vector<SjisText> TokenizePageLines(const std::vector<std::string>& utf8Lines);

// Fills `tokens` from the page file at `path`; a missing file gives an empty list.
void LoadPageTokens(const std::string& path, std::vector<SjisText>& tokens);

}  // namespace mv
