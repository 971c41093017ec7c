// A throw-away certificate authority and a certificate it signed for 127.0.0.1 and 127.0.0.2 (the
// sample sites' addresses), made once per test program with the openssl tool, for servers that
// speak HTTPS.
#pragma once

#include <string>

namespace mv::test {

struct TestCa {
  std::string caFile;    // the CA's certificate (PEM)
  std::string certFile;  // the server's certificate (PEM)
  std::string keyFile;   // its key (PEM)
  bool ok = false;       // false when openssl could not make them
};

const TestCa& TheTestCa();

}  // namespace mv::test
