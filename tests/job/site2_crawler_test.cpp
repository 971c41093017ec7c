// The site-2 crawler and detail fetch against a small directory server on loopback.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "job/crawl_driver.h"
#include "job/crawl_job.h"
#include "job/job_host.h"
#include "job/office_pages.h"
#include "officefile/office_record.h"
#include "sites/site2/site2_detail_parser.h"
#include "support/serve_in_background.h"
#include "support/test_files.h"
#include "text/sjis_text.h"

namespace mv {
namespace {

// Runs every synchronised operation directly and records the status texts.
class DirectHost : public JobHost {
 public:
  // The operation runs on the caller's thread before this returns, so nothing is queued for later.
  void Synchronize(const std::function<void()>& op) override { op(); }
  // Any lookup throws std::logic_error out of the crawler instead of returning a database, so a
  // crawl path that needs one cannot pass silently.
  AreaDb& Database() override { throw std::logic_error("no database in these tests"); }
  void ProgressInit(CrawlJob&, int) override {}
  void ProgressStep(CrawlJob&) override {}
  // The texts are kept in UTF-8 so that tests can compare them with UTF-8 literals. The hook runs
  // after the text is stored, which lets a test stop the worker at a chosen progress step.
  void ProgressText(CrawlJob&, const SjisText& text) override {
    texts.push_back(SjisToUtf8(text));
    if (onText)
      onText();
  }
  void Finish(CrawlJob&) override {}

  std::vector<std::string> texts;
  // An optional hook called on each progress text. NewJob resets it to null between table cases.
  std::function<void()> onText;
};

// A directory server on an ephemeral loopback port that serves fixed pages and records the
// paths asked for (with their query). A path mapped to kAbort gets its headers and then a closed
// connection; "{origin}" in a page stands for the server's own origin. `onRequest` (when set)
// sees every path before it is answered.
class PageServer {
 public:
  // A page whose body equals this marker is never sent as text; it is broken off after its
  // headers.
  static constexpr const char* kAbort = "<abort>";

