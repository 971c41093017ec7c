// Which page answers a request path of each site, and the page itself.
#pragma once

#include <map>
#include <string>

#include "sample-site/city_catalog.h"
#include "sample-site/site2_pages.h"

namespace mv::sample {

// What a page is, for the fault switches (which apply to list and detail pages only).
enum class PageKind {
  kHome,
  kArea,        // site 1: a prefecture's area page
  kList,        // a city's result list
  kDetail,      // an office's detail page (also a deleted office's "not found" page)
  kCityDialog,  // site 1: a prefecture's city dialog (rebuild)
  kAreaIndex,   // site 2: a prefecture's area page (rebuild)
  kNotFound,
};

struct Page {
  int status = 200;
  PageKind kind = PageKind::kNotFound;
  std::string body;  // UTF-8 HTML
};

// Query parameters, decoded (as the HTTP library gives them).
using QueryParams = std::multimap<std::string, std::string>;

class SiteRouter {
 public:
  // `next`: how site 2's result pages link the page after them.
  explicit SiteRouter(const CityCatalog& catalog, Site2NextLink next = Site2NextLink::kText)
      : catalog_(catalog), next_(next) {}

  // The page for a GET of `path` (decoded, without the query) on `site`; `origin` is the one the
  // request named ("http://" and its Host header).
  Page Render(Site site, const std::string& path, const QueryParams& params,
              const std::string& origin = "") const;

 private:
  Page RenderSite1(const std::string& path, const QueryParams& params) const;
  Page RenderSite2(const std::string& path, const QueryParams& params,
                   const std::string& origin) const;
  Page NotFound(Site site) const;

  const CityCatalog& catalog_;
  Site2NextLink next_;
};

}  // namespace mv::sample
