// `sample-site serve`: both sites on their own loopback addresses, one request log, the fault
// switches, and a clean end on SIGTERM or SIGINT.
#pragma once

#include <cstdio>
#include <string>

#include "sample-site/fault_plan.h"
#include "sample-site/site2_pages.h"

namespace mv::sample {

struct ListenAddress {
  std::string host;  // an IPv4 loopback literal (127.x.y.z)
  int port = 0;      // 0: any free port
};

struct ServeOptions {
  ListenAddress site1;
  ListenAddress site2;
  std::string db;
  std::string log;  // empty: no request log
  FaultOptions faults;
  Site2NextLink site2Next = Site2NextLink::kText;  // how site 2's result pages link the next one
  // A certificate (PEM, with its chain) and its key: both sites then speak HTTPS. Empty: HTTP.
  std::string tlsCert;
  std::string tlsKey;
};

// Serves until SIGTERM or SIGINT. Prints "site1 http://HOST:PORT" and "site2 http://HOST:PORT"
// (https with a certificate) on `out` once both sites listen. Returns the exit status (0 after a
// signal; 66 when the database, the certificate or its key cannot be read; 69 when an address
// cannot be bound; 73 when the log cannot be created).
int RunServe(const ServeOptions& options, std::FILE* out, std::FILE* err);

}  // namespace mv::sample
