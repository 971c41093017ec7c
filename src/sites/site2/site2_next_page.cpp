#include "sites/site2/site2_next_page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "net/link_address.h"

namespace mv {

namespace {

// --- the page's elements --------------------------------------------------------------------

struct Attribute {
  std::string name;   // lower case
  std::string value;  // entities decoded
};

// A start tag, an end tag or the text between tags, in page order.
struct Piece {
  enum Kind { kStart, kEnd, kText } kind = kText;
  std::string name;  // a tag's name in lower case
  std::vector<Attribute> attributes;
  std::string text;  // kText: entities decoded
};

bool IsAsciiBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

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

// The text with its character references replaced: numeric ones and the names a link's address
// or a pager's arrows use. An unknown or unclosed reference stays as it is.
std::string DecodeEntities(std::string_view text) {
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
    const std::size_t semi = text[i] == '&' ? text.find(';', i + 1) : std::string_view::npos;
    if (semi == std::string_view::npos || semi - i > 10) {
      out += text[i++];
      continue;
    }
    const std::string_view name = text.substr(i + 1, semi - i - 1);
    bool done = false;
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
      out += text[i++];
    }
  }
  return out;
}

// Reads a start tag's attributes from `at` (just after its name) to its ">"; `at` ends after it.
std::vector<Attribute> ReadAttributes(std::string_view html, std::size_t& at) {
  std::vector<Attribute> attributes;
  const std::size_t n = html.size();
  while (at < n) {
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
    Attribute attribute;
    attribute.name = Lowered(html.substr(nameStart, at - nameStart));
    while (at < n && IsAsciiBlank(html[at]))
      ++at;
    if (at < n && html[at] == '=') {
      ++at;
      while (at < n && IsAsciiBlank(html[at]))
        ++at;
      if (at < n && (html[at] == '"' || html[at] == '\'')) {
        const char quote = html[at];
        const std::size_t close = html.find(quote, at + 1);
        const std::size_t end = close == std::string_view::npos ? n : close;
        attribute.value = DecodeEntities(html.substr(at + 1, end - at - 1));
        at = close == std::string_view::npos ? n : close + 1;
      } else {
        const std::size_t valueStart = at;
        while (at < n && !IsAsciiBlank(html[at]) && html[at] != '>')
          ++at;
        attribute.value = DecodeEntities(html.substr(valueStart, at - valueStart));
      }
    }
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
    if (Lowered(html.substr(lt + 2, name.size())) == name)
      return lt;
  }
  return html.size();
}

