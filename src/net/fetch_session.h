// The connections of one job or one rebuild: the downloads given the same session reuse one
// kept-alive connection per site, with the certificate store, the TLS sessions and the host
// names that came with it, until the session ends. A session is used by one thread at a time.
#pragma once

#include <memory>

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

 private:
  std::unique_ptr<Handles> handles_;
};

}  // namespace mv
