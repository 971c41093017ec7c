// Fetching with retries: which failures are tried again, how long it waits, what a request that
// failed is called, and what is left in the page file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "net/fetch_cause_ja.h"
#include "net/fetch_retry.h"
#include "net/fetch_session.h"
#include "support/raw_http_listener.h"
#include "support/test_files.h"

namespace mv {
namespace {

using std::chrono::milliseconds;

FetchResult Failure(FetchFailure kind, long status = 0, int retryAfter = -1) {
  FetchResult r;
  r.kind = kind;
  r.httpStatus = status;
  // The stored flag is set only for an HTTP status failure, because such an answer still has a
  // body that a real download writes to the page file; a retryAfter of -1 is the default and means
  // the server gave no Retry-After.
  r.stored = kind == FetchFailure::kHttpStatus;
  r.retryAfterSeconds = retryAfter;
  return r;
}

// A successful attempt: a stored page with status 200 and kind kNone, which the retry tests treat
// as the answer that ends retrying.
FetchResult Page() {
  FetchResult r;
  r.kind = FetchFailure::kNone;
  r.stored = true;
  r.httpStatus = 200;
  return r;
}

// Pairs each attempt with whether IsPassingFailure must call it passing. Among HTTP statuses, 408,
// 429, 500 and 502 to 504 are passing, while 501, 403 and 404 are final. Proxy connection troubles
// pass but a proxy's 407 does not, and a page is no failure at all.
TEST(RetryPolicy, PassingCausesAreTriedAgainOthersAreFinal) {
  struct Case {
    FetchResult attempt;
    bool passing;
  };
  const Case cases[] = {
      {Failure(FetchFailure::kConnectionRefused), true},
      {Failure(FetchFailure::kConnectionReset), true},
      {Failure(FetchFailure::kNoConnection), true},
      {Failure(FetchFailure::kNameNotResolved), true},
      {Failure(FetchFailure::kConnectTimeout), true},
      {Failure(FetchFailure::kStallTimeout), true},
      {Failure(FetchFailure::kBodyCutShort), true},
      {Failure(FetchFailure::kHttpStatus, 408), true},
      {Failure(FetchFailure::kHttpStatus, 429), true},
      {Failure(FetchFailure::kHttpStatus, 500), true},
      {Failure(FetchFailure::kHttpStatus, 502), true},
      {Failure(FetchFailure::kHttpStatus, 503), true},
      {Failure(FetchFailure::kHttpStatus, 504), true},
      {Failure(FetchFailure::kHttpStatus, 404), false},
      {Failure(FetchFailure::kHttpStatus, 403), false},
      {Failure(FetchFailure::kHttpStatus, 501), false},
      {Failure(FetchFailure::kTlsCertificate), false},
      {Failure(FetchFailure::kTls), false},
      {Failure(FetchFailure::kCancelled), false},
      {Failure(FetchFailure::kLocalFile), false},
      {Failure(FetchFailure::kOther), false},
      {Failure(FetchFailure::kProxyRefused), true},
      {Failure(FetchFailure::kProxyUnreachable), true},
      {Failure(FetchFailure::kProxyNotResolved), true},
      {Failure(FetchFailure::kProxyAuth), false},
      {Page(), false},
  };
  for (const Case& c : cases) {
    // The kind is printed as its number together with the status, so a failing row of the table
    // can be found.
    EXPECT_EQ(IsPassingFailure(c.attempt), c.passing)
        << static_cast<int>(c.attempt.kind) << " " << c.attempt.httpStatus;
  }
}

TEST(RetryPolicy, WaitsDoubleWithThePaceAndRetryAfterIsCappedAndUnscaled) {
  struct Case {
    FetchResult failed;
    int nextAttempt;
    double pace;
    long long wantMs;
  };
  const FetchResult refused = Failure(FetchFailure::kConnectionRefused);
  const Case cases[] = {
      {refused, 2, 1.0, 2000},
      {refused, 3, 1.0, 4000},
      {refused, 4, 1.0, 8000},
      {refused, 3, 0.5, 2000},
      {refused, 4, 0.0, 0},
      {Failure(FetchFailure::kHttpStatus, 503, 7), 2, 0.0, 7000},   // not scaled by the pace
      {Failure(FetchFailure::kHttpStatus, 429, 3), 3, 10.0, 3000},  // nor by a large one
      {Failure(FetchFailure::kHttpStatus, 503, 900), 2, 1.0, 120000},
      {Failure(FetchFailure::kHttpStatus, 503, 0), 2, 1.0, 0},
      {Failure(FetchFailure::kHttpStatus, 500, 7), 2, 1.0, 2000},  // only on 429 and 503
      {Failure(FetchFailure::kHttpStatus, 503), 2, 1.0, 2000},     // none given
  };
  for (const Case& c : cases) {
    // The expected values are milliseconds, so count() is compared directly.
    EXPECT_EQ(RetryWait(c.failed, c.nextAttempt, c.pace).count(), c.wantMs)
        << "status " << c.failed.httpStatus << " attempt " << c.nextAttempt << " pace " << c.pace;
  }
}

// A download that answers from a script, one entry per request, and writes what a real one would.
struct ScriptedDownload {
  // Entries are used front first, one per call; once the script is empty, every further call
  // answers with a page.
  std::deque<FetchResult> script;
  // The number of the call goes into the written body, so "page 3" proves the file came from the
  // third call.
  int calls = 0;

