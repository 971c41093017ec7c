#include "net/proxy_choice.h"

#include <cstdint>
#include <vector>

namespace mv {

namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = Lower(c);
  return out;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The items of a list split at any of `separators`, blanks around them removed, empty ones left
// out.
std::vector<std::string_view> Items(std::string_view list, std::string_view separators) {
  std::vector<std::string_view> items;
  std::size_t at = 0;
  while (at <= list.size()) {
    std::size_t end = list.find_first_of(separators, at);
    if (end == std::string_view::npos)
      end = list.size();
    std::string_view item = list.substr(at, end - at);
    while (!item.empty() && IsBlank(item.front()))
      item.remove_prefix(1);
    while (!item.empty() && IsBlank(item.back()))
      item.remove_suffix(1);
    if (!item.empty())
      items.push_back(item);
    at = end + 1;
  }
  return items;
}

// A dotted IPv4 address of four decimal parts; false for anything else.
bool ParseIpv4(std::string_view text, std::uint32_t& address) {
  address = 0;
  const std::vector<std::string_view> parts = Items(text, ".");
  if (parts.size() != 4 || text.front() == '.' || text.back() == '.' ||
      text.find("..") != std::string_view::npos)
    return false;
  for (std::string_view part : parts) {
    if (part.size() > 3)
      return false;
    unsigned value = 0;
    for (char c : part) {
      if (c < '0' || c > '9')
        return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255)
      return false;
    address = (address << 8) | value;
  }
  return true;
}

std::string WithoutBrackets(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  return LowerText(host);
}

// An item of a no_proxy list with a "/bits" suffix: an IPv4 block.
bool InIpv4Block(std::string_view host, std::string_view block) {
  const std::size_t slash = block.find('/');
  std::uint32_t address = 0;
  std::uint32_t network = 0;
  if (!ParseIpv4(host, address) || !ParseIpv4(block.substr(0, slash), network))
    return false;
  const std::string_view bitsText = block.substr(slash + 1);
  if (bitsText.empty() || bitsText.size() > 2)
    return false;
  int bits = 0;
  for (char c : bitsText) {
    if (c < '0' || c > '9')
      return false;
    bits = bits * 10 + (c - '0');
  }
  if (bits > 32)
    return false;
  const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
  return (address & mask) == (network & mask);
}

// `text` matches `pattern`, in which "*" stands for any text (both in lower case).
bool Glob(std::string_view text, std::string_view pattern) {
  std::size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

const char* Lookup(const EnvironmentLookup& lookup, const char* name) {
  const char* value = lookup(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::string UrlHostName(std::string_view url) {
  const std::size_t sep = url.find("://");
  if (sep == std::string_view::npos)
    return {};
  std::string_view authority = url.substr(sep + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    return LowerText(authority.substr(1, close == std::string_view::npos ? close : close - 1));
  }
  return LowerText(authority.substr(0, authority.find(':')));
}

bool IsThisMachine(std::string_view host) {
  const std::string h = WithoutBrackets(host);
  if (h == "localhost" || h == "localhost." || h == "::1")
    return true;
  std::uint32_t address = 0;
  return ParseIpv4(h, address) && (address >> 24) == 127;
}

bool MatchesNoProxy(std::string_view host, std::string_view noProxy) {
  std::string h = WithoutBrackets(host);
  while (!h.empty() && h.back() == '.')
    h.pop_back();
  if (h.empty())
    return false;
  for (std::string_view item : Items(noProxy, ", ")) {
    if (item == "*")
      return true;
    std::string name = WithoutBrackets(item);
    if (name.find('/') != std::string::npos) {
      if (InIpv4Block(h, name))
        return true;
      continue;
    }
    while (!name.empty() && name.front() == '.')
      name.erase(0, 1);
    while (!name.empty() && name.back() == '.')
      name.pop_back();
    if (name.empty())
      continue;
    if (h == name)
      return true;
    if (h.size() > name.size() && h.compare(h.size() - name.size(), name.size(), name) == 0 &&
        h[h.size() - name.size() - 1] == '.')
      return true;
  }
  return false;
}

bool MatchesProxyBypass(std::string_view host, std::string_view bypass) {
  const std::string h = WithoutBrackets(host);
  if (h.empty())
    return false;
  const std::string bracketed = "[" + h + "]";
  for (std::string_view item : Items(bypass, "; \t\r\n")) {
    const std::string pattern = LowerText(item);
    if (pattern == "<local>") {
      if (h.find('.') == std::string::npos && h.find(':') == std::string::npos)
        return true;
      continue;
    }
    if (Glob(h, pattern) || Glob(bracketed, pattern))
      return true;
  }
  return false;
}

std::string EnvironmentProxy(std::string_view url, const EnvironmentLookup& lookup) {
  const std::size_t sep = url.find("://");
  if (sep == std::string_view::npos)
    return {};
  const std::string scheme = LowerText(url.substr(0, sep));
  const std::string host = UrlHostName(url);
  if (host.empty() || IsThisMachine(host))
    return {};
  const char* noProxy = Lookup(lookup, "no_proxy");
  if (!noProxy)
    noProxy = Lookup(lookup, "NO_PROXY");
  if (noProxy && MatchesNoProxy(host, noProxy))
    return {};
  const std::string lowerName = scheme + "_proxy";
  const char* proxy = Lookup(lookup, lowerName.c_str());
  // HTTP_PROXY is left alone, as libcurl leaves it: a web server's CGI environment sets it from
  // a request's "Proxy:" header.
  if (!proxy && scheme != "http") {
    std::string upperName;
    for (char c : lowerName)
      upperName += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    proxy = Lookup(lookup, upperName.c_str());
  }
  if (!proxy)
    proxy = Lookup(lookup, "all_proxy");
  if (!proxy)
    proxy = Lookup(lookup, "ALL_PROXY");
  return proxy ? std::string(proxy) : std::string();
}

std::string SystemProxyFor(std::string_view proxyList, std::string_view scheme) {
  const std::string wanted = LowerText(scheme);
  std::string fallback;
  for (std::string_view item : Items(proxyList, "; \t\r\n")) {
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      if (fallback.empty())
        fallback = std::string(item);
    } else if (LowerText(item.substr(0, eq)) == wanted) {
      return std::string(item.substr(eq + 1));
    }
  }
  return fallback;
}

std::string ProxyDisplayName(std::string_view proxy) {
  const std::size_t sep = proxy.find("://");
  if (sep != std::string_view::npos)
    proxy.remove_prefix(sep + 3);
  proxy = proxy.substr(0, proxy.find_first_of("/?#"));
  const std::size_t at = proxy.rfind('@');
  if (at != std::string_view::npos)
    proxy.remove_prefix(at + 1);
  return std::string(proxy);
}

}  // namespace mv
