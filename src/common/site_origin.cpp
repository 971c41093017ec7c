#include "common/site_origin.h"

namespace mv {

std::string NormalizeOrigin(const std::string& origin) {
  std::string o = origin;
  while (!o.empty() && o.back() == '/')
    o.pop_back();
  return o;
}

std::string OriginHost(const std::string& origin) {
  const std::string o = NormalizeOrigin(origin);
  const std::size_t sep = o.find("://");
  if (sep == std::string::npos)
    return {};
  std::string host = o.substr(sep + 3);
  const std::size_t slash = host.find('/');
  if (slash != std::string::npos)
    host.resize(slash);
  return host;
}

bool IsValidOrigin(const std::string& origin) {
  if (origin.empty())
    return true;
  const std::string o = NormalizeOrigin(origin);
  std::string rest;
  if (o.rfind("http://", 0) == 0) {
    rest = o.substr(7);
  } else if (o.rfind("https://", 0) == 0) {
    rest = o.substr(8);
  } else {
    return false;
  }
  if (rest.empty())
    return false;
  for (char c : rest) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\') {
      return false;
    }
  }
  return true;
}

}  // namespace mv
