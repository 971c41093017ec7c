#include "net/site_origin.h"

namespace mv {

std::string OriginProblemText(OriginProblem problem) {
  switch (problem) {
    case OriginProblem::kNone:
      return {};
    case OriginProblem::kEmpty:
      return "no origin given";
    case OriginProblem::kNotUrl:
      return "it is not a URL";
    case OriginProblem::kScheme:
      return "the scheme must be http or https";
    case OriginProblem::kNoHost:
      return "the host is missing";
    case OriginProblem::kUserInfo:
      return "a user name or password is not allowed";
    case OriginProblem::kPort:
      return "the port must be a number from 1 to 65535";
    case OriginProblem::kPath:
      return "a path is not allowed";
    case OriginProblem::kQuery:
      return "a query (?...) is not allowed";
    case OriginProblem::kFragment:
      return "a fragment (#...) is not allowed";
  }
  return {};
}

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
    if (i >= text.size())
      return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

}  // namespace

OriginProblem CheckOriginScheme(const std::string& origin) {
  if (origin.empty())
    return OriginProblem::kEmpty;
  if (StartsWithNoCase(origin, "http://") || StartsWithNoCase(origin, "https://")) {
    // "http:///host" (a slash too many) has an empty authority; URL parsers differ on what they
    // make of the rest, an origin has no host there.
    const std::size_t authority = origin.find("://") + 3;
    if (authority >= origin.size() || origin[authority] == '/')
      return OriginProblem::kNoHost;
    return OriginProblem::kNone;
  }
  const std::size_t sep = origin.find("://");
  if (sep == std::string::npos || sep == 0)
    return OriginProblem::kNotUrl;
  for (std::size_t i = 0; i < sep; ++i) {
    if (!IsSchemeChar(origin[i]))
      return OriginProblem::kNotUrl;
  }
  return OriginProblem::kScheme;
}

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
  return origin.empty() || CheckOrigin(origin) == OriginProblem::kNone;
}

}  // namespace mv
