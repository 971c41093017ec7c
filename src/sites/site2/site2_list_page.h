// What the site-2 crawler reads from a city's result-list page: the reported hit count and the
// office keys of the links. The tokens are the page's UTF-8 tokens (sites/site2/page_tokens.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <vector>

#include "text/page_file.h"
#include "text/sjis_text.h"

namespace mv {

// The number in the text before "<" of a count token (its Shift-JIS text), with every "," removed:
// "1,234</span" gives 1234; "1,234 </span", "1,234件</span" and any other text that is not a whole
// decimal number give 0. A token without "<" gives no value (it sets no count).
std::optional<int> Site2CountOfToken(std::string_view token);

// The hit count of a list page: the value after the last "<sp" token carrying "css-1whcz1z"
// whose next token holds a "<"; 0 when there is none. The walk ends early when `stop` is set.
int Site2HitCount(PageViews tokens, const std::atomic<bool>* stop = nullptr);

// The office key of the link at token i: token i starts with "<h3" and the next token holds
// "/agency/"; the key is that token from its first "/agency/" on, with every "/agency/" and
// every double quote removed. Returns false when token i is no office link.
bool Site2OfficeKeyAt(PageViews tokens, std::size_t i, SjisText& key);

// Every office key of the page, in page order.
std::vector<SjisText> Site2OfficeKeys(PageViews tokens);

}  // namespace mv
