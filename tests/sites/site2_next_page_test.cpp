// Which later result page a site-2 list page links as the next one.
#include <gtest/gtest.h>

#include <string>

#include "sites/site2/site2_next_page.h"

namespace mv {
namespace {

// Checks Site2NextPageUrl, which takes a list page's HTML and its own URL and gives the absolute
// URL of the next result page, or an empty string when there is none. A rel holding "next" beats a
// link whose text, alt or aria-label reads as next, and such a link beats a double arrow; a
// numbered pager yields the link after the page marked as current. Within a kind, the first link
// that can be followed wins. An href is resolved against the page URL with "&amp;" decoded, dot
// segments removed and the fragment dropped. It is followed only on the same host (of any case)
// and port, a default port named or not, and the same path apart from a trailing slash. Links in
// scripts or comments, disabled links, javascript: addresses and anchors without href give
// nothing.
const std::string kPage1 = "http://127.0.0.2:8080/agency/tokyo/area/13101/";
const std::string kPage2 = kPage1 + "?page=2";

TEST(Site2NextPageUrl, FindsTheNextPageInEveryFormOfList) {
  struct Case {
    const char* what;
    std::string html;
    std::string pageUrl;
    std::string want;
  };
  // The pager links all share the page-1 path and differ only in their page query.
  const std::string pager1 = "<a href=\"/agency/tokyo/area/13101/\">1</a>";
  const std::string pager2 = "<a href=\"/agency/tokyo/area/13101/?page=2\">2</a>";
  const std::string pager3 = "<a href=\"/agency/tokyo/area/13101/?page=3\">3</a>";
  // In the pager cases kPage2 is passed as the page URL while page 2 is the marked link, so the
  // expected answer is page 3.
  const Case cases[] = {
      {"rel=next", "<a class=\"p\" rel=\"next\" href=\"?page=2\">2</a>", kPage1, kPage2},
      {"rel among other words, on a head's link element",
       "<head><link rel=\"Prefetch Next\" href=\"?page=2\"></head>", kPage1, kPage2},
      {"次へ inside nested spans",
       "<a class=\"MuiLink\"\n href=\"?page=2\"><span class=\"a\"><span>次へ</span></span></a>",
       kPage1, kPage2},
      {"次へ with an entity arrow and blanks", "<a href=\"?page=2\"> 次へ&nbsp;&gt; </a>", kPage1,
       kPage2},
      {"次のページ", "<a href=\"?page=2\">次のページ</a>", kPage1, kPage2},
      {"次の30件 with full-width digits", "<a href=\"?page=2\">次の３０件</a>", kPage1, kPage2},
      {"a single arrow", "<a href=\"?page=2\">＞</a>", kPage1, kPage2},
      {"an image's alt text", "<a href=\"?page=2\"><img src=\"n.gif\" alt=\"次へ\"></a>", kPage1,
       kPage2},
      {"an aria-label with an icon",
       "<a aria-label=\"Go to next page\" href=\"?page=2\"><svg/></a>", kPage1, kPage2},
      {"upper-case tag, unquoted href", "<A HREF=?page=2>Next</A>", kPage1, kPage2},
      {"numbered pager, current page marked by aria-current",
       pager1 + "<a aria-current=\"page\" href=\"?page=2\">2</a>" + pager3, kPage2,
       kPage1 + "?page=3"},
      {"numbered pager, current page a marked span",
       "<li>" + pager1 + "</li><li class=\"active\"><span>2</span></li><li>" + pager3 + "</li>",
       kPage2, kPage1 + "?page=3"},
      {"numbered pager without a marked page links nothing", pager1 + pager2 + pager3, kPage1, ""},
      {"a next word beats a double arrow, which may mean the last page",
       "<a href=\"?page=9\">»</a><a href=\"?page=2\">次へ</a>", kPage1, kPage2},
      {"a double arrow alone", "<a href=\"?page=2\">&raquo;</a>", kPage1, kPage2},
      {"rel=next beats a next word",
       "<a href=\"?page=5\">次へ</a><a rel=\"next\" href=\"?page=2\">x</a>", kPage1, kPage2},
      {"absolute href, host in capitals",
       "<a href=\"HTTP://127.0.0.2:8080/agency/tokyo/area/13101/?page=2\">次へ</a>", kPage1,
       kPage2},
      {"default port named or not", "<a href=\"https://dir.example:443/l/?p=2\">次へ</a>",
       "https://dir.example/l/", "https://dir.example/l/?p=2"},
      {"scheme-relative href",
       "<a href=\"//127.0.0.2:8080/agency/tokyo/area/13101/?page=2\">次へ</a>", kPage1, kPage2},
      {"relative href with dot segments", "<a href=\"../13101/./?page=2#top\">次へ</a>", kPage1,
       kPage2},
      {"href with &amp;", "<a href=\"?sort=addr&amp;page=2\">次へ</a>", kPage1,
       kPage1 + "?sort=addr&page=2"},
      {"a trailing slash aside, the same path",
       "<a href=\"/agency/tokyo/area/13101?page=2\">次へ</a>", kPage1,
       "http://127.0.0.2:8080/agency/tokyo/area/13101?page=2"},
      {"another host is not followed",
       "<a href=\"http://ads.example/agency/tokyo/area/13101/?page=2\">次へ</a>", kPage1, ""},
      {"another port is another origin",
       "<a href=\"http://127.0.0.2:9090/agency/tokyo/area/13101/?page=2\">次へ</a>", kPage1, ""},
      {"another path is not followed", "<a href=\"/agency/tokyo/area/13102/?page=2\">次へ</a>",
       kPage1, ""},
      {"the first followable link of its kind wins",
       "<a href=\"https://ads.example/\">次へ</a><a href=\"?page=2\">次へ</a>", kPage1, kPage2},
      {"a link back to page 1 is told as it stands (the walk ends there)",
       "<a rel=\"next\" href=\"/agency/tokyo/area/13101/\">1</a>", kPage2, kPage1},
      {"a disabled next link", "<a aria-disabled=\"true\" href=\"?page=3\">次へ</a>", kPage2, ""},
      {"a script's link", "<script>var s = '<a rel=\"next\" href=\"?page=2\">';</script>", kPage1,
       ""},
      {"a commented-out link", "<!-- <a href=\"?page=2\">次へ</a> -->", kPage1, ""},
      {"javascript: is no address", "<a href=\"javascript:void(0)\">次へ</a>", kPage1, ""},
      {"words that only begin like a next link",
       "<a href=\"?page=2\">次の店舗</a><a href=\"?page=0\">前へ</a><a href=\"?x=1\">次回</a>",
       kPage1, ""},
      {"an anchor without href", "<a>次へ</a>", kPage1, ""},
      {"no link at all", "<p>1件</p>", kPage1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Site2NextPageUrl(c.html, c.pageUrl), c.want) << c.what;
}

}  // namespace
}  // namespace mv
