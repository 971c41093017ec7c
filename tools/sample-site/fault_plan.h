// The fault switches of the sample directory server: which request gets which fault.
//
// Each switch names a period N: the request whose per-site sequence number n (counted from 1
// over every request of that site) is a multiple of N gets the fault, if it asks for a list or
// detail page. The decision depends on nothing else, so it is the same in every run that sends
// the same requests.
#pragma once

#include <cstdint>
#include <string>

namespace mv::sample {

enum class Fault {
  kNone,
  kRedirectLoop,  // 302 to the same URL, for this URL from then on
  kReset,         // the connection is closed without an answer
  kCut,           // the full Content-Length is declared, half the body sent, then closed
  kStall,         // headers and part of the body, a pause, then the rest
  kGarbage,       // 200 with random bytes (NULs, invalid UTF-8)
  kError500,      // 500 with a small error page
  kBig,           // the normal page padded with a long comment to the given size
  kRedirect,      // 302 to the same URL with "r=1" added, which is then served normally
};

struct FaultOptions {
  int error500 = 0;  // periods; 0 = switch off
  int reset = 0;
  int cut = 0;
  int stall = 0;
  double stallSeconds = 5.0;
  int garbage = 0;
  int big = 0;
  int bigMb = 8;
  int redirect = 0;
  int redirectLoop = 0;

  bool Any() const;
};

// The fault for request number `n` of a site. `faultable` is false for pages other than lists
// and detail pages; `redirected` is true for a request that carries the "r=1" of an earlier
// redirect (it gets no second redirect). When several switches match, the first of the order
// of `Fault` wins.
Fault ChooseFault(const FaultOptions& options, std::uint64_t n, bool faultable, bool redirected);

// The name of a fault as the request log writes it ("reset", "cut", ...); "" for kNone.
const char* FaultName(Fault fault);

// The body of a garbage answer for request `n`: 4 to 12 KB of bytes from a generator seeded
// by n, with NULs and bytes that are no valid UTF-8.
std::string GarbageBody(std::uint64_t n);

// The target of a redirect of `target` (path with its query): "r=1" added as the first or a
// further query parameter.
std::string RedirectTarget(const std::string& target);

}  // namespace mv::sample
