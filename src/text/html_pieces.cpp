/*
 * Splits a UTF-8 page into a flat run of start tags, end tags and decoded texts in a single
 * left-to-right pass, with no tree. ReadHtmlPieces drives the walk: text between tags goes through
 * DecodeHtmlEntities, start tags through ReadAttributes, which decodes each value the same way.
 * Comments, declarations and processing instructions are skipped, and after a script or style
 * start tag FindEndTag jumps the scan to its end tag. FindHtmlAttribute and HtmlListHolds then
 * query the pieces, with AsciiLowered making names and class words compare in any case.
 */
#include "text/html_pieces.h"

#include <array>
#include <cctype>

namespace mv {

namespace {

// Only these five ASCII bytes count as blanks, so a no-break space or an ideographic space stays
// inside a name or an unquoted value.
bool IsAsciiBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Zero, surrogates and values past U+10FFFF become U+FFFD. For example, 0x3042 gives E3, then
// 0x80|((0x3042>>6)&0x3F) = 81, then 0x80|(0x3042&0x3F) = 82.
void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads a start tag's attributes from `at` (just after its name) to its ">"; `at` ends after it.
std::vector<HtmlAttribute> ReadAttributes(std::string_view html, std::size_t& at) {
  std::vector<HtmlAttribute> attributes;
  const std::size_t n = html.size();
  while (at < n) {
    // A "/" is skipped like a blank, so the "/" of "/>" or a stray one between attributes never
    // starts a name.
    while (at < n && (IsAsciiBlank(html[at]) || html[at] == '/'))
      ++at;
    if (at >= n)
      break;
    if (html[at] == '>') {
      ++at;
      break;
    }
    const std::size_t nameStart = at;
    while (at < n && !IsAsciiBlank(html[at]) && html[at] != '=' && html[at] != '>' &&
           html[at] != '/')
      ++at;
    HtmlAttribute attribute;
    attribute.name = AsciiLowered(html.substr(nameStart, at - nameStart));
    while (at < n && IsAsciiBlank(html[at]))
      ++at;
    // An attribute without "=" keeps an empty value, so a bare attribute such as disabled is still
    // found by name.
    if (at < n && html[at] == '=') {
      ++at;
      while (at < n && IsAsciiBlank(html[at]))
        ++at;
      if (at < n && (html[at] == '"' || html[at] == '\'')) {
        const char quote = html[at];
        // A ">" inside quotes does not end the tag. An unclosed quote takes the rest of the page
        // as the value and ends the tag there.
        const std::size_t close = html.find(quote, at + 1);
        const std::size_t end = close == std::string_view::npos ? n : close;
        attribute.value = DecodeHtmlEntities(html.substr(at + 1, end - at - 1));
        at = close == std::string_view::npos ? n : close + 1;
      } else {
        // An unquoted value runs to a blank or ">", so "/" belongs to it: href=/a/ keeps "/a/".
        const std::size_t valueStart = at;
        while (at < n && !IsAsciiBlank(html[at]) && html[at] != '>')
          ++at;
        attribute.value = DecodeHtmlEntities(html.substr(valueStart, at - valueStart));
      }
    }
    // An empty name comes from a stray "=x"; it is read past and dropped.
    if (!attribute.name.empty())
      attributes.push_back(std::move(attribute));
  }
  return attributes;
}

// Where the end tag of `name` (lower case) starts at or after `at`, in any case; the end of the
// page when there is none.
std::size_t FindEndTag(std::string_view html, std::size_t at, std::string_view name) {
  for (std::size_t lt = html.find("</", at); lt != std::string_view::npos;
       lt = html.find("</", lt + 2)) {
    // substr clamps at the page's end, so a short tail simply fails to match.
    if (AsciiLowered(html.substr(lt + 2, name.size())) == name)
      return lt;
  }
  // With no end tag, the rest of the page is treated as script or style and skipped.
  return html.size();
}

}  // namespace

std::string AsciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string DecodeHtmlEntities(std::string_view text) {
  static const std::array<std::pair<std::string_view, std::string_view>, 13> kNamed = {{
      {"amp", "&"},
      {"lt", "<"},
      {"gt", ">"},
      {"quot", "\""},
      {"apos", "'"},
      {"nbsp", "\xC2\xA0"},
      {"raquo", "»"},
      {"laquo", "«"},
      {"rsaquo", "›"},
      {"lsaquo", "‹"},
      {"rarr", "→"},
      {"larr", "←"},
      {"hellip", "…"},
  }};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Only an "&" with a ";" at most ten bytes later can start a reference; "&amp;" has its ";"
    // four bytes on.
    const std::size_t semi = text[i] == '&' ? text.find(';', i + 1) : std::string_view::npos;
    if (semi == std::string_view::npos || semi - i > 10) {
      out += text[i++];
      continue;
    }
    const std::string_view name = text.substr(i + 1, semi - i - 1);
    bool done = false;
    // "&#;" has a name of one byte and so stays as written, as does "&#x;", whose digits are
    // empty.
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      unsigned long cp = 0;
      bool ok = !digits.empty();
      for (const char c : digits) {
        const int v = (c >= '0' && c <= '9')          ? c - '0'
                      : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                      : -1;
        // The bound is checked before the next digit is taken. "&#x110000;" ends at 0x110000 and
        // becomes U+FFFD, while "&#x1100000;" fails on its seventh digit and stays as text.
        if (v < 0 || cp > 0x10FFFF) {
          ok = false;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(v);
      }
      if (ok) {
        AppendUtf8(out, cp);
        done = true;
      }
    } else {
      for (const auto& [entity, value] : kNamed) {
        if (name == entity) {
          out += value;
          done = true;
          break;
        }
      }
    }
    if (done) {
      i = semi + 1;
    } else {
      // Only the "&" is copied here; the name after it is then copied byte by byte as plain text.
      out += text[i++];
    }
  }
  return out;
}