  // Pages are kept in order and matched in that order against the full request target, query
  // included, so a page served as "?page=2" needs exactly that key.
  explicit PageServer(std::vector<std::pair<std::string, std::string>> pages,
                      std::function<void(const std::string&)> onRequest = {})
      : pages_(std::move(pages)), onRequest_(std::move(onRequest)) {
    // The single ".*" handler receives every GET, so a path with no page is still recorded before
    // it gets its 404.
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The handler runs on the server's threads while the test reads Paths(), hence the lock
        // around the shared path list.
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.push_back(req.target);
      }
      // The hook runs before any answer is written, so a hook that terminates the worker does so
      // while that fetch is still in flight.
      if (onRequest_)
        onRequest_(req.target);
      // The comparison is exact: "/agency/A1" without its trailing slash, or a query in another
      // order, finds no page.
      for (const auto& [path, body] : pages_) {
        if (path != req.target)
          continue;
        // The provider returns false before writing any chunk, so the client gets the headers but
        // never a complete body.
        if (body == kAbort) {
          res.set_chunked_content_provider("text/html",
                                           [](std::size_t, httplib::DataSink&) { return false; });
        } else {
          // Each "{origin}" (8 characters) is replaced with this server's origin, searching from
          // the start again after each replacement. A link written as
          // "{origin}/agency/tokyo/area/13101/?page=2" thus becomes an absolute link on this
          // server.
          std::string text = body;
          for (std::size_t at; (at = text.find("{origin}")) != std::string::npos;)
            text.replace(at, 8, Origin());
          res.set_content(text, "text/html; charset=utf-8");
        }
        return;
      }
      // An unlisted path, such as an office with no detail page, is answered with 404.
      res.status = 404;
    });
    // Binding to any port lets the OS pick a free one, and that port is what Origin() reports.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = test::ServeInBackground(server_);
    // Polls until the listen loop is running, so a crawl started right after construction finds
    // the server accepting.
    while (!server_.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() has to come before join(), because the background thread stays in the listen loop until
  // it is stopped.
  ~PageServer() {
    server_.stop();
    thread_.join();
  }

  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Paths() {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }

 private:
  std::vector<std::pair<std::string, std::string>> pages_;
  std::function<void(const std::string&)> onRequest_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

// An origin on which nothing listens: a loopback port that was bound and let go again.
std::string ClosedOrigin() {
  // Binding to port 0 on loopback makes the OS pick an unused port, and getsockname reads which
  // one. The socket is closed without ever listening, so the port is left with no listener.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // getsockname takes the buffer length in and writes the real length back, so this has to be a
  // variable.
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

// A result list: the count, the office links and `pager` (links to other result pages).
std::string ListPage(const std::string& count, const std::vector<std::string>& keys,
                     const std::string& pager = "") {
  // The count stands alone in the styled span, followed by "件". It is passed as text, so malformed
  // counts such as "2 " or "abc" can be written too.
  std::string page =
      "<html><body>\n<span class=\"MuiTypography-root css-1whcz1z\">" + count + "</span>件\n";
  for (const std::string& key : keys) {
    // Each key becomes a link "/agency/<key>" without a trailing slash. The requests for
    // "/agency/<key>/" that the tests expect show that the crawler adds the slash.
    page += "<li><h3 class=\"MuiTypography-h3\">\n  <a href=\"/agency/" + key + "\">" + key +
            " 不動産</a>\n</h3></li>\n";
  }
  // The pager sits inside nav, apart from the office links.
  return page + "<nav>" + pager + "</nav></body></html>\n";
}

// Only the 商号 and 代表者 rows are given, so every other column of a parsed record stays empty.
std::string DetailPage(const std::string& name, const std::string& boss) {
  return "<html><body><table>\n<tr><th class=\"h\">商号</th><td>" + name +
         "</td></tr>\n<tr><th class=\"h\">代表者</th><td>" + boss +
         "</td></tr>\n</table></body></html>\n";
}

class Site2CrawlerTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh job, and table tests call NewJob again for each case.
  void SetUp() override { NewJob(); }

  // A job of its own, on an empty output file, for each case of a table.
  void NewJob() {
    // The previous job's output is closed first because the next job reopens the same path. That
    // path is named by the test alone and so is shared by all cases of a table.
    if (job_)
      job_->output.Close();
    const std::string dir = ::testing::TempDir();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    outPath_ = dir + "site2_" + name + ".csv";
    job_ = std::make_shared<CrawlJob>();
    job_->pace = 0;
    job_->connectTimeoutMs = 2000;
    job_->stallTimeoutMs = 2000;
    // The page file is also named after the test, so a test can plant a stale page there before a
    // fetch.
    job_->pageFile = dir + "site2_" + name + ".dat";
    ASSERT_TRUE(job_->output.Create(outPath_));
    // With "tokyo" and city row 0 ("13101,千代田区"), the list path is "/agency/tokyo/area/13101/".
    // Row 1 would give 13102 instead.
    job_->prefectureAlpha = "tokyo";
    job_->cityRows = {Sjis("13101,千代田区"), Sjis("13102,中央区")};
    job_->cityRow = 0;
    job_->cityLabel = Sjis("東京都 - 千代田区");
    // The worker is rebuilt with every job because it holds the job it drives. The host is shared,
    // so its texts and hook are reset below.
    worker_ = std::make_shared<CrawlDriver>(job_, host_);
    host_.texts.clear();
    host_.onText = nullptr;
  }
  void TearDown() override {
    job_->output.Close();
    std::remove(outPath_.c_str());
    std::remove(job_->pageFile.c_str());
  }

  // The office lines written so far, each split into its 17 values (UTF-8).
  std::vector<std::vector<std::string>> Lines() {
    // Each CR LF line is converted with SjisToUtf8, checked to open with a quote and to close with
    // quote-comma, trimmed of both, and then split on quote-comma-quote. For example, the line
    // "A1","x", becomes A1 and x.
    std::vector<std::vector<std::string>> lines;
    std::string text = test::ReadFileBytes(outPath_);
    // The search always starts at the front, because each parsed line is erased from the front of
    // text.
    for (std::size_t at = 0; (at = text.find("\r\n")) != std::string::npos;) {
      std::string line = SjisToUtf8(text.substr(0, at));
      text.erase(0, at + 2);
      EXPECT_EQ(line.substr(0, 1), "\"");
      EXPECT_EQ(line.substr(line.size() - 2), "\",");
      line = line.substr(1, line.size() - 3);
      std::vector<std::string> values;
      for (std::size_t p; (p = line.find("\",\"")) != std::string::npos; line.erase(0, p + 3)) {
        values.push_back(line.substr(0, p));
      }
      values.push_back(line);
      EXPECT_EQ(values.size(), static_cast<std::size_t>(kOfficeColumnCount));
      lines.push_back(values);
    }
    return lines;
  }

  DirectHost host_;
  std::shared_ptr<CrawlJob> job_;
  std::shared_ptr<CrawlDriver> worker_;
  std::string outPath_;
};

TEST_F(Site2CrawlerTest, ListPageThatCannotBeFetchedShowsProgressOnceAndWritesNothing) {
  // The origin names a port with no listener, so the list fetch fails at connect.
  job_->site2Origin = ClosedOrigin();
  // The counters start at 9 to show that the crawl resets them to 0 rather than keeping older
  // numbers.
  job_->officesReported = 9;
  job_->officesHandled = 9;
  CrawlSite2City(*worker_);
  EXPECT_EQ(job_->officesReported, 0);
  EXPECT_EQ(job_->officesHandled, 0);
  // A list page that could not be fetched is said so, never "0/0件" (a city without offices).
  EXPECT_EQ(host_.texts,
            std::vector<std::string>{"東京都 - 千代田区 : 一覧ページを取得できませんでした"});
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(job_->pagesRequested, 1);
}

TEST_F(Site2CrawlerTest, DetailPageThatCannotBeFetchedNeverYieldsThePreviousPage) {
  {
    // A complete detail page is left in the page file beforehand. The record below must not take
    // its name or its representative.
    std::ofstream old(job_->pageFile, std::ios::binary);
    old << DetailPage("前の不動産", "前の人");
  }
  job_->site2Origin = ClosedOrigin();
  ParseSite2Office(*worker_, "GONE");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  for (int c = 0; c < kOfficeColumnCount; ++c) {
    // Only the code and the detail URL, with its trailing slash, are filled; every other column is
    // empty.
    const std::string want = c == kColCompanyCode ? "GONE"
                             : c == kColDetailUrl ? job_->site2Origin + "/agency/GONE/"
                                                  : "";
    EXPECT_EQ(lines[0][static_cast<std::size_t>(c)], want) << "column " << c;
  }
}

TEST_F(Site2CrawlerTest, ParsesTheReportedNumberOfOfficesInPageOrder) {
  // There are five links but a count of 2, so only A1 and A2 are fetched and A3 to A5 are never
  // asked for.
  PageServer server({
      {"/agency/tokyo/area/13101/", ListPage("2", {"A1", "A2", "A3", "A4", "A5"})},
      {"/agency/A1/", DetailPage("(株)一番不動産", "山田")},
      {"/agency/A2/", DetailPage("二番不動産", "佐藤")},
  });
  // The origin is given with a trailing slash. The expected paths and detail URL show that the
  // slash is not doubled.
  job_->site2Origin = server.Origin() + "/";
  CrawlSite2City(*worker_);

  EXPECT_EQ(server.Paths(),
            (std::vector<std::string>{"/agency/tokyo/area/13101/", "/agency/A1/", "/agency/A2/"}));
  EXPECT_EQ(job_->officesReported, 2);
  EXPECT_EQ(job_->officesHandled, 2);
  EXPECT_EQ(host_.texts, (std::vector<std::string>{"東京都 - 千代田区 : 1/2件 取得中...",
                                                   "東京都 - 千代田区 : 2/2件 取得中..."}));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][kColCompanyCode], "A1");
  // In the record's company name, "(株)" reads as "株式会社".
  EXPECT_EQ(lines[0][kColCompanyName], "株式会社一番不動産");
  EXPECT_EQ(lines[0][kColRepresentative], "山田");
  EXPECT_EQ(lines[0][kColDetailUrl], server.Origin() + "/agency/A1/");
  EXPECT_EQ(lines[1][kColCompanyCode], "A2");
  EXPECT_EQ(lines[1][kColRepresentative], "佐藤");
}

