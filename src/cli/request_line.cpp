#include "cli/request_line.h"

#include "cli/text_width.h"

namespace mv::cli {

namespace {

// The part of an absolute URL after its origin; "/" when there is none.
std::string PathOf(const std::string& url) {
  const std::size_t scheme = url.find("://");
  const std::size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return path == std::string::npos ? "/" : url.substr(path);
}

}  // namespace

std::string RequestLine(const std::string& url, const FetchResult& attempt) {
  const std::string status =
      attempt.httpStatus > 0 ? std::to_string(attempt.httpStatus) : attempt.cause;
  return PrintableText(PathOf(url) + " " + (status.empty() ? "-" : status) + " " +
                       std::to_string(attempt.bytes) + " bytes " +
                       std::to_string(attempt.milliseconds) + " ms");
}

}  // namespace mv::cli
