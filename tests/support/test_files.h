// Small helpers every test group needs: a file's bytes, and a loopback port nobody listens on.
#pragma once

#include <string>

namespace mv::test {

// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// A port on 127.0.0.1 that nothing listens on (bound once to find a free one, then let go).
int ClosedLoopbackPort();

}  // namespace mv::test
