// The origin check on WinINet's URL parser (InternetCrackUrl), with the same answers as the
// POSIX build's: the parts WinINet does not tell apart (an explicit port, a "?" or "#") are read
// from the text itself.
#include <windows.h>
// After windows.h, which it needs.
#include <wininet.h>

#include <algorithm>
#include <string>

#include "net/site_origin.h"

namespace mv {

OriginProblem CheckOrigin(const std::string& origin) {
  if (const OriginProblem scheme = CheckOriginScheme(origin); scheme != OriginProblem::kNone)
    return scheme;
  for (char c : origin) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == '\\')
      return OriginProblem::kNotUrl;
  }
  // The authority: from "://" to the first "/", "?" or "#".
  const std::size_t start = origin.find("://") + 3;
  const std::size_t end = origin.find_first_of("/?#", start);
  const std::string authority = origin.substr(start, end == std::string::npos ? end : end - start);
  if (authority.find('@') != std::string::npos)
    return OriginProblem::kUserInfo;
  if (!authority.empty() && authority[0] == '[' && authority.find(']') == std::string::npos)
    return OriginProblem::kNotUrl;  // an unclosed IPv6 address
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = 1;
  parts.dwUrlPathLength = 1;
  parts.dwExtraInfoLength = 1;
  if (!InternetCrackUrlA(origin.c_str(), static_cast<DWORD>(origin.size()), 0, &parts))
    return OriginProblem::kNotUrl;
  if (parts.dwHostNameLength == 0 || authority.empty() || authority[0] == ':')
    return OriginProblem::kNoHost;
  // An explicit port: digits only, 1 to 65535 (after "]" for an IPv6 address).
  const std::size_t bracket = authority.rfind(']');
  const std::size_t colon = authority.find(':', bracket == std::string::npos ? 0 : bracket);
  if (colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
      return OriginProblem::kPort;
    const long n = std::stol(port);
    if (n < 1 || n > 65535)
      return OriginProblem::kPort;
  }
  if (end == std::string::npos)
    return OriginProblem::kNone;
  const std::size_t query = origin.find('?', end);
  const std::size_t fragment = origin.find('#', end);
  const std::size_t pathEnd = std::min(query, fragment);
  const std::string path =
      origin.substr(end, pathEnd == std::string::npos ? pathEnd : pathEnd - end);
  if (!path.empty() && path != "/")
    return OriginProblem::kPath;
  if (query != std::string::npos && query < fragment)
    return OriginProblem::kQuery;
  if (fragment != std::string::npos)
    return OriginProblem::kFragment;
  return OriginProblem::kNone;
}

}  // namespace mv
