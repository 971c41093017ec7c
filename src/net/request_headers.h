// The request header block every page download sends, whatever carries it (libcurl or WinINet).
// The agent table, its generator and the site-1 domain are declared in download_page.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The header lines for a request of `url`, without line ends: Accept, Accept-Language,
// Accept-Encoding and Connection, then "Referer:https://<site1Host>/search/" when the URL
// contains the site-1 domain of `site1Host` (see Site1Domain).
std::vector<std::string> RequestHeaderLines(const std::string& url, const std::string& site1Host);

// The seconds of a response's "Retry-After: N" header line (name without regard to case); -1 for
// any other line or an HTTP date.
int RetryAfterSeconds(std::string_view line);

}  // namespace mv