  SingleDownload Fn() {
    // The lambda captures this, so the ScriptedDownload must outlive every call made through the
    // returned function.
    return [this](const std::string&, const std::string& target, const FetchSettings&) {
      ++calls;
      FetchResult r = script.empty() ? Page() : script.front();
      if (!script.empty())
        script.pop_front();
      // The file is written only for stored results, as a real download would do, and it is
      // truncated so earlier content is replaced.
      if (r.stored)
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "page " << calls;
      return r;
    };
  }
};

class FetchWithRetriesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and separate tests from sharing a file.
    // Removing it first means a leftover file cannot satisfy a "no file" check.
    target_ = testing::TempDir() + "mv_retry_" + std::to_string(::getpid()) + "_" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + ".dat";
    std::remove(target_.c_str());
  }
  void TearDown() override { std::remove(target_.c_str()); }

  std::string target_;
};

TEST_F(FetchWithRetriesTest, EachPassingCauseFailingTwiceThenAnsweringGivesThePage) {
  const FetchResult causes[] = {
      Failure(FetchFailure::kConnectionRefused), Failure(FetchFailure::kConnectionReset),
      Failure(FetchFailure::kProxyRefused),      Failure(FetchFailure::kStallTimeout),
      Failure(FetchFailure::kBodyCutShort),      Failure(FetchFailure::kHttpStatus, 503),
  };
  for (const FetchResult& cause : causes) {
    // A fresh script for each cause restarts calls at 1, so the file of the third call always
    // reads "page 3".
    ScriptedDownload d{{cause, cause, Page()}};
    std::vector<int> seen;
    const PageFetch f = FetchPageWithRetries(
        "http://x/", target_, {}, 0.0,
        [&](const std::string&, const FetchResult&, int n) { seen.push_back(n); }, d.Fn());
    EXPECT_TRUE(f.Arrived()) << static_cast<int>(cause.kind);
    EXPECT_EQ(f.attempts, 3);
    EXPECT_EQ(f.Retries(), 2);
    // The observer is called for every attempt, the successful third one included.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(test::ReadFileBytes(target_), "page 3");
  }
}

// A host name that never resolved in the session is taken for mistyped and fails at once; one
// that resolved before (a page of it arrived) is retried as any passing trouble. A session is
// one job or one update: a new one knows no name.
TEST_F(FetchWithRetriesTest, ANameThatNeverResolvedFailsAtOnceOneThatDidIsRetried) {
  FetchSession session;
  FetchSettings settings;
  settings.session = &session;
  const FetchResult notFound = Failure(FetchFailure::kNameNotResolved);

  ScriptedDownload mistyped{{notFound, Page()}};
  // Only one call is made even though the script's next entry is a page: a name that has not
  // resolved in this session fails at once.
  PageFetch f =
      FetchPageWithRetries("http://offices.example/a", target_, settings, 0.0, {}, mistyped.Fn());
  EXPECT_EQ(mistyped.calls, 1);
  EXPECT_TRUE(f.failed);
  EXPECT_EQ(f.last.kind, FetchFailure::kNameNotResolved);

  ScriptedDownload first{{Page()}};
  EXPECT_TRUE(
      FetchPageWithRetries("http://offices.example/b", target_, settings, 0.0, {}, first.Fn())
          .Arrived());
  ScriptedDownload later{{notFound, notFound, Page()}};
  // This is the same host as the one that arrived, given in capitals and with the default port
  // written out. It is retried, so the session matches hosts regardless of case and of an explicit
  // :80.
  f = FetchPageWithRetries("http://OFFICES.example:80/c", target_, settings, 0.0, {}, later.Fn());
  EXPECT_EQ(later.calls, 3);
  EXPECT_TRUE(f.Arrived());

  // Another host, and the same host in a new session, have not resolved yet.
  ScriptedDownload other{{notFound, Page()}};
  EXPECT_TRUE(
      FetchPageWithRetries("http://elsewhere.example/", target_, settings, 0.0, {}, other.Fn())
          .failed);
  FetchSession nextJob;
  settings.session = &nextJob;
  ScriptedDownload again{{notFound, Page()}};
  EXPECT_TRUE(
      FetchPageWithRetries("http://offices.example/c", target_, settings, 0.0, {}, again.Fn())
          .failed);
  // Each of the two fetches stopped after its first call.
  EXPECT_EQ(other.calls + again.calls, 2);
}

