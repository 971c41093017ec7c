// The line -v prints for each request.
#pragma once

#include <string>

#include "net/download_page.h"

namespace mv::cli {

// "/agency/kanagawa/area/14106/ 200 15432 bytes 12 ms": the URL's path (and query), the HTTP
// status (the cause in words when no answer came), the bytes received and the time taken.
std::string RequestLine(const std::string& url, const FetchResult& attempt);

}  // namespace mv::cli
