// The origin check on libcurl's URL parser (the POSIX build's transfer library).
#include <curl/curl.h>

#include <memory>

#include "net/site_origin.h"

namespace mv {

namespace {

struct UrlHandleDeleter {
  void operator()(CURLU* h) const { curl_url_cleanup(h); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

struct CurlString {
  char* text = nullptr;
  ~CurlString() { curl_free(text); }
};

// True when the URL has `part` (curl reports a missing part as an error).
bool HasPart(CURLU* url, CURLUPart part, std::string* value = nullptr) {
  CurlString s;
  if (curl_url_get(url, part, &s.text, 0) != CURLUE_OK || !s.text)
    return false;
  if (value)
    *value = s.text;
  return true;
}

}  // namespace

OriginProblem CheckOrigin(const std::string& origin) {
  if (const OriginProblem scheme = CheckOriginScheme(origin); scheme != OriginProblem::kNone)
    return scheme;
  UrlHandle url(curl_url());
  if (!url)
    return OriginProblem::kNotUrl;
  const CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, origin.c_str(), 0);
  switch (rc) {
    case CURLUE_OK:
      break;
    case CURLUE_BAD_PORT_NUMBER:
      return OriginProblem::kPort;
    case CURLUE_NO_HOST:
      return OriginProblem::kNoHost;
    case CURLUE_BAD_LOGIN:
    case CURLUE_BAD_USER:
    case CURLUE_BAD_PASSWORD:
      return OriginProblem::kUserInfo;
    default:
      return OriginProblem::kNotUrl;
  }
  std::string host;
  if (!HasPart(url.get(), CURLUPART_HOST, &host) || host.empty())
    return OriginProblem::kNoHost;
  if (HasPart(url.get(), CURLUPART_USER) || HasPart(url.get(), CURLUPART_PASSWORD) ||
      HasPart(url.get(), CURLUPART_OPTIONS))
    return OriginProblem::kUserInfo;
  std::string port;
  if (HasPart(url.get(), CURLUPART_PORT, &port)) {
    // curl has checked that it is a number of at most 65535; port 0 cannot be connected to.
    if (port.empty() || port.find_first_not_of('0') == std::string::npos)
      return OriginProblem::kPort;
  }
  std::string path;
  if (HasPart(url.get(), CURLUPART_PATH, &path) && !path.empty() && path != "/")
    return OriginProblem::kPath;
  if (HasPart(url.get(), CURLUPART_QUERY))
    return OriginProblem::kQuery;
  if (HasPart(url.get(), CURLUPART_FRAGMENT))
    return OriginProblem::kFragment;
  return OriginProblem::kNone;
}

}  // namespace mv
