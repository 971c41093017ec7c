#include "net/request_headers.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>

#include "net/download_page.h"

namespace mv {

const char* const kUserAgents[5] = {
    "Mozilla/5.0 (Windows NT 6.2; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/52.0.2743.116 Safari/537.36 Edge/15.15063",
    "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/52.0.2743.116 Safari/537.36 Edge/15.15063",
    "Mozilla/5.0 (Windows NT 6.3; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/51.0.2704.79 Safari/537.36 Edge/14.14393",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/64.0.3282.140 Safari/537.36 Edge/17.17134",
    "Mozilla/5.0 (Windows NT 5.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/58.0.3029.110 Safari/537.36 Edge/16.16299",
};

namespace {

// The agent generator: one state for the whole process, 0 at start, never reseeded.
std::atomic<std::uint32_t> gAgentState{0};

}  // namespace

int NextUserAgentIndex() {
  std::uint32_t s = gAgentState.load(std::memory_order_relaxed);
  std::uint32_t next;
  do {
    next = s * 134775813u + 1u;  // unsigned arithmetic wraps modulo 2^32
  } while (!gAgentState.compare_exchange_weak(s, next, std::memory_order_relaxed));
  return static_cast<int>((5ull * next) >> 32);
}

void ResetUserAgentGeneratorForTest() {
  gAgentState.store(0);
}

std::string Site1Domain(const std::string& site1Host) {
  std::string host = site1Host;
  if (!host.empty() && host.front() == '[') {  // "[v6 address]:port"
    const std::size_t close = host.find(']');
    host = host.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    return host;
  }
  const std::size_t colon = host.find(':');
  if (colon != std::string::npos)
    host.resize(colon);
  const std::size_t dot = host.find('.');
  return dot == std::string::npos ? host : host.substr(dot + 1);
}

std::vector<std::string> RequestHeaderLines(const std::string& url, const std::string& site1Host) {
  std::vector<std::string> lines = {
      "Accept: text/html, application/xhtml+xml, image/jxr, */*",
      "Accept-Language: ja-JP",
      "Accept-Encoding: identity",
      "Connection: Keep-Alive",
  };
  const std::string domain = Site1Domain(site1Host);
  if (!domain.empty() && url.find(domain) != std::string::npos)
    lines.push_back("Referer:https://" + site1Host + "/search/");
  return lines;
}

int RetryAfterSeconds(std::string_view line) {
  constexpr std::string_view kName = "retry-after:";
  if (line.size() <= kName.size())
    return -1;
  for (std::size_t i = 0; i < kName.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i])
      return -1;
  }
  std::size_t i = kName.size();
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
    ++i;
  long seconds = 0;
  std::size_t digits = 0;
  for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i, ++digits) {
    if (seconds < 1000000)
      seconds = seconds * 10 + (line[i] - '0');
  }
  while (i < line.size() &&
         (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n'))
    ++i;
  return digits > 0 && i == line.size() ? static_cast<int>(std::min(seconds, 1000000L)) : -1;
}

}  // namespace mv