// The page's tags and texts. Comments, declarations, and what scripts and styles hold are left
// out: a script's data may spell out links that are no part of the page as shown.
std::vector<Piece> ReadPieces(std::string_view html) {
  std::vector<Piece> pieces;
  const std::size_t n = html.size();
  std::size_t at = 0;
  while (at < n) {
    if (html[at] != '<') {
      const std::size_t lt = html.find('<', at);
      const std::size_t end = lt == std::string_view::npos ? n : lt;
      pieces.push_back({Piece::kText, {}, {}, DecodeEntities(html.substr(at, end - at))});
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
    if (nameStart >= n || !IsAsciiLetter(html[nameStart])) {
      pieces.push_back({Piece::kText, {}, {}, "<"});
      ++at;
      continue;
    }
    std::size_t nameEnd = nameStart;
    while (nameEnd < n && !IsAsciiBlank(html[nameEnd]) && html[nameEnd] != '>' &&
           html[nameEnd] != '/')
      ++nameEnd;
    Piece piece;
    piece.name = Lowered(html.substr(nameStart, nameEnd - nameStart));
    at = nameEnd;
    if (end) {
      piece.kind = Piece::kEnd;
      const std::size_t close = html.find('>', at);
      at = close == std::string_view::npos ? n : close + 1;
      pieces.push_back(std::move(piece));
      continue;
    }
    piece.kind = Piece::kStart;
    piece.attributes = ReadAttributes(html, at);
    const std::string name = piece.name;
    pieces.push_back(std::move(piece));
    if (name == "script" || name == "style")
      at = FindEndTag(html, at, name);
  }
  return pieces;
}

const std::string* FindAttribute(const Piece& piece, std::string_view name) {
  for (const Attribute& a : piece.attributes) {
    if (a.name == name)
      return &a.value;
  }
  return nullptr;
}

// True when the blank-separated list `value` holds `word` (in any case).
bool ListHolds(const std::string* value, std::string_view word) {
  if (!value)
    return false;
  const std::string lowered = Lowered(*value);
  const std::string w = Lowered(word);
  std::size_t at = 0;
  while (at < lowered.size()) {
    while (at < lowered.size() && IsAsciiBlank(lowered[at]))
      ++at;
    std::size_t end = at;
    while (end < lowered.size() && !IsAsciiBlank(lowered[end]))
      ++end;
    if (end > at && lowered.compare(at, end - at, w) == 0)
      return true;
    at = end;
  }
  return false;
}

// --- the texts of a next-page link -----------------------------------------------------------

// The text without blanks of any width (ASCII blanks, no-break spaces, ideographic spaces).
std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (IsAsciiBlank(text[i])) {
      ++i;
    } else if (text.compare(i, 2, "\xC2\xA0") == 0) {
      i += 2;
    } else if (text.compare(i, 3, "\xE3\x80\x80") == 0) {
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Arrows that stand for one step forward, alone or beside a next-page word.
constexpr std::array<std::string_view, 8> kSingleArrows = {"＞", ">", "›", "〉",
                                                           "→",  "▶", "►", "▸"};
// Arrows that many pagers use for the next page and some for the last.
constexpr std::array<std::string_view, 4> kDoubleArrows = {"»", "≫", ">>", "＞＞"};

bool IsOneOf(std::string_view text, const auto& set) {
  return std::find(set.begin(), set.end(), text) != set.end();
}

// Removes `arrow` from the start or the end of `text`; true when it did.
bool CutArrow(std::string_view& text, std::string_view arrow) {
  if (text.starts_with(arrow)) {
    text.remove_prefix(arrow.size());
    return true;
  }
  if (text.ends_with(arrow)) {
    text.remove_suffix(arrow.size());
    return true;
  }
  return false;
}

// The text without the arrows of either kind at its start and end.
std::string_view WithoutArrows(std::string_view text) {
  bool cut = true;
  while (cut && !text.empty()) {
    cut = false;
    for (const std::string_view arrow : kDoubleArrows) {
      if (CutArrow(text, arrow))
        cut = true;
    }
    for (const std::string_view arrow : kSingleArrows) {
      if (CutArrow(text, arrow))
        cut = true;
    }
  }
  return text;
}

// Reads decimal digits, ASCII or full-width, from the start of `text`; the count of bytes read
// goes to `used`. Nothing when there is no digit or the number is implausibly long.
std::optional<int> LeadingNumber(std::string_view text, std::size_t& used) {
  int value = 0;
  int digits = 0;
  used = 0;
  while (used < text.size() && digits < 7) {
    const unsigned char c = static_cast<unsigned char>(text[used]);
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      used += 1;
    } else if (c == 0xEF && used + 2 < text.size() &&
               static_cast<unsigned char>(text[used + 1]) == 0xBC &&
               static_cast<unsigned char>(text[used + 2]) >= 0x90 &&
               static_cast<unsigned char>(text[used + 2]) <= 0x99) {
      value = value * 10 + (static_cast<unsigned char>(text[used + 2]) - 0x90);
      used += 3;
    } else {
      break;
    }
    ++digits;
  }
  if (digits == 0 || digits == 7)
    return std::nullopt;
  return value;
}

// A text that is a number and nothing else.
std::optional<int> WholeNumber(std::string_view text) {
  std::size_t used = 0;
  const std::optional<int> value = LeadingNumber(text, used);
  return value && used == text.size() ? value : std::nullopt;
}

// 次へ, 次のページ, 次ページ (each also with へ), 次, Next (any case), next page, and
// 次の30件 / 次30件 with any count (also with へ).
bool IsNextPageWord(std::string_view text) {
  static constexpr std::array<std::string_view, 6> kWords = {
      "次へ", "次のページ", "次ページ", "次のページへ", "次ページへ", "次"};
  if (IsOneOf(text, kWords))
    return true;
  const std::string lowered = Lowered(text);
  if (lowered == "next" || lowered == "nextpage")
    return true;
  std::string_view rest = text;
  if (rest.substr(0, 3) != "次")
    return false;
  rest.remove_prefix(3);
  if (rest.substr(0, 3) == "の")
    rest.remove_prefix(3);
  std::size_t used = 0;
  if (!LeadingNumber(rest, used))
    return false;
  rest.remove_prefix(used);
  return rest == "件" || rest == "件へ";
}

// How strongly a link claims to lead to the next page; a lower rank wins.
enum Rank { kRelNext = 1, kNextWord, kPagerNumber, kDoubleArrow, kNoClaim };

Rank RankOfText(std::string_view visible) {
  const std::string text = WithoutBlanks(visible);
  if (text.empty())
    return kNoClaim;
  if (IsOneOf(text, kSingleArrows))
    return kNextWord;
  if (IsOneOf(text, kDoubleArrows))
    return kDoubleArrow;
  const std::string_view word = WithoutArrows(text);
  return !word.empty() && IsNextPageWord(word) ? kNextWord : kNoClaim;
}

// An aria-label or title that names the next page: a next-page word, or a label that mentions
// "次のページ", "次へ" or "next" ("Go to next page").
bool IsNextLabel(const std::string* label) {
  if (!label)
    return false;
  const std::string text = WithoutBlanks(*label);
  if (RankOfText(text) == kNextWord)
    return true;
  return text.find("次のページ") != std::string::npos || text.find("次へ") != std::string::npos ||
         Lowered(text).find("next") != std::string::npos;
}

bool IsDisabled(const Piece& piece) {
  const std::string* ariaDisabled = FindAttribute(piece, "aria-disabled");
  if (ariaDisabled && Lowered(*ariaDisabled) == "true")
    return true;
  const std::string* cls = FindAttribute(piece, "class");
  return ListHolds(cls, "disabled") || ListHolds(cls, "Mui-disabled") ||
         ListHolds(cls, "is-disabled");
}

bool IsMarkedCurrent(const Piece& piece) {
  const std::string* ariaCurrent = FindAttribute(piece, "aria-current");
  if (ariaCurrent && Lowered(*ariaCurrent) != "false")
    return true;
  const std::string* cls = FindAttribute(piece, "class");
  for (const std::string_view mark :
       {"current", "active", "selected", "Mui-selected", "is-current", "is-active"}) {
    if (ListHolds(cls, mark))
      return true;
  }
  return false;
}

// The text an element shows: the texts (and images' alt texts) from its start tag at `start` to
// its end tag. An anchor ends at the next anchor too (anchors do not nest). A link's or a pager
// item's text is short: the reading stops after 64 pieces or 256 bytes, so an element around
// much of the page costs no more than a small one.
std::string ShownText(const std::vector<Piece>& pieces, std::size_t start) {
  const std::string& name = pieces[start].name;
  std::string text;
  int depth = 0;
  const std::size_t end = std::min(pieces.size(), start + 65);
  for (std::size_t i = start + 1; i < end && text.size() < 256; ++i) {
    const Piece& p = pieces[i];
    if (p.kind == Piece::kText) {
      text += p.text;
    } else if (p.kind == Piece::kStart) {
      if (p.name == name) {
        if (name == "a")
          break;
        ++depth;
      } else if (p.name == "img") {
        if (const std::string* alt = FindAttribute(p, "alt"))
          text += *alt;
      }
    } else if (p.name == name && depth-- == 0) {
      break;
    }
  }
  return text;
}

struct Candidate {
  Rank rank = kNoClaim;
  std::size_t order = 0;
  std::string href;
};

bool SameListPath(const std::string& a, const std::string& b) {
  const auto trimmed = [](std::string_view p) {
    return p.size() > 1 && p.back() == '/' ? p.substr(0, p.size() - 1) : p;
  };
  return trimmed(a) == trimmed(b);
}

}  // namespace

