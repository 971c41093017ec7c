// The sample directory server as the fault tests use it: every fault switch spoils the answer
// it names, on the requests its period picks, and nothing else.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sample-site/city_catalog.h"
#include "sample-site/site_router.h"
#include "support/run_process.h"
#include "support/sample_site_process.h"
#include "text/sjis_text.h"

namespace mv::sample {
namespace {

using test::ProcessResult;
using test::RunProcess;
using test::SampleSiteProcess;

// Both paths are fixed at build time; each test is skipped when the server binary is absent.
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;
const std::string kDb = MV_AREA_DB;

const std::string kDetail1 = "/search/velkan/agent/131010001";
const std::string kList1 =
    "/search/velkan/agent/area/13/list?limit=100&orderby=addr_sort&m_adr[]=13101";
const std::string kArea1 = "/search/velkan/agent/area/13";
const std::string kDialog1 = "/search/velkan/agent/area/dialog/syz?pref=13";
const std::string kDetail2 = "/agency/131010001/";

// One transfer's outcome: curl's result, the HTTP status (0 when no response came), the bytes
// received even when cut short, and the redirect target.
struct Fetched {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::string redirect;  // the URL a 302 points to
};

// curl's write callback: it appends size*count bytes to the string given by CURLOPT_WRITEDATA and
// returns that count, since any other value makes curl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// One GET; `maxRedirects` > 0 follows that many redirects; `timeoutMs` > 0 ends a transfer that
// takes longer.
Fetched Fetch(const std::string& url, long maxRedirects = 0, long timeoutMs = 0) {
  // No proxy is used, so loopback requests go straight to the server; the timeout defaults to 60
  // s. Redirects are followed only when asked, so otherwise a 302 comes back as it is, with its
  // target in CURLINFO_REDIRECT_URL.
  Fetched f;
  CURL* h = curl_easy_init();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &f.body);
  curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 60000L);
  if (maxRedirects > 0) {
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, maxRedirects);
  }
  f.code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &f.status);
  // The redirect string belongs to the curl handle, so it is copied into the result before
  // curl_easy_cleanup frees it.
  char* redirect = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
    f.redirect = redirect;
  curl_easy_cleanup(h);
  return f;
}

// The page the server sends for a site-1 path when no fault applies.
std::string NormalSite1Page(const std::string& path) {
  // The catalog is loaded once for all calls; rendering through the router directly gives the
  // fault-free page without any request to a server.
  static const CityCatalog catalog = CityCatalog::Load(kDb);
  const SiteRouter router(catalog);
  return router.Render(Site::kSite1, path, {}).body;
}

class FaultSwitches : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSampleSite))
      GTEST_SKIP() << "sample-site is not built";
  }
};

