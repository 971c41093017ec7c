// The addresses a page links to: an href resolved against the address of the page that holds it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mv {

// An http(s) address in parts: the origin in lower case without a default port
// ("http://host:8080"), the path (at least "/", dot segments removed) and the query with its
// "?" (empty when there is none). The fragment is dropped.
struct LinkAddress {
  std::string origin;
  std::string path;
  std::string query;

  std::string Text() const { return origin + path + query; }
};

// `url` in parts; nothing when it is not an absolute http or https address with a host.
std::optional<LinkAddress> ParseLinkAddress(std::string_view url);

// The address `href` (already free of HTML entities) names on the page at `page`: absolute,
// scheme-relative ("//host/…"), rooted ("/…"), a query only ("?…"), a fragment only ("#…", the
// page itself) or relative to the page's folder. Blanks around it and tabs or line breaks inside
// it are ignored, as browsers ignore them. Nothing for another scheme (javascript:, mailto:) or
// an address that cannot be read.
std::optional<LinkAddress> ResolveLink(const LinkAddress& page, std::string_view href);

}  // namespace mv
