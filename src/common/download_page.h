// Fetching one URL into a local file with the fixed request headers of the directory sites.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace mv {

// The five user agents, in the order the generator indexes them (0..4).
extern const char* const kUserAgents[5];

// Advances the process-wide agent generator (state starts at 0, never reseeded) and returns the
// 0-based index of the agent to send: s = s * 134775813 + 1 (mod 2^32), index = 5 * s / 2^32.
int NextUserAgentIndex();

// Restarts the generator at 0, as at program start. For tests only.
void ResetUserAgentGeneratorForTest();

// The site-1 domain that marks a URL as a site-1 URL: the host name of `site1Host` without its
// port and without its leading label ("www.host.example:8443" -> "host.example"); the whole name
// when it has no dot; empty when `site1Host` is empty.
std::string Site1Domain(const std::string& site1Host);

struct FetchSettings {
  // Host of site 1 with its port, if any ("host.example", "127.0.0.1:8081"). The Referer line
  // is sent when the URL contains the site-1 domain: this host's name without its leading label
  // (the whole name when it has no dot). Empty: no URL gets a Referer.
  std::string site1Host;
  // Set from another thread to abort a transfer in progress; may be null.
  const std::atomic<bool>* cancel = nullptr;
  // A connection that is not established in this time fails.
  long connectTimeoutMs = 15000;
  // A transfer that receives nothing for this long fails.
  long stallTimeoutMs = 30000;
};

// Performs one GET of `url` (absolute http:// or https:// URL, passed unchanged) and stores the
// body byte for byte in `targetPath`. The target is created (truncated) only once the response
// has started; when the URL cannot be opened it is left exactly as it was. An HTTP error status
// still stores its body. Returns true when a response was received and its body stored in full;
// false otherwise (nothing is reported to the user).
bool DownloadPage(const std::string& url, const std::string& targetPath,
                  const FetchSettings& settings = {});

}  // namespace mv