TEST_F(FetchWithRetriesTest, AFinalAnswerIsRequestedOnceAndItsBodyKept) {
  // A 404 is final but stored. The page therefore arrives and is not failed, and its body stays in
  // the file.
  ScriptedDownload d{{Failure(FetchFailure::kHttpStatus, 404)}};
  const PageFetch f = FetchPageWithRetries("http://x/", target_, {}, 0.0, {}, d.Fn());
  EXPECT_EQ(d.calls, 1);
  EXPECT_FALSE(f.failed);
  EXPECT_TRUE(f.Arrived());
  EXPECT_EQ(test::ReadFileBytes(target_), "page 1");  // a deleted office's page is read
}

TEST_F(FetchWithRetriesTest, FourFailuresFailThePageAndLeaveNoFile) {
  for (const FetchResult& cause :
       {Failure(FetchFailure::kHttpStatus, 500), Failure(FetchFailure::kConnectionReset)}) {
    // The fifth entry, a page, is never requested, since the attempts stop at kMaxFetchAttempts.
    ScriptedDownload d{{cause, cause, cause, cause, Page()}};
    const PageFetch f = FetchPageWithRetries("http://x/", target_, {}, 0.0, {}, d.Fn());
    EXPECT_EQ(d.calls, kMaxFetchAttempts);
    EXPECT_TRUE(f.failed);
    EXPECT_FALSE(f.Arrived());
    // A 500 body is stored by the scripted download on each attempt, yet after the last failure no
    // file may remain.
    EXPECT_FALSE(std::ifstream(target_).good()) << "an error page must read as a missing page";
  }
  // A final failure without any answer fails at once.
  ScriptedDownload tls{{Failure(FetchFailure::kTlsCertificate)}};
  const PageFetch f = FetchPageWithRetries("http://x/", target_, {}, 0.0, {}, tls.Fn());
  EXPECT_EQ(tls.calls, 1);
  EXPECT_TRUE(f.failed);
}

// The stop flag ends a wait at once: with a two-minute Retry-After this test would otherwise run
// into ctest's time-out.
TEST_F(FetchWithRetriesTest, TheStopFlagEndsAWaitAtOnce) {
  StopFlag stop;
  FetchSettings settings;
  settings.cancel = &stop;
  // A Retry-After of 120 s means a capped wait of 120000 ms. The stopper thread sets the flag
  // after 100 ms, in the middle of that wait.
  ScriptedDownload d{{Failure(FetchFailure::kHttpStatus, 503, 120)}};
  std::thread stopper([&] {
    std::this_thread::sleep_for(milliseconds(100));
    stop.Set();
  });
  const PageFetch f = FetchPageWithRetries("http://x/", target_, settings, 1.0, {}, d.Fn());
  stopper.join();
  // A stop during a wait is reported as cancelled, and no second request is made.
  EXPECT_TRUE(f.cancelled);
  EXPECT_FALSE(f.failed);  // stopped, not a page that failed
  EXPECT_EQ(d.calls, 1);
}

