// The tags and texts of an HTML page in page order, as a reader of its links needs them: no
// tree, no validation; what a browser would show of a link and what its attributes say.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct HtmlAttribute {
  std::string name;   // lower case
  std::string value;  // character references decoded
};

// A start tag, an end tag or the text between tags.
struct HtmlPiece {
  enum Kind { kStart, kEnd, kText } kind = kText;
  std::string name;  // a tag's name in lower case
  std::vector<HtmlAttribute> attributes;
  std::string text;  // kText: character references decoded
};

// The tags and texts of a UTF-8 page. Comments, declarations, and what scripts and styles hold
// are left out: a script's data may spell out links that are no part of the page as shown. A
// "<" that starts no tag is text.
std::vector<HtmlPiece> ReadHtmlPieces(std::string_view html);

// The text with its character references replaced: numeric ones and the names a link's address
// or a pager's arrows use (amp, lt, gt, quot, apos, nbsp, raquo, laquo, rsaquo, lsaquo, rarr,
// larr, hellip). An unknown or unclosed reference stays as it is.
std::string DecodeHtmlEntities(std::string_view text);

// The value of the attribute `name` (lower case) of a start tag; null when it has none.
const std::string* FindHtmlAttribute(const HtmlPiece& piece, std::string_view name);

// True when the blank-separated list `value` (a class or rel attribute; may be null) holds
// `word`, in any case.
bool HtmlListHolds(const std::string* value, std::string_view word);

// The text with its ASCII letters in lower case (UTF-8 text: no other byte is changed).
std::string AsciiLowered(std::string_view text);

}  // namespace mv