TEST_F(Site2CrawlerTest, BrokenDetailPageGivesKeyAndUrlOnly) {
  // A2 breaks off after its headers and A3 has no page, so it gets a 404. Both end up as
  // key-and-URL records, and all three offices count as handled.
  PageServer server({
      {"/agency/tokyo/area/13102/", ListPage("3", {"A1", "A2", "A3"})},
      {"/agency/A1/", DetailPage("一番不動産", "山田")},
      {"/agency/A2/", PageServer::kAbort},
  });
  job_->site2Origin = server.Origin();
  // Row 1 selects 中央区, code 13102, which matches the list path above.
  job_->cityRow = 1;
  CrawlSite2City(*worker_);

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0][kColRepresentative], "山田");
  for (std::size_t row : {1u, 2u}) {
    const std::string key = "A" + std::to_string(row + 1);
    for (int c = 0; c < kOfficeColumnCount; ++c) {
      const std::string want = c == kColCompanyCode ? key
                               : c == kColDetailUrl ? server.Origin() + "/agency/" + key + "/"
                                                    : "";
      EXPECT_EQ(lines[row][static_cast<std::size_t>(c)], want) << key << " column " << c;
    }
  }
  EXPECT_EQ(job_->officesHandled, 3);
}

TEST_F(Site2CrawlerTest, NoCountMeansNoOfficeEvenWithLinks) {
  // "0", a count with a trailing space and a non-number all mean no offices, so neither link is
  // followed. The job is reused across the three cases, so its output stays empty only if no case
  // writes anything.
  for (const std::string count : {"0", "2 ", "abc"}) {
    PageServer server({{"/agency/tokyo/area/13101/", ListPage(count, {"A1", "A2"})}});
    job_->site2Origin = server.Origin();
    host_.texts.clear();
    CrawlSite2City(*worker_);
    EXPECT_EQ(server.Paths(), std::vector<std::string>{"/agency/tokyo/area/13101/"}) << count;
    EXPECT_EQ(host_.texts, std::vector<std::string>{"東京都 - 千代田区 : 0/0件 取得中..."});
  }
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Site2CrawlerTest, CityRowWithoutCommaIsTheCodeAndCancelStopsBeforeTheNextOffice) {
  PageServer server({
      {"/agency/tokyo/area/99999/", ListPage("3", {"A1", "A2", "A3"})},
      {"/agency/A1/", DetailPage("一番不動産", "山田")},
  });
  job_->site2Origin = server.Origin();
  // A row with no comma is used whole as the city code, which gives the list path ending in
  // "99999/".
  job_->cityRows = {"99999"};
  // Terminating on the first progress text still lets A1 be fetched and written, but no request
  // for A2 follows.
  host_.onText = [this] { worker_->Terminate(); };
  CrawlSite2City(*worker_);

  EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/agency/tokyo/area/99999/", "/agency/A1/"}));
  EXPECT_EQ(job_->officesHandled, 1);
  EXPECT_EQ(Lines().size(), 1u);
}

