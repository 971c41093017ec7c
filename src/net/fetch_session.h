// The connections of one job or one rebuild: the downloads given the same session reuse one
// kept-alive connection per site, with the certificate store, the TLS sessions and the host
// names that came with it, until the session ends. A session is used by one thread at a time.
#pragma once

#include <memory>
#include <set>
#include <string>

namespace mv {

class FetchSession {
 public:
  FetchSession();
  ~FetchSession();
  FetchSession(const FetchSession&) = delete;
  FetchSession& operator=(const FetchSession&) = delete;

  // The transfer library's handles, defined beside DownloadPage.
  struct Handles;
  Handles& handles() { return *handles_; }

  // The host names (as UrlHostName gives them) that resolved at least once in this session:
  // a name that never did is taken for mistyped, one that did for passing trouble.
  bool HasResolved(const std::string& host) const { return resolvedHosts_.count(host) > 0; }
  void NoteResolved(const std::string& host) { resolvedHosts_.insert(host); }

 private:
  std::unique_ptr<Handles> handles_;
  std::set<std::string> resolvedHosts_;
};

}  // namespace mv
