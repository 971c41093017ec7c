#include "sites/site2/site2_list_page.h"

#include <charconv>

#include "sites/site2/page_tokens.h"

namespace mv {

std::optional<int> Site2CountOfToken(std::string_view token) {
  const SjisText t = SjisTrim(token);
  const std::size_t lt = SjisFind(t, "<");
  if (lt == 0)
    return std::nullopt;
  const SjisText digits = SjisRemoveAll(SjisCopy(t, 1, static_cast<long>(lt) - 1), ",");
  int value = 0;
  const char* first = digits.data();
  const char* last = digits.data() + digits.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last)
    return 0;
  return value;
}

int Site2HitCount(PageViews tokens, const std::atomic<bool>* stop) {
  int hitCount = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i + 1 < tokens.size() && StartsWithMarker(tokens[i], "<sp") &&
        TokenHolds(tokens[i], "css-1whcz1z")) {
      if (const std::optional<int> value = Site2CountOfToken(TokenText(tokens[i + 1])))
        hitCount = *value;
    }
    if (stop && stop->load())
      break;
  }
  return hitCount;
}

bool Site2OfficeKeyAt(PageViews tokens, std::size_t i, SjisText& key) {
  static const SjisText kAgency = "/agency/";
  if (i + 1 >= tokens.size() || !StartsWithMarker(tokens[i], "<h3") ||
      !TokenHolds(tokens[i + 1], kAgency))
    return false;
  SjisText converted;
  const std::string_view link = SjisTrimView(TokenTextView(tokens[i + 1], converted));
  const std::size_t at = SjisFind(link, kAgency);
  if (at == 0)
    return false;
  // The key is the link from "/agency/" on, without any "/agency/" (in any case) and without
  // double quotes. Neither "/" nor '"' is ever the second byte of a Shift-JIS character, so when
  // no "/" follows the first "/agency/", only that one goes and the quotes are dropped byte by
  // byte: the usual link, taken without a copy of the rest.
  const std::string_view tail = link.substr(at - 1);
  const std::string_view rest = tail.substr(kAgency.size());
  if (rest.find('/') != std::string_view::npos) {
    key = SjisRemoveAll(SjisRemoveAll(tail, kAgency), "\"");
    return true;
  }
  key.clear();
  for (const char c : rest) {
    if (c != '"')
      key.push_back(c);
  }
  return true;
}

std::vector<SjisText> Site2OfficeKeys(PageViews tokens) {
  std::vector<SjisText> keys;
  SjisText key;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (Site2OfficeKeyAt(tokens, i, key))
      keys.push_back(key);
  }
  return keys;
}

}  // namespace mv