// --- later result pages ----------------------------------------------------------------------

const std::string kList = "/agency/tokyo/area/13101/";

// The keys of the office lines.
std::vector<std::string> Keys(const std::vector<std::vector<std::string>>& lines) {
  std::vector<std::string> keys;
  for (const auto& line : lines)
    keys.push_back(line[kColCompanyCode]);
  return keys;
}

// The list pages among the paths a server was asked for.
std::vector<std::string> ListPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> lists;
  for (const std::string& p : paths) {
    // Detail paths are "/agency/<key>/" and never contain "/area/", so only list pages pass the
    // filter.
    if (p.find("/area/") != std::string::npos)
      lists.push_back(p);
  }
  return lists;
}

// `pages` and the detail pages of offices A1 to A9.
std::vector<std::pair<std::string, std::string>> WithDetails(
    std::vector<std::pair<std::string, std::string>> pages) {
  // Details for A1 to A9 cover every office the table cases list; without one, that office's fetch
  // would get a 404.
  for (int i = 1; i <= 9; ++i)
    pages.push_back({"/agency/A" + std::to_string(i) + "/", DetailPage("不動産", "山田")});
  return pages;
}

TEST_F(Site2CrawlerTest, FollowsTheNextLinkInEveryFormOfList) {
  const std::string p2 = kList + "?page=2", p3 = kList + "?page=3";
  struct Case {
    const char* what;
    std::string link1, link2;  // the links on pages 1 and 2
    std::string page2, page3;  // where pages 2 and 3 are served
    std::vector<std::string> wantLists;
    std::vector<std::string> wantOffices;
  };
  const std::vector<std::string> all = {"A1", "A2", "A3", "A4", "A5"};
  // This completes an anchor whose 次へ text sits two spans deep, after a line break, so the label
  // has to be found past the nearest tag.
  const std::string nested = "\"><span class=\"x\">\n<span>次へ</span></span></a>";
  // The relative case resolves "./?page=2" and "../13101/?page=3" against the list path to the
  // same pages, and the &amp; case expects the entity read as &. The last four cases stop early
  // because the link leaves the host or the path, goes back to page 1, or is absent.
  const Case cases[] = {
      {"rel=next",
       "<a rel=\"next\" href=\"?page=2\">2</a>",
       "<a rel=\"next\" href=\"?page=3\">3</a>",
       p2,
       p3,
       {kList, p2, p3},
       all},
      {"次へ in a nested span",
       "<a href=\"?page=2" + nested,
       "<a href=\"?page=3" + nested,
       p2,
       p3,
       {kList, p2, p3},
       all},
      {"numbered pager with the current page marked",
       "<a aria-current=\"page\" href=\"" + kList +
           "\">1</a><a href=\"?page=2\">2</a><a href=\"?page=3\">3</a>",
       "<a href=\"" + kList +
           "\">1</a><a aria-current=\"page\" href=\"?page=2\">2</a><a href=\"?page=3\">3</a>",
       p2,
       p3,
       {kList, p2, p3},
       all},
      {"absolute href",
       "<a href=\"{origin}" + p2 + "\">次へ</a>",
       "<a href=\"{origin}" + p3 + "\">次へ</a>",
       p2,
       p3,
       {kList, p2, p3},
       all},
      {"relative href",
       "<a href=\"./?page=2\">次へ</a>",
       "<a href=\"../13101/?page=3\">次へ</a>",
       p2,
       p3,
       {kList, p2, p3},
       all},
      {"href with &amp;",
       "<a href=\"?s=a&amp;page=2\">次へ</a>",
       "<a href=\"?s=a&amp;page=3\">次へ</a>",
       kList + "?s=a&page=2",
       kList + "?s=a&page=3",
       {kList, kList + "?s=a&page=2", kList + "?s=a&page=3"},
       all},
      {"a link to another host is not followed",
       "<a href=\"http://partner.example" + p2 + "\">次へ</a>",
       "",
       p2,
       p3,
       {kList},
       {"A1", "A2"}},
      {"a link to another path is not followed",
       "<a href=\"/agency/tokyo/area/13102/?page=2\">次へ</a>",
       "",
       p2,
       p3,
       {kList},
       {"A1", "A2"}},
      {"a link back to page 1 is not followed",
       "<a href=\"?page=2\">次へ</a>",
       "<a href=\"" + kList + "\">次へ</a>",
       p2,
       p3,
       {kList, p2},
       {"A1", "A2", "A3", "A4"}},
      {"no link", "", "", p2, p3, {kList}, {"A1", "A2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewJob();
    job_->allPages = true;
    // All three pages report 5 offices and list two, two and one of them, so reading every page
    // yields A1 to A5.
    PageServer server(WithDetails({
        {kList, ListPage("5", {"A1", "A2"}, c.link1)},
        {c.page2, ListPage("5", {"A3", "A4"}, c.link2)},
        {c.page3, ListPage("5", {"A5"})},
    }));
    job_->site2Origin = server.Origin();
    CrawlSite2City(*worker_);
    EXPECT_EQ(ListPaths(server.Paths()), c.wantLists);
    EXPECT_EQ(Keys(Lines()), c.wantOffices);
    // Pages requested are the list pages plus the detail pages. Following both links gives 3 + 5 =
    // 8; following none gives 1 + 2 = 3.
    EXPECT_EQ(job_->pagesRequested, static_cast<int>(c.wantLists.size() + c.wantOffices.size()));
    // The offices not read are the reported 5 less the records written, for example 5 − 2 = 3 when
    // page 2 is never fetched.
    EXPECT_EQ(job_->officesNotRead, 5 - static_cast<int>(c.wantOffices.size()));
  }
}

TEST_F(Site2CrawlerTest, WithoutTheChoiceANextLinkIsNotFollowed) {
  PageServer server(WithDetails({
      {kList, ListPage("5", {"A1", "A2"}, "<a rel=\"next\" href=\"?page=2\">次へ</a>")},
      {kList + "?page=2", ListPage("5", {"A3", "A4"})},
  }));
  job_->site2Origin = server.Origin();
  // allPages keeps its default here, so only page 1 is read despite the rel=next link. The city
  // counts once as over its first page, with 5 − 2 = 3 offices unread.
  CrawlSite2City(*worker_);
  EXPECT_EQ(ListPaths(server.Paths()), std::vector<std::string>{kList});
  EXPECT_EQ(Keys(Lines()), (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(job_->citiesOverFirstPage, 1);
  EXPECT_EQ(job_->officesNotRead, 3);
}

TEST_F(Site2CrawlerTest, TheWalkEndsWhereTheStopRulesSay) {
  const std::string p2 = kList + "?page=2", p3 = kList + "?page=3";
  const std::string to2 = "<a href=\"?page=2\">次へ</a>", to3 = "<a href=\"?page=3\">次へ</a>";
  struct Case {
    const char* what;
    std::string count;
    std::string page2;  // the body of page 2 (page 3 lists A5 and links no further)
    std::vector<std::string> wantLists;
    std::vector<std::string> wantOffices;
  };
  // A self-link ends the walk because page 2 is not asked for twice. In the shifted case, A2 was
  // already read on page 1, so only A3 is new, A4 never appears, and page 3 adds A5.
  const Case cases[] = {
      {"the reported count is reached on page 2",
       "3",
       ListPage("3", {"A3", "A4"}, to3),
       {kList, p2},
       {"A1", "A2", "A3"}},
      {"a page without office links", "5", ListPage("5", {}, to3), {kList, p2}, {"A1", "A2"}},
      {"a page that repeats page 1's offices",
       "5",
       ListPage("5", {"A1", "A2"}, to3),
       {kList, p2},
       {"A1", "A2"}},
      {"a page that links itself",
       "5",
       ListPage("5", {"A3", "A4"}, to2),
       {kList, p2},
       {"A1", "A2", "A3", "A4"}},
      {"a page that shifted: only its new offices are read",
       "5",
       ListPage("5", {"A2", "A3"}, to3),
       {kList, p2, p3},
       {"A1", "A2", "A3", "A5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewJob();
    job_->allPages = true;
    // Page 1 links to page 2 in every case, and page 3 lists A5 with no link onward.
    PageServer server(WithDetails({
        {kList, ListPage(c.count, {"A1", "A2"}, to2)},
        {p2, c.page2},
        {p3, ListPage(c.count, {"A5"})},
    }));
    job_->site2Origin = server.Origin();
    CrawlSite2City(*worker_);
    EXPECT_EQ(ListPaths(server.Paths()), c.wantLists);
    EXPECT_EQ(Keys(Lines()), c.wantOffices);
    EXPECT_EQ(job_->officesHandled, static_cast<int>(c.wantOffices.size()));
  }
}

TEST_F(Site2CrawlerTest, AFailedLaterPageIsCountedAndTheOfficesReadStay) {
  job_->allPages = true;
  PageServer server(WithDetails({
      {kList, ListPage("5", {"A1", "A2"}, "<a href=\"?page=2\">次へ</a>")},
      {kList + "?page=2", PageServer::kAbort},
  }));
  job_->site2Origin = server.Origin();
  CrawlSite2City(*worker_);
  EXPECT_EQ(Keys(Lines()), (std::vector<std::string>{"A1", "A2"}));
  // Four pages are counted: the list, A1, A2 and page 2 once. The three further attempts at page 2
  // show up as retries.
  EXPECT_EQ(job_->pagesRequested, 4);
  EXPECT_EQ(job_->pagesFailed, 1);
  EXPECT_EQ(job_->retries, 3);
  // A failed list page writes no office, so nothing counts as incomplete. The three offices not
  // reached are counted as unread instead.
  EXPECT_EQ(job_->incompleteRecords, 0);
  EXPECT_EQ(job_->citiesOverFirstPage, 1);
  EXPECT_EQ(job_->officesNotRead, 3);
  EXPECT_FALSE(worker_->Terminated()) << "the city is done: the job goes on with the next";
}

TEST_F(Site2CrawlerTest, AtMostAHundredResultPagesAreRead) {
  // Every page lists one new office and links the next, far beyond the hundredth.
  std::vector<std::pair<std::string, std::string>> pages;
  // Pages 1 to 102 each list one office B<n> under a count of 500 and link to the next, so only a
  // page limit can end the walk.
  for (int n = 1; n <= 102; ++n) {
    const std::string key = "B" + std::to_string(n);
    pages.push_back(
        {n == 1 ? kList : kList + "?page=" + std::to_string(n),
         ListPage("500", {key}, "<a rel=\"next\" href=\"?page=" + std::to_string(n + 1) + "\">")});
    pages.push_back({"/agency/" + key + "/", DetailPage("不動産", "山田")});
  }
  job_->allPages = true;
  PageServer server(pages);
  job_->site2Origin = server.Origin();
  CrawlSite2City(*worker_);
  const std::vector<std::string> lists = ListPaths(server.Paths());
  ASSERT_EQ(lists.size(), 100u);
  EXPECT_EQ(lists.back(), kList + "?page=100");
  EXPECT_EQ(Lines().size(), 100u);
  // 500 reported, less the 100 offices read from 100 pages, leaves 400 unread.
  EXPECT_EQ(job_->officesNotRead, 400);
}

// A stop while an office's detail page is fetched writes nothing for the office and does not
// count it as incomplete: its city is unfinished, and a resumed job reads it again.
TEST_F(Site2CrawlerTest, AStopInsideADetailPageWritesNothingForTheOffice) {
  for (const bool pageArrives : {true, false}) {
    SCOPED_TRACE(pageArrives ? "the page arrives" : "the page breaks off");
    NewJob();
    PageServer server(
        {
            {kList, ListPage("3", {"A1", "A2", "A3"})},
            {"/agency/A1/", DetailPage("一番不動産", "山田")},
            {"/agency/A2/", pageArrives ? DetailPage("二番不動産", "佐藤") : PageServer::kAbort},
        },
        [this](const std::string& path) {
          // Terminating from inside the request for A2 makes the stop land while that detail fetch
          // is in progress, both when the page then arrives and when it breaks off.
          if (path == "/agency/A2/")
            worker_->Terminate();
        });
    job_->site2Origin = server.Origin();
    CrawlSite2City(*worker_);
    EXPECT_EQ(Keys(Lines()), std::vector<std::string>{"A1"});
    EXPECT_EQ(job_->officesHandled, 1);
    EXPECT_EQ(job_->incompleteRecords, 0);
    // The last path asked for is A2, so A3 is never requested after the stop.
    EXPECT_EQ(server.Paths().back(), "/agency/A2/");
  }
}

}  // namespace
}  // namespace mv
