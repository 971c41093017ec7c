/*
 * Parses absolute http and https URLs into an origin (lowercased scheme and host, default port
 * dropped), a dot-free path and a query. It also resolves a link's href against a page's
 * LinkAddress as a browser would. ResolveLink cleans the href, then either reparses an absolute or
 * scheme-relative reference through ParseLinkAddress, or joins it to the page's origin and path.
 * Both routes end in SplitPathAndQuery, which drops the fragment and applies the dot segments.
 */
#include "net/link_address.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace mv {

namespace {

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

// Only these ASCII blanks count; any other byte is kept.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The href as a browser reads it: trimmed, without tabs and line breaks inside.
std::string Cleaned(std::string_view href) {
  // Blanks at both ends, spaces and form feeds included, are cut. Inside, only tabs and line
  // breaks are removed, so " /a\n/b " becomes "/a/b".
  while (!href.empty() && IsBlank(href.front()))
    href.remove_prefix(1);
  while (!href.empty() && IsBlank(href.back()))
    href.remove_suffix(1);
  std::string out;
  for (const char c : href) {
    if (c != '\t' && c != '\n' && c != '\r')
      out.push_back(c);
  }
  return out;
}

// The path with its "." and ".." segments applied; a ".." above the root stays at the root.
std::string WithoutDotSegments(std::string_view path) {
  std::vector<std::string_view> kept;
  std::size_t start = 1;  // the path starts with "/"
  bool endsInFolder = false;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    const std::string_view segment = path.substr(start, end - start);
    const bool last = slash == std::string_view::npos;
    // A trailing "." or ".." names a folder, so the result ends in a slash: "/a/b/.." gives "/a/".
    if (segment == ".") {
      endsInFolder = last;
    } else if (segment == "..") {
      if (!kept.empty())
        kept.pop_back();
      endsInFolder = last;
    } else {
      // Empty segments are kept, so "/a//b" keeps its double slash and "/a/b/../c/./" gives
      // "/a/c/".
      kept.push_back(segment);
      endsInFolder = false;
    }
    if (last)
      break;
    start = slash + 1;
  }
  std::string out;
  for (const std::string_view segment : kept) {
    out += '/';
    out += segment;
  }
  // When nothing is kept the result is the root, e.g. "/.." pops nothing and yields "/".
  if (out.empty() || endsInFolder)
    out += '/';
  return out;
}

// Path and query of `rest` (what follows the authority, or a rooted reference), fragment dropped.
void SplitPathAndQuery(std::string_view rest, LinkAddress& address) {
  // The fragment goes first, so a "?" inside it, as in "/a#x?y", is not taken for a query.
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos)
    rest = rest.substr(0, hash);
  const std::size_t question = rest.find('?');
  const std::string_view path = rest.substr(0, question);
  // The query keeps its leading "?".
  address.query =
      question == std::string_view::npos ? std::string() : std::string(rest.substr(question));
  address.path = WithoutDotSegments(path.empty() ? std::string_view("/") : path);
}

}  // namespace

// Returns nothing when there is no "://", the scheme is neither http nor https, the authority is
// empty or holds an "@", the port is empty or not all digits, or no host is left.
std::optional<LinkAddress> ParseLinkAddress(std::string_view url) {
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos)
    return std::nullopt;
  const std::string scheme = Lowered(url.substr(0, colon));
  if (scheme != "http" && scheme != "https")
    return std::nullopt;
  const std::string_view afterScheme = url.substr(colon + 3);
  const std::size_t authorityEnd = afterScheme.find_first_of("/?#");
  const std::string_view authority = afterScheme.substr(0, authorityEnd);
  if (authority.empty() || authority.find('@') != std::string_view::npos)
    return std::nullopt;
  std::string host = Lowered(authority);
  // A default port names the same origin as none.
  const std::string defaultPort = scheme == "http" ? ":80" : ":443";
  const std::size_t lastColon = host.rfind(':');
  // A colon after the last "]" starts a port; one inside brackets is part of an IPv6 host. So
  // "[::1]" has no port, and "[::1]:443" on https loses its port.
  if (lastColon != std::string::npos && host.find(']', lastColon) == std::string::npos) {
    const std::string port = host.substr(lastColon + 1);
    if (port.empty() ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    // Only the exact default text is dropped: on http ":80" goes, ":080" stays.
    if (host.substr(lastColon) == defaultPort)
      host.resize(lastColon);
  }
  if (host.empty() || host.front() == ':')
    return std::nullopt;
  LinkAddress address;
  address.origin = scheme + "://" + host;
  // With nothing after the authority, SplitPathAndQuery gets empty text and the path becomes "/".
  SplitPathAndQuery(authorityEnd == std::string_view::npos ? std::string_view()
                                                           : afterScheme.substr(authorityEnd),
                    address);
  return address;
}

// An empty href or a pure fragment gives the page's own address, whose fragment was already
// dropped when it was parsed.
std::optional<LinkAddress> ResolveLink(const LinkAddress& page, std::string_view href) {
  const std::string ref = Cleaned(href);
  if (ref.empty() || ref.front() == '#') {
    LinkAddress same = page;
    return same;
  }
  // A scheme: letters, digits, "+", "-" or "." before the first ":", which comes before any
  // "/", "?" or "#".
  const std::size_t colon = ref.find(':');
  const std::size_t firstStop = ref.find_first_of("/?#");
  // A colon after a "/", "?" or "#", as in "a/b:c", leaves the href relative.
  if (colon != std::string::npos && colon > 0 && colon < firstStop &&
      std::isalpha(static_cast<unsigned char>(ref.front())) &&
      std::all_of(ref.begin(), ref.begin() + static_cast<long>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      })) {
    // An absolute reference is parsed on its own. "javascript:void(0)" has no "://" and comes back
    // empty.
    return ParseLinkAddress(ref);
  }
  // A scheme-relative "//h/p" takes the page's scheme.
  if (ref.rfind("//", 0) == 0)
    return ParseLinkAddress(page.origin.substr(0, page.origin.find("://")) + ":" + ref);
  LinkAddress address;
  address.origin = page.origin;
  if (ref.front() == '/') {
    SplitPathAndQuery(ref, address);
  } else if (ref.front() == '?') {
    // A query-only href keeps the page path: page "/a" with "?x=1" gives path "/a" and query
    // "?x=1".
    SplitPathAndQuery(page.path + ref, address);
  } else {
    // A relative path replaces the last segment of the page path: page "/a/b" with "c/../d" gives
    // "/a/d".
    const std::string folder = page.path.substr(0, page.path.rfind('/') + 1);
    SplitPathAndQuery(folder + ref, address);
  }
  return address;
}

}  // namespace mv
