/*
 * Builds site-1 search URLs and reads a result list page held as lines: the reported hit count,
 * where office entries start, and the office code behind an entry's detail button. Positions from
 * SjisFind count from 1, with 0 for not found, so a copy of `position - 1` bytes is the text
 * before a match. FindSite1OfficeCode reports through `searchedTo` how far it looked, and
 * Site1FirstOfficeKey uses that range to describe an entry without a code. Scans that take a stop
 * flag check it between lines and give 0 or an empty code once it is set.
 */
#include "sites/site1/site1_list_page.h"

#include <cstdio>
#include <limits>

#include "sites/site1/page_line.h"

namespace mv {

namespace {

bool StopRequested(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load();
}

// A text that is a whole decimal number (optional sign, digits) within the 32-bit range as that
// number; `fallback` otherwise.
int DecimalOr(const SjisText& text, int fallback) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // An empty text or a lone sign has no digits.
  if (i == text.size())
    return fallback;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9')
      return fallback;
    value = value * 10 + (text[i] - '0');
    // Checked after every digit so a long run of digits cannot overflow; INT_MAX + 1 passes so
    // that "-2147483648" still becomes INT_MIN, and the range check below rejects it when it is
    // positive.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
      return fallback;
  }
  if (negative)
    value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
    return fallback;
  }
  return static_cast<int>(value);
}

}  // namespace

std::string Site1PrefectureSegment(int chosenPrefecture, const SjisText& areaCode) {
  const int prefecture = chosenPrefecture > 0 ? chosenPrefecture : DecimalOr(areaCode, -1);
  char buffer[16];
  // Precision 2 pads with zeros: 7 gives "07", 47 gives "47", and the fallback -1 gives "-01".
  std::snprintf(buffer, sizeof buffer, "%2.2d", prefecture);
  return buffer;
}

SjisText Site1CityCode(const SjisText& cityRow) {
  const std::size_t comma = SjisFind(cityRow, ",");
  // Example: "13101,..." has its comma at position 6, so the first 5 bytes, "13101", are kept.
  return comma > 0 ? cityRow.substr(0, comma - 1) : cityRow;
}

std::string Site1ListPageUrl(const std::string& listUrl, int page) {
  return listUrl + "&page=" + std::to_string(page);
}

std::string Site1AreaUrl(const std::string& origin, const std::string& prefecture) {
  return origin + "/search/velkan/agent/area/" + prefecture;
}

std::string Site1ListUrl(const std::string& origin, const std::string& prefecture,
                         const SjisText& cityCode) {
  return Site1AreaUrl(origin, prefecture) + "/list?limit=100&orderby=addr_sort&m_adr[]=" + cityCode;
}

int ParseSite1HitCount(PageViews lines, const std::atomic<bool>* stop) {
  static const SjisText kCountUnit = Sjis("件");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first matching marker decides the result, even when its next line holds no number, which
    // gives 0.
    if (i + 1 < lines.size() && StartsWithMarker(lines[i], "<p ") &&
        SjisContains(lines[i], "text-red")) {
      const SjisText count =
          SjisTrim(SjisRemoveAll(SjisRemoveAll(CleanLine(lines[i + 1]), kCountUnit), ","));
      return DecimalOr(count, 0);
    }
    if (StopRequested(stop))
      break;
  }
  return 0;
}

bool IsSite1EntryStart(std::string_view line) {
  return StartsWithMarker(line, "<di") && SjisContains(line, "search-result-box");
}

SjisText FindSite1OfficeCode(PageViews lines, std::size_t entry, const std::atomic<bool>* stop,
                             std::size_t* searchedTo) {
  const std::size_t count = lines.size();
  // At most 49 lines after the entry's first line, and never the page's last line.
  std::size_t j = 1;
  // The lambda captures j by reference, so searchedTo receives the line the loop stopped on: the
  // ending marker, the button, or the first line not examined.
  const auto endSearch = [&](SjisText code) {
    if (searchedTo)
      *searchedTo = entry + j;
    return code;
  };
  for (; j < 50 && !StopRequested(stop) && entry + j + 1 < count; ++j) {
    const std::string_view line = lines[entry + j];
    if (StartsWithMarker(line, "<di")) {
      if (SjisContains(line, "search-result-box") || SjisContains(line, "search-footer")) {
        return endSearch({});  // the entry ended before a detail button
      }
    } else if (StartsWithMarker(line, "<a ") && SjisContains(line, "detail-btn")) {
      // href=".../agent/<code>/" : the text from "agent/" to the closing quote, without the
      // word and the slashes.
      SjisText link = RawLine(line);
      const std::size_t agent = SjisFind(link, "agent/");
      if (agent == 0)
        return endSearch({});
      link = SjisCopy(link, static_cast<long>(agent), static_cast<long>(link.size()));
      const std::size_t quote = SjisFind(link, "\"");
      if (quote == 0)
        return endSearch({});
      // Example: for href=".../agent/123/", the text from "agent/" is "agent/123/" followed by a
      // quote and the rest, and the part before that quote is "agent/123/"; removing "agent" and
      // the slashes leaves "123".
      link = SjisCopy(link, 1, static_cast<long>(quote) - 1);
      return endSearch(SjisTrim(SjisRemoveAll(SjisRemoveAll(link, "agent"), "/")));
    }
  }
  return endSearch({});
}

SjisText Site1FirstOfficeKey(PageViews lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsSite1EntryStart(lines[i]))
      continue;
    std::size_t searchedTo = i + 1;
    const SjisText code = FindSite1OfficeCode(lines, i, nullptr, &searchedTo);
    if (!code.empty())
      return "code:" + code;
    SjisText key = "entry:";
    // The fallback key is the raw text of the lines that the search covered, so entries that
    // differ anywhere in those lines give different keys.
    for (std::size_t k = i; k < searchedTo && k < lines.size(); ++k) {
      key += lines[k];
      key += '\n';
    }
    return key;
  }
  return {};
}

}  // namespace mv
