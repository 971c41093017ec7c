// Which later result page a site-2 list page links as the next one. Site 2 does not say how the
// address of a later page is made; a list that has one more page links it, so the crawler goes
// where the page itself points.
#pragma once

#include <string>
#include <string_view>

namespace mv {

// The address of the result page that the list page `html` (its UTF-8 bytes as they arrived)
// links as the next one, resolved against `pageUrl`, the address the page was asked at; empty
// when it links none that may be followed. Only a link on the same origin and the same path as
// the page (its query may differ; a trailing "/" aside) is followed.
//
// The links are weighed in this order, the first in page order of the best kind winning:
// 1. an anchor (or a head's link element) whose rel names "next";
// 2. an anchor whose text, tags, blanks and a trailing or leading arrow removed, is a next-page
//    word (次へ, 次のページ, 次ページ, 次, 次の30件 or 次30件 with any count, Next), or is one
//    single arrow (＞, >, ›, 〉, →, ▶), or whose aria-label or title is such a word or names
//    the next page ("Go to next page");
// 3. in a numbered pager whose current page is marked (aria-current, or a class "current",
//    "active", "selected" or "Mui-selected") with its number N, the anchor whose text is N + 1;
// 4. an anchor whose text is a double arrow (», ≫, >>, ＞＞), which many pagers use for the
//    next page and some for the last one.
// An anchor marked disabled (aria-disabled="true", a class "disabled" or "Mui-disabled") or
// without an href is not a link. Scripts, styles and comments are not read.
std::string Site2NextPageUrl(std::string_view html, const std::string& pageUrl);

}  // namespace mv
