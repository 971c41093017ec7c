// The command line against sites that speak HTTPS with a certificate of a CA the system does not
// know, as behind a company proxy that re-signs TLS: refused with a message that says what to
// do, and accepted with --ca-file, the CSV then being the one the server predicts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/csv_check.h"
#include "support/run_process.h"
#include "support/sample_site_process.h"
#include "support/test_ca.h"
#include "support/test_files.h"

namespace mv::test {
namespace {

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;

TEST(CliTls, ACompanyCaIsTrustedOnlyWhenGiven) {
  if (!std::filesystem::exists(kSampleSite))
    GTEST_SKIP() << "sample-site is not built";
  const TestCa& ca = TheTestCa();
  ASSERT_TRUE(ca.ok) << "openssl could not make the test certificates";
  SampleSiteProcess server(kSampleSite, kDb, {"--tls-cert", ca.certFile, "--tls-key", ca.keyFile});
  ASSERT_TRUE(server.ok());
  ASSERT_EQ(server.site1Origin().rfind("https://", 0), 0u) << server.site1Origin();
  const std::string got = testing::TempDir() + "mv_tls_" + std::to_string(::getpid()) + ".csv";
  const std::string want = got + ".want";

  for (int site : {1, 2}) {
    SCOPED_TRACE("site " + std::to_string(site));
    const std::vector<std::string> selection = {"--prefecture", "13", "--cities", "千代田区,港区"};
    std::vector<std::string> crawl = {"crawl"};
    const std::vector<std::string> args = CrawlArgs(server, kDb, site, selection, got);
    crawl.insert(crawl.end(), args.begin(), args.end());
    std::vector<std::string> expect = {"expect"};
    expect.insert(expect.end(), args.begin(), args.end());
    expect[4] = want;  // --out of the prediction

    // Without the CA the certificate is refused; the failure line says how to name the CA.
    // Six cities: the job ends early after the fifth page that failed, and its account counts
    // the five pages asked for, not the next one it no longer asks.
    std::vector<std::string> refused = CrawlArgs(
        server, kDb, site,
        {"--prefecture", "13", "--cities", "千代田区,中央区,港区,新宿区,文京区,台東区"}, got);
    refused.insert(refused.begin(), "crawl");
    ProcessResult r = RunProcess(kCli, refused);
    EXPECT_EQ(r.exitCode, 9) << r.err;
    EXPECT_NE(r.err.find(": TLS certificate could not be verified (a proxy that re-signs TLS "
                         "needs its CA: give the CA file with --ca-file FILE"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("(1 attempts)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("pages requested: 5, failed: 5\n"), std::string::npos) << r.err;

    // The refused run wrote no office and left no unfinished job: the next run simply starts.
    crawl.insert(crawl.end(), {"--ca-file", ca.caFile});
    r = RunProcess(kCli, crawl);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(RunProcess(kSampleSite, expect).exitCode, 0);
    const std::string gotBytes = ReadFileBytes(got);
    EXPECT_TRUE(CheckOfficeCsv(gotBytes).ok);
    EXPECT_TRUE(gotBytes == ReadFileBytes(want)) << "the CSV differs from the prediction";
    std::remove(got.c_str());
    std::remove(want.c_str());
  }
}

}  // namespace
}  // namespace mv::test