std::string Site2NextPageUrl(std::string_view html, const std::string& pageUrl) {
  const std::optional<LinkAddress> page = ParseLinkAddress(pageUrl);
  if (!page)
    return {};
  const std::vector<Piece> pieces = ReadPieces(html);

  // The number of the current page of a numbered pager, when one is marked.
  std::optional<int> currentNumber;
  for (std::size_t i = 0; i < pieces.size() && !currentNumber; ++i) {
    if (pieces[i].kind == Piece::kStart && IsMarkedCurrent(pieces[i]))
      currentNumber = WholeNumber(WithoutBlanks(ShownText(pieces, i)));
  }

  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (p.kind != Piece::kStart || (p.name != "a" && p.name != "link"))
      continue;
    const std::string* href = FindAttribute(p, "href");
    if (!href || IsDisabled(p))
      continue;
    Rank rank = kNoClaim;
    if (ListHolds(FindAttribute(p, "rel"), "next")) {
      rank = kRelNext;
    } else if (p.name == "a") {
      const std::string shown = ShownText(pieces, i);
      rank = RankOfText(shown);
      if (rank > kNextWord &&
          (IsNextLabel(FindAttribute(p, "aria-label")) || IsNextLabel(FindAttribute(p, "title"))))
        rank = kNextWord;
      if (rank > kPagerNumber && currentNumber && !IsMarkedCurrent(p) &&
          WholeNumber(WithoutBlanks(shown)) == *currentNumber + 1)
        rank = kPagerNumber;
    }
    if (rank != kNoClaim)
      candidates.push_back({rank, i, *href});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
  for (const Candidate& c : candidates) {
    const std::optional<LinkAddress> next = ResolveLink(*page, c.href);
    if (next && next->origin == page->origin && SameListPath(next->path, page->path))
      return next->Text();
  }
  return {};
}

}  // namespace mv