// What each failure over the wire is called, and how the page comes out of its retries.
TEST_F(FetchWithRetriesTest, FaultsOverTheWireAreNamedAndPassingOnesRetried) {
  // The answer announces 100 bytes but sends only 50 before the connection closes, which is
  // expected to be named kBodyCutShort.
  const std::string cut =
      "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" + std::string(50, 'c');
  struct Case {
    const char* name;
    std::string fault;
    FetchFailure kind;
    const char* cause;
    int attempts;  // until the page arrives, or in all
    bool arrives;
  };
  const Case cases[] = {
      {"reset", "", FetchFailure::kConnectionReset, "Connection closed without an answer", 3, true},
      {"cut", cut, FetchFailure::kBodyCutShort, "Body cut short", 3, true},
      {"500", test::RawHttpListener::Status(500), FetchFailure::kHttpStatus, "HTTP 500", 3, true},
      {"404", test::RawHttpListener::Status(404), FetchFailure::kHttpStatus, "HTTP 404", 1, true},
      {"403", test::RawHttpListener::Status(403), FetchFailure::kHttpStatus, "HTTP 403", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The listener is given two faulty answers. For passing faults the test expects the third
    // request to bring a page reading "fine", while a final status ends after one request.
    test::RawHttpListener server({c.fault, c.fault});
    std::vector<FetchResult> attempts;
    // No download function is passed here, so the real download talks to the listener.
    const PageFetch f = FetchPageWithRetries(
        server.Url(), target_, {}, 0.0,
        [&](const std::string&, const FetchResult& a, int) { attempts.push_back(a); });
    // An assertion is used because front() is read next.
    ASSERT_FALSE(attempts.empty());
    EXPECT_EQ(attempts.front().kind, c.kind);
    EXPECT_EQ(attempts.front().cause, c.cause);
    EXPECT_EQ(f.attempts, c.attempts);
    EXPECT_EQ(server.requests(), c.attempts);
    EXPECT_EQ(f.Arrived(), c.arrives);
    // Only the cases that reached a page after retries check the file's content.
    if (c.attempts == 3) {
      EXPECT_EQ(test::ReadFileBytes(target_), "fine");
    }
  }
}

TEST_F(FetchWithRetriesTest, RetryAfterIsWaitedEvenWithoutPace) {
  // A single 503 asking for one second, after which the listener's next answer is expected to be
  // the page.
  test::RawHttpListener server({test::RawHttpListener::Status(503, "Retry-After: 1\r\n")});
  std::vector<FetchResult> attempts;
  const auto started = std::chrono::steady_clock::now();
  const PageFetch f = FetchPageWithRetries(
      server.Url(), target_, {}, 0.0,
      [&](const std::string&, const FetchResult& a, int) { attempts.push_back(a); });
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_EQ(attempts[0].retryAfterSeconds, 1);
  EXPECT_EQ(attempts[0].cause, "HTTP 503");
  EXPECT_TRUE(f.Arrived());
  // The pace is 0, so the only thing that can account for a full second is the server's
  // Retry-After.
  EXPECT_GE(waited, milliseconds(1000));  // the server's wait, not the pace's
}

TEST(FetchFailureWords, NoConnectionIsNamedInEnglishAndJapanese) {
  FetchSettings settings;
  settings.connectTimeoutMs = 2000;
  // DownloadPage is called directly here, without retries, against a loopback port expected to
  // refuse the connection. connectTimeoutMs bounds the wait in case it does not.
  const std::string target = testing::TempDir() + "mv_retry_words.dat";
  const FetchResult refused = DownloadPage(
      "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/", target, settings);
  EXPECT_EQ(refused.kind, FetchFailure::kConnectionRefused);
  EXPECT_EQ(refused.cause, "Connection refused");
  EXPECT_EQ(FetchCauseJapanese(refused), "接続が拒否されました");

  const std::pair<FetchResult, std::string> words[] = {
      {Failure(FetchFailure::kNameNotResolved), "ホスト名を解決できませんでした"},
      {Failure(FetchFailure::kTlsCertificate),
       "証明書を確認できませんでした。社内のプロキシが通信を中継している場合は、その認証局の"
       "証明書ファイルを「接続先の設定」（設定ファイルの [Sites] CaFile）で指定してください"},
      {Failure(FetchFailure::kHttpStatus, 503), "HTTP 503"},
      {Page(), ""},
  };
  for (const auto& [failure, want] : words)
    EXPECT_EQ(FetchCauseJapanese(failure), want);
  // For a stall time-out, only a word of the message is checked, not the whole text.
  EXPECT_NE(FetchCauseJapanese(Failure(FetchFailure::kStallTimeout)).find("時間切れ"),
            std::string::npos);
}

}  // namespace
}  // namespace mv
