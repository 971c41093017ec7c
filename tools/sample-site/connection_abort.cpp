/*
 * Finds a TCP connection among the process's own open descriptors and shuts it down in both
 * directions. Describe turns a socket address into numeric text and a port. EndMatches applies
 * Describe to the local or the peer end of one descriptor. AbortConnection walks /proc/self/fd
 * until a descriptor matches at both ends.
 */
#include "sample-site/connection_abort.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <memory>

namespace mv::sample {

namespace {

// The address and port of a socket address; false for other families.
bool Describe(const sockaddr_storage& sa, std::string& addr, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (sa.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(sa);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    port = ntohs(in.sin_port);
  } else if (sa.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(sa);
    inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    port = ntohs(in6.sin6_port);
  } else {
    return false;
  }
  addr = text;
  return true;
}

bool EndMatches(int fd, bool peer, const std::string& wantAddr, int wantPort) {
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  // Descriptors that are not sockets fail here, so files, pipes and the directory stream's own
  // descriptor never match.
  const int rc = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len)
                      : getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  std::string addr;
  int port = -1;
  return rc == 0 && Describe(sa, addr, port) && port == wantPort && addr == wantAddr;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

bool AbortConnection(const std::string& localAddr, int localPort, const std::string& remoteAddr,
                     int remotePort) {
  std::unique_ptr<DIR, DirCloser> dir(opendir("/proc/self/fd"));
  if (!dir)
    return false;
  while (const dirent* entry = readdir(dir.get())) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Entries that are not whole decimal numbers, such as "." and "..", are skipped.
    if (end == entry->d_name || *end != '\0')
      continue;
    const int sock = static_cast<int>(fd);
    if (EndMatches(sock, false, localAddr, localPort) &&
        EndMatches(sock, true, remoteAddr, remotePort)) {
      // This uses shutdown, not close, so the descriptor stays open and owned by the HTTP library,
      // which closes it itself, while the peer sees the connection end at once.
      return ::shutdown(sock, SHUT_RDWR) == 0;
    }
  }
  return false;
}

}  // namespace mv::sample
