// The sites' origins ("scheme://host[:port]") as the user configures them.
#pragma once

#include <string>

namespace mv {

// The host with its port of an origin: "https://a.example:8443" -> "a.example:8443".
// Empty when the origin is empty or has no "scheme://" part.
std::string OriginHost(const std::string& origin);

// The origin without a trailing slash; empty stays empty.
std::string NormalizeOrigin(const std::string& origin);

// True when `origin` is empty or a well-formed http/https origin without path, query or blanks.
bool IsValidOrigin(const std::string& origin);

}  // namespace mv
