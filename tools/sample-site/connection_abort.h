// Ending, from inside a request handler, the connection a request came on, without an answer.
#pragma once

#include <string>

namespace mv::sample {

// Shuts down both directions of the process's TCP socket whose local end is
// localAddr:localPort and whose peer is remoteAddr:remotePort (IPv4 or IPv6 literals, as the
// HTTP library reports them). The client sees the connection end with nothing received.
// Returns false when no such socket is open.
//
// The HTTP library hands handlers no socket, so the connection's descriptor is found among the
// process's open descriptors by its two addresses; the handler's own connection stays open while
// it runs, so the match cannot be a reused descriptor.
bool AbortConnection(const std::string& localAddr, int localPort, const std::string& remoteAddr,
                     int remotePort);

}  // namespace mv::sample
