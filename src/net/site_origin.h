// The sites' origins ("scheme://host[:port]") as the user configures them.
#pragma once

#include <string>

namespace mv {

// Why a text is not an origin; kNone when it is one.
enum class OriginProblem {
  kNone,
  kEmpty,     // nothing given
  kNotUrl,    // not a URL at all (e.g. an unclosed "[", blanks)
  kScheme,    // the scheme is not http or https
  kNoHost,    // no host
  kUserInfo,  // a user name or password before the host
  kPort,      // a port that is not a number from 1 to 65535
  kPath,      // a path beyond "/"
  kQuery,     // a "?query"
  kFragment,  // a "#fragment"
};

// Checks that `origin` is http(s)://host[:port] with nothing else (a single trailing "/" is
// allowed), using the platform's URL parser (libcurl's; WinINet's on Windows).
OriginProblem CheckOrigin(const std::string& origin);

// What both platforms' CheckOrigin decide before their URL parser: kEmpty, kNotUrl for a text
// without "scheme://", kScheme for a scheme other than http or https (in any case), kNoHost for
// an empty authority ("http://", "http:///host"); kNone when the origin starts with http:// or
// https:// and a host may follow. A parser would guess a scheme for "host" or
// "http:/host"; an origin spells it out.
OriginProblem CheckOriginScheme(const std::string& origin);

// The reason in words, for messages: "the port must be a number from 1 to 65535", ...
// Empty for kNone.
std::string OriginProblemText(OriginProblem problem);

// The host with its port of an origin: "https://a.example:8443" -> "a.example:8443".
// Empty when the origin is empty or has no "scheme://" part.
std::string OriginHost(const std::string& origin);

// The origin without a trailing slash; empty stays empty.
std::string NormalizeOrigin(const std::string& origin);

// True when `origin` is empty (not set) or passes CheckOrigin.
bool IsValidOrigin(const std::string& origin);

}  // namespace mv
