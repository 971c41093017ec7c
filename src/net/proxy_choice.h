// Which proxy a request goes through. This machine's own addresses (127.0.0.0/8, localhost,
// ::1) are always reached directly, whatever the proxy settings say: a proxy elsewhere could not
// reach them. Everything else goes as the settings say: the environment's variables on Linux
// (read as libcurl reads them), the system's proxy and its bypass list on Windows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mv {

// The host name of an absolute URL, in lower case, without user info, port or IPv6 brackets
// ("http://U:P@[::1]:80/x" -> "::1"); empty when the URL has no "scheme://".
std::string UrlHostName(std::string_view url);

// True for a host that is this machine: "localhost" (any case, a trailing dot allowed), a
// dotted IPv4 address of 127.0.0.0/8, and "::1" (with or without brackets).
bool IsThisMachine(std::string_view host);

// True when `host` is named by the comma list `noProxy` as libcurl reads no_proxy: "*" for
// every host, a name for itself and its subdomains (a leading "." allowed), an address for
// itself; blanks around the items are ignored, case does not matter.
bool MatchesNoProxy(std::string_view host, std::string_view noProxy);

// True when `host` is named by a Windows proxy bypass list: items separated by ";" or blanks,
// "<local>" for a name without a dot, "*" standing for any text, case does not matter.
bool MatchesProxyBypass(std::string_view host, std::string_view bypass);

// Reads an environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The proxy of the environment for `url`, as libcurl chooses it: no_proxy (or NO_PROXY) first,
// then http_proxy for an http URL (never HTTP_PROXY), https_proxy or HTTPS_PROXY for an https
// one, then all_proxy or ALL_PROXY. Empty: the request goes directly (this machine's addresses
// always do). The value is returned as it is set, user name and password included.
std::string EnvironmentProxy(std::string_view url, const EnvironmentLookup& lookup);

// The proxy of a Windows proxy list for a URL of `scheme` ("http" or "https"): the item
// "scheme=host:port" of a list such as "http=a:3128;https=b:3129", else the item without "=".
// Empty when the list names none for that scheme.
std::string SystemProxyFor(std::string_view proxyList, std::string_view scheme);

// A proxy as it is named in messages: its host with the port it is given with
// ("http://u:p@proxy.example:3128/" -> "proxy.example:3128"); never its user name or password.
std::string ProxyDisplayName(std::string_view proxy);

}  // namespace mv
