/*
 * Decides which fault the sample server injects for each request number, names faults for the
 * request log, and builds the bodies and targets of garbage and redirect answers. Each result
 * depends only on the arguments, so runs that send the same requests see the same faults.
 */
#include "sample-site/fault_plan.h"

#include "sample-site/office_generator.h"

namespace mv::sample {

namespace {

// A switch fires when its period is positive and divides n, so a period of 0 or less never fires
// and never divides by zero. With period 3, requests 3, 6 and 9 are hit.
bool Hits(int period, std::uint64_t n) {
  return period > 0 && n % static_cast<std::uint64_t>(period) == 0;
}

}  // namespace

// Only the period switches count; stallSeconds and bigMb are sizes, not switches.
bool FaultOptions::Any() const {
  return error500 > 0 || reset > 0 || cut > 0 || stall > 0 || garbage > 0 || big > 0 ||
         redirect > 0 || redirectLoop > 0;
}

// The checks run in the order of the Fault enum, so the earliest matching kind wins: with reset=2
// and cut=3, request 6 gets a reset. A redirected request can still get every fault except
// kRedirect.
Fault ChooseFault(const FaultOptions& o, std::uint64_t n, bool faultable, bool redirected) {
  if (!faultable)
    return Fault::kNone;
  if (Hits(o.redirectLoop, n))
    return Fault::kRedirectLoop;
  if (Hits(o.reset, n))
    return Fault::kReset;
  if (Hits(o.cut, n))
    return Fault::kCut;
  if (Hits(o.stall, n))
    return Fault::kStall;
  if (Hits(o.garbage, n))
    return Fault::kGarbage;
  if (Hits(o.error500, n))
    return Fault::kError500;
  if (Hits(o.big, n))
    return Fault::kBig;
  if (!redirected && Hits(o.redirect, n))
    return Fault::kRedirect;
  return Fault::kNone;
}

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kNone:
      return "";
    case Fault::kRedirectLoop:
      return "redirect-loop";
    case Fault::kReset:
      return "reset";
    case Fault::kCut:
      return "cut";
    case Fault::kStall:
      return "stall";
    case Fault::kGarbage:
      return "garbage";
    case Fault::kError500:
      return "error-500";
    case Fault::kBig:
      return "big";
    case Fault::kRedirect:
      return "redirect";
  }
  return "";
}

// Size is 4096 + Below(8193), so 4096 to 12288 bytes; each byte is NUL, newline or '>' with 5%
// each, otherwise any byte value.
std::string GarbageBody(std::uint64_t n) {
  Rng rng(n * 0x9E3779B97F4A7C15ull + 12345);
  const int size = 4096 + rng.Below(8193);
  std::string body;
  body.reserve(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    const int roll = rng.Below(100);
    if (roll < 5) {
      body += '\0';
    } else if (roll < 10) {
      body += '\n';
    } else if (roll < 15) {
      body += '>';
    } else {
      body += static_cast<char>(rng.Below(256));
    }
  }
  // At least one NUL and one lone continuation byte wherever the dice fell.
  body[0] = static_cast<char>(0xBF);
  // The size is at least 4096, so size/2 is never 0 and this NUL never overwrites the 0xBF at the
  // start.
  body[body.size() / 2] = '\0';
  return body;
}

// '?' starts a query when there is none yet, '&' extends one: "/list?city=1" becomes
// "/list?city=1&r=1".
std::string RedirectTarget(const std::string& target) {
  return target + (target.find('?') == std::string::npos ? "?r=1" : "&r=1");
}

}  // namespace mv::sample