std::vector<HtmlPiece> ReadHtmlPieces(std::string_view html) {
  std::vector<HtmlPiece> pieces;
  const std::size_t n = html.size();
  std::size_t at = 0;
  while (at < n) {
    if (html[at] != '<') {
      const std::size_t lt = html.find('<', at);
      const std::size_t end = lt == std::string_view::npos ? n : lt;
      pieces.push_back({HtmlPiece::kText, {}, {}, DecodeHtmlEntities(html.substr(at, end - at))});
      at = end;
      continue;
    }
    if (html.compare(at, 4, "<!--") == 0) {
      const std::size_t close = html.find("-->", at + 4);
      at = close == std::string_view::npos ? n : close + 3;
      continue;
    }
    const bool end = at + 1 < n && html[at + 1] == '/';
    const std::size_t nameStart = at + (end ? 2 : 1);
    if (nameStart < n && (html[nameStart] == '!' || html[nameStart] == '?')) {
      const std::size_t close = html.find('>', nameStart);
      at = close == std::string_view::npos ? n : close + 1;
      continue;
    }
    // "a < b" yields three text pieces: "a ", "<" and " b", the "<" not decoded.
    if (nameStart >= n || !IsAsciiLetter(html[nameStart])) {
      pieces.push_back({HtmlPiece::kText, {}, {}, "<"});
      ++at;
      continue;
    }
    std::size_t nameEnd = nameStart;
    while (nameEnd < n && !IsAsciiBlank(html[nameEnd]) && html[nameEnd] != '>' &&
           html[nameEnd] != '/')
      ++nameEnd;
    HtmlPiece piece;
    piece.name = AsciiLowered(html.substr(nameStart, nameEnd - nameStart));
    at = nameEnd;
    // An end tag's attributes, if any, are skipped up to its ">".
    if (end) {
      piece.kind = HtmlPiece::kEnd;
      const std::size_t close = html.find('>', at);
      at = close == std::string_view::npos ? n : close + 1;
      pieces.push_back(std::move(piece));
      continue;
    }
    piece.kind = HtmlPiece::kStart;
    piece.attributes = ReadAttributes(html, at);
    // The name is copied first because the move below empties piece.name.
    const std::string name = piece.name;
    pieces.push_back(std::move(piece));
    // The jump stops at "</script" or "</style", so that end tag is read next as an ordinary end
    // piece.
    if (name == "script" || name == "style")
      at = FindEndTag(html, at, name);
  }
  return pieces;
}

const std::string* FindHtmlAttribute(const HtmlPiece& piece, std::string_view name) {
  // When an attribute is repeated, the first one in the tag wins.
  for (const HtmlAttribute& a : piece.attributes) {
    if (a.name == name)
      return &a.value;
  }
  return nullptr;
}

// True when the blank-separated list `value` holds `word` (in any case).
bool HtmlListHolds(const std::string* value, std::string_view word) {
  if (!value)
    return false;
  const std::string lowered = AsciiLowered(*value);
  const std::string w = AsciiLowered(word);
  std::size_t at = 0;
  while (at < lowered.size()) {
    while (at < lowered.size() && IsAsciiBlank(lowered[at]))
      ++at;
    std::size_t end = at;
    while (end < lowered.size() && !IsAsciiBlank(lowered[end]))
      ++end;
    // Whole words are compared, so "inactive" does not hold "active", while "page-item  Active"
    // does.
    if (end > at && lowered.compare(at, end - at, w) == 0)
      return true;
    at = end;
  }
  return false;
}

}  // namespace mv
