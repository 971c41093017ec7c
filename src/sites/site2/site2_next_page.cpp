#include "sites/site2/site2_next_page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "net/link_address.h"
#include "text/html_pieces.h"

namespace mv {

namespace {

// --- the texts of a next-page link -----------------------------------------------------------

bool IsAsciiBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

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
  const std::string lowered = AsciiLowered(text);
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
         AsciiLowered(text).find("next") != std::string::npos;
}

bool IsDisabled(const HtmlPiece& piece) {
  const std::string* ariaDisabled = FindHtmlAttribute(piece, "aria-disabled");
  if (ariaDisabled && AsciiLowered(*ariaDisabled) == "true")
    return true;
  const std::string* cls = FindHtmlAttribute(piece, "class");
  return HtmlListHolds(cls, "disabled") || HtmlListHolds(cls, "Mui-disabled") ||
         HtmlListHolds(cls, "is-disabled");
}

bool IsMarkedCurrent(const HtmlPiece& piece) {
  const std::string* ariaCurrent = FindHtmlAttribute(piece, "aria-current");
  if (ariaCurrent && AsciiLowered(*ariaCurrent) != "false")
    return true;
  const std::string* cls = FindHtmlAttribute(piece, "class");
  for (const std::string_view mark :
       {"current", "active", "selected", "Mui-selected", "is-current", "is-active"}) {
    if (HtmlListHolds(cls, mark))
      return true;
  }
  return false;
}

// The text an element shows: the texts (and images' alt texts) from its start tag at `start` to
// its end tag. An anchor ends at the next anchor too (anchors do not nest). A link's or a pager
// item's text is short: the reading stops after 64 pieces or 256 bytes, so an element around
// much of the page costs no more than a small one.
std::string ShownText(const std::vector<HtmlPiece>& pieces, std::size_t start) {
  const std::string& name = pieces[start].name;
  std::string text;
  int depth = 0;
  const std::size_t end = std::min(pieces.size(), start + 65);
  for (std::size_t i = start + 1; i < end && text.size() < 256; ++i) {
    const HtmlPiece& p = pieces[i];
    if (p.kind == HtmlPiece::kText) {
      text += p.text;
    } else if (p.kind == HtmlPiece::kStart) {
      if (p.name == name) {
        if (name == "a")
          break;
        ++depth;
      } else if (p.name == "img") {
        if (const std::string* alt = FindHtmlAttribute(p, "alt"))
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
  const std::vector<HtmlPiece> pieces = ReadHtmlPieces(html);

  // The number of the current page of a numbered pager, when one is marked.
  std::optional<int> currentNumber;
  for (std::size_t i = 0; i < pieces.size() && !currentNumber; ++i) {
    if (pieces[i].kind == HtmlPiece::kStart && IsMarkedCurrent(pieces[i]))
      currentNumber = WholeNumber(WithoutBlanks(ShownText(pieces, i)));
  }

  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const HtmlPiece& p = pieces[i];
    if (p.kind != HtmlPiece::kStart || (p.name != "a" && p.name != "link"))
      continue;
    const std::string* href = FindHtmlAttribute(p, "href");
    if (!href || IsDisabled(p))
      continue;
    Rank rank = kNoClaim;
    if (HtmlListHolds(FindHtmlAttribute(p, "rel"), "next")) {
      rank = kRelNext;
    } else if (p.name == "a") {
      const std::string shown = ShownText(pieces, i);
      rank = RankOfText(shown);
      if (rank > kNextWord && (IsNextLabel(FindHtmlAttribute(p, "aria-label")) ||
                               IsNextLabel(FindHtmlAttribute(p, "title"))))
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