TEST_F(FaultSwitches, EachSwitchSpoilsTheAnswerItNames) {
  const std::string normal = NormalSite1Page(kDetail1);
  // Where the closing tag starts: the one-megabyte case checks that its padding goes just before
  // it.
  const std::size_t end = normal.rfind("</html>");
  ASSERT_NE(end, std::string::npos);
  enum class Body { kAny, kEmpty, kNormal, kHalf, kThird, kGarbage, kOneMegabyte };
  struct Case {
    const char* label;
    std::vector<std::string> switches;
    long maxRedirects;
    long timeoutMs;
    CURLcode code;
    long status;
    Body body;
    const char* redirectSuffix;  // the end of the URL a 302 points to
  };
  // Each case starts a server whose switch has period 1, so the very first request is spoilt. In
  // the stall case the server pauses 4 s after a third of the page while the client gives up at
  // 1.5 s, so only that third arrives.
  const Case cases[] = {
      {"500", {"--fault-500", "1"}, 0, 0, CURLE_OK, 500, Body::kAny, ""},
      {"reset", {"--fault-reset", "1"}, 0, 0, CURLE_GOT_NOTHING, 0, Body::kEmpty, ""},
      {"cut", {"--fault-cut", "1"}, 0, 0, CURLE_PARTIAL_FILE, 200, Body::kHalf, ""},
      {"stall",
       {"--fault-stall", "1", "--stall-seconds", "4"},
       0,
       1500,
       CURLE_OPERATION_TIMEDOUT,
       200,
       Body::kThird,
       ""},
      {"garbage", {"--fault-garbage", "1"}, 0, 0, CURLE_OK, 200, Body::kGarbage, ""},
      {"big", {"--fault-big", "1", "--big-mb", "1"}, 0, 0, CURLE_OK, 200, Body::kOneMegabyte, ""},
      {"redirect", {"--fault-redirect", "1"}, 0, 0, CURLE_OK, 302, Body::kAny, kDetail1.c_str()},
      {"redirect followed", {"--fault-redirect", "1"}, 5, 0, CURLE_OK, 200, Body::kNormal, ""},
      {"redirect loop",
       {"--fault-redirect-loop", "1"},
       5,
       0,
       CURLE_TOO_MANY_REDIRECTS,
       302,
       Body::kAny,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh server per case, so request counting starts again from 1.
    SampleSiteProcess server(kSampleSite, kDb, c.switches);
    ASSERT_TRUE(server.ok());
    const Fetched f = Fetch(server.site1Origin() + kDetail1, c.maxRedirects, c.timeoutMs);
    EXPECT_EQ(f.code, c.code) << curl_easy_strerror(f.code);
    EXPECT_EQ(f.status, c.status);
    switch (c.body) {
      case Body::kAny:
        break;
      case Body::kEmpty:
        EXPECT_TRUE(f.body.empty());
        break;
      case Body::kNormal:
        EXPECT_TRUE(f.body == normal);
        break;
      case Body::kHalf:
        // Exactly the first half by integer division; a 1001-byte page would give 500 bytes.
        EXPECT_TRUE(f.body == normal.substr(0, normal.size() / 2)) << f.body.size();
        break;
      case Body::kThird:
        EXPECT_TRUE(f.body == normal.substr(0, normal.size() / 3)) << f.body.size();
        break;
      case Body::kGarbage:
        EXPECT_NE(f.body.find('\0'), std::string::npos);
        // An empty conversion is taken as the sign that the body is not valid UTF-8.
        EXPECT_TRUE(Utf8ToSjis(f.body).empty()) << "the body is valid UTF-8";
        break;
      case Body::kOneMegabyte:
        EXPECT_EQ(f.body.size(), 1024u * 1024u);
        // The padded page is exactly 1 MiB: the page up to "</html>" unchanged, the page's end
        // from "</html>" at the very end, and an HTML comment filling the gap after the cut point.
        EXPECT_TRUE(f.body.compare(0, end, normal, 0, end) == 0);
        EXPECT_TRUE(f.body.compare(f.body.size() - (normal.size() - end), std::string::npos, normal,
                                   end) == 0);
        EXPECT_NE(f.body.find("<!--\n", end), std::string::npos);
        break;
    }
    // A spoilt request redirects to the same path with "?r=1" added.
    if (*c.redirectSuffix) {
      EXPECT_EQ(f.redirect, server.site1Origin() + c.redirectSuffix + "?r=1");
    }
    // With the loop switch, a second plain fetch still gets a 302 that points back at itself, with
    // no "?r=1".
    if (std::string(c.label) == "redirect loop") {
      // The looping URL keeps looping, whatever the request's number.
      const Fetched again = Fetch(server.site1Origin() + kDetail1);
      EXPECT_EQ(again.status, 302);
      EXPECT_EQ(again.redirect, server.site1Origin() + kDetail1);
    }
  }
}

TEST_F(FaultSwitches, PeriodsCountEveryRequestOfTheSiteAndSpareOtherPages) {
  // The process id in the name keeps concurrent runs from sharing one log.
  const std::string log = testing::TempDir() + "mv_sample_log_" + std::to_string(::getpid());
  // Periods 3 and 5 are counted per site: site 1's 6th and 9th requests get 500, its 4th a
  // redirect, its 12th is picked by both and gets 500, and the 3rd, 8th and 11th are spared
  // because they are not list or detail pages.
  SampleSiteProcess server(kSampleSite, kDb,
                           {"--fault-500", "3", "--fault-redirect", "4", "--log", log});
  ASSERT_TRUE(server.ok());
  struct Step {
    int site;
    std::string path;
    long status;
    const char* logged;  // the request's log line after "siteN GET path "
  };
  // Site 1 and site 2 count apart; area pages, dialogs and unknown paths are counted but
  // never spoilt; the 500 switch wins over the redirect switch when both pick a request.
  const Step steps[] = {
      {1, kDetail1, 200, "200"},            // site 1 n=1
      {2, kDetail2, 200, "200"},            // site 2 n=1
      {1, kList1, 200, "200"},              // n=2
      {1, kArea1, 200, "200"},              // n=3: not a list or detail page
      {1, kDetail1, 302, "302 redirect"},   // n=4
      {2, kDetail2, 200, "200"},            // site 2 n=2
      {1, kDetail1 + "?r=1", 200, "200"},   // n=5: the redirect's target
      {1, kList1, 500, "500 error-500"},    // n=6
      {1, kDialog1, 200, "200"},            // n=7
      {1, "/no/such/page", 404, "404"},     // n=8: a redirect period, but no page to spoil
      {2, kDetail2, 500, "500 error-500"},  // site 2 n=3
      {1, kDetail1, 500, "500 error-500"},  // n=9
      {1, "/search/velkan/agent/131010001/", 200, "200"},  // n=10
      {1, kArea1, 200, "200"},                             // n=11
      {1, kDetail1, 500, "500 error-500"},                 // n=12: picked by both switches
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const Step& s = steps[i];
    const std::string& origin = s.site == 1 ? server.site1Origin() : server.site2Origin();
    EXPECT_EQ(Fetch(origin + s.path).status, s.status);
  }
  EXPECT_EQ(server.Stop(), 0) << "SIGTERM ends the server cleanly";

  // The log must hold one line per step, in order; the file is removed before the asserts, so a
  // failure leaves nothing behind.
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  std::remove(log.c_str());
  ASSERT_EQ(lines.size(), std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    EXPECT_EQ(lines[i], "site" + std::to_string(s.site) + " GET " + s.path + " " + s.logged);
  }
}

// Every case names at least one non-loopback address or lacks a port; serve must exit with 64,
// explain on stderr and announce nothing on stdout.
TEST_F(FaultSwitches, ServeRefusesAddressesOtherThanLoopback) {
  const std::vector<std::vector<std::string>> cases = {
      {"--site1", "0.0.0.0:0", "--site2", "127.0.0.2:0"},
      {"--site1", "127.0.0.1:0", "--site2", "192.168.1.10:0"},
      {"--site1", "example.com:80", "--site2", "127.0.0.2:0"},
      {"--site1", "[::]:0", "--site2", "127.0.0.2:0"},
      {"--site1", "127.0.0.1", "--site2", "127.0.0.2:0"},  // no port
  };
  for (const auto& addresses : cases) {
    std::vector<std::string> args = {"serve", "--db", kDb};
    args.insert(args.end(), addresses.begin(), addresses.end());
    const ProcessResult r = RunProcess(kSampleSite, args);
    EXPECT_EQ(r.exitCode, 64) << addresses[1] << " " << addresses[3];
    EXPECT_FALSE(r.err.empty());
    EXPECT_TRUE(r.out.empty()) << "nothing may be announced as listening";
  }
}

}  // namespace
}  // namespace mv::sample
