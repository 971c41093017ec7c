/*
 * Makes the test CA once per process, on the first call to TheTestCa, by running a shell chain of
 * openssl steps in a folder under the temporary directory named by the process id.
 */
#include "support/test_ca.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace mv::test {

namespace {

TestCa Make() {
  TestCa ca;
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("mv_test_ca_" + std::to_string(::getpid())))
          .string();
  std::filesystem::create_directories(dir);
  ca.caFile = dir + "/ca.pem";
  ca.certFile = dir + "/server.pem";
  ca.keyFile = dir + "/server.key";
  // P-256 keys without a passphrase, so the server can load its key file directly.
  const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  // Steps joined by && stop at the first failure. The server certificate names both loopback
  // addresses as IP subject alternative names.
  const std::string commands =
      "cd '" + dir + "' && openssl req -x509" + key +
      " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Test office CA'"
      " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign"
      " && openssl req" +
      key +
      " -keyout server.key -out server.csr -subj '/CN=127.0.0.1'"
      " && printf 'subjectAltName=IP:127.0.0.1,IP:127.0.0.2\\n' > san.ext"
      " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2"
      " -extfile san.ext -out server.pem";
  // Output is hidden, and ok is true only when the whole chain exits 0.
  ca.ok = std::system(("(" + commands + ") >/dev/null 2>&1").c_str()) == 0;
  return ca;
}

}  // namespace

const TestCa& TheTestCa() {
  // A function-local static is built once, on first use, even across threads.
  static const TestCa ca = Make();
  return ca;
}

}  // namespace mv::test
