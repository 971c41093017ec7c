// The site-2 crawler and detail fetch against a small directory server on loopback.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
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
  void Synchronize(const std::function<void()>& op) override { op(); }
  AreaDb& Database() override { throw std::logic_error("no database in these tests"); }
  void ProgressInit(CrawlJob&, int) override {}
  void ProgressStep(CrawlJob&) override {}
  void ProgressText(CrawlJob&, const SjisText& text) override {
    texts.push_back(SjisToUtf8(text));
    if (onText)
      onText();
  }
  void Finish(CrawlJob&) override {}

  std::vector<std::string> texts;
  std::function<void()> onText;
};

// A directory server on an ephemeral loopback port that serves fixed pages and records the
// paths asked for. A path mapped to kAbort gets its headers and then a closed connection.
class PageServer {
 public:
  static constexpr const char* kAbort = "<abort>";

  explicit PageServer(std::vector<std::pair<std::string, std::string>> pages)
      : pages_(std::move(pages)) {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.push_back(req.path);
      }
      for (const auto& [path, body] : pages_) {
        if (path != req.path)
          continue;
        if (body == kAbort) {
          res.set_chunked_content_provider("text/html",
                                           [](std::size_t, httplib::DataSink&) { return false; });
        } else {
          res.set_content(body, "text/html; charset=utf-8");
        }
        return;
      }
      res.status = 404;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = test::ServeInBackground(server_);
    while (!server_.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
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
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

// An origin on which nothing listens: a loopback port that was bound and let go again.
std::string ClosedOrigin() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

std::string ListPage(const std::string& count, const std::vector<std::string>& keys) {
  std::string page =
      "<html><body>\n<span class=\"MuiTypography-root css-1whcz1z\">" + count + "</span>件\n";
  for (const std::string& key : keys) {
    page += "<li><h3 class=\"MuiTypography-h3\">\n  <a href=\"/agency/" + key + "\">" + key +
            " 不動産</a>\n</h3></li>\n";
  }
  return page + "</body></html>\n";
}

std::string DetailPage(const std::string& name, const std::string& boss) {
  return "<html><body><table>\n<tr><th class=\"h\">商号</th><td>" + name +
         "</td></tr>\n<tr><th class=\"h\">代表者</th><td>" + boss +
         "</td></tr>\n</table></body></html>\n";
}

class Site2CrawlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = ::testing::TempDir();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    outPath_ = dir + "site2_" + name + ".csv";
    job_ = std::make_shared<CrawlJob>();
    job_->pace = 0;
    job_->connectTimeoutMs = 2000;
    job_->stallTimeoutMs = 2000;
    job_->gTmpFile = dir + "site2_" + name + ".dat";
    job_->gOutFile = std::fopen(outPath_.c_str(), "wb");
    ASSERT_NE(job_->gOutFile, nullptr);
    job_->gAreaAlpha = "tokyo";
    job_->gCityList = {Sjis("13101,千代田区"), Sjis("13102,中央区")};
    job_->gCityIndex = 0;
    job_->gAreaLabel = Sjis("東京都 - 千代田区");
    worker_ = std::make_shared<CrawlDriver>(job_, host_);
  }
  void TearDown() override {
    if (job_->gOutFile)
      std::fclose(job_->gOutFile);
    std::remove(outPath_.c_str());
    std::remove(job_->gTmpFile.c_str());
  }

  // The office lines written so far, each split into its 17 values (UTF-8).
  std::vector<std::vector<std::string>> Lines() {
    std::fflush(job_->gOutFile);
    std::vector<std::vector<std::string>> lines;
    std::string text = test::ReadFileBytes(outPath_);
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
  job_->site2Origin = ClosedOrigin();
  job_->gHitCount = 9;
  job_->gGetCount = 9;
  CrawlSite2City(*worker_);
  EXPECT_EQ(job_->gHitCount, 0);
  EXPECT_EQ(job_->gGetCount, 0);
  // A list page that could not be fetched is said so, never "0/0件" (a city without offices).
  EXPECT_EQ(host_.texts,
            std::vector<std::string>{"東京都 - 千代田区 : 一覧ページを取得できませんでした"});
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(job_->pagesRequested, 1);
}

TEST_F(Site2CrawlerTest, DetailPageThatCannotBeFetchedNeverYieldsThePreviousPage) {
  {
    std::ofstream old(job_->gTmpFile, std::ios::binary);
    old << DetailPage("前の不動産", "前の人");
  }
  job_->site2Origin = ClosedOrigin();
  ParseSite2Office(*worker_, "GONE");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  for (int c = 0; c < kOfficeColumnCount; ++c) {
    const std::string want = c == kColCompanyCode ? "GONE"
                             : c == kColDetailUrl ? job_->site2Origin + "/agency/GONE/"
                                                  : "";
    EXPECT_EQ(lines[0][static_cast<std::size_t>(c)], want) << "column " << c;
  }
}

TEST_F(Site2CrawlerTest, ParsesTheReportedNumberOfOfficesInPageOrder) {
  PageServer server({
      {"/agency/tokyo/area/13101/", ListPage("2", {"A1", "A2", "A3", "A4", "A5"})},
      {"/agency/A1/", DetailPage("(株)一番不動産", "山田")},
      {"/agency/A2/", DetailPage("二番不動産", "佐藤")},
  });
  job_->site2Origin = server.Origin() + "/";
  CrawlSite2City(*worker_);

  EXPECT_EQ(server.Paths(),
            (std::vector<std::string>{"/agency/tokyo/area/13101/", "/agency/A1/", "/agency/A2/"}));
  EXPECT_EQ(job_->gHitCount, 2);
  EXPECT_EQ(job_->gGetCount, 2);
  EXPECT_EQ(host_.texts, (std::vector<std::string>{"東京都 - 千代田区 : 1/2件 取得中...",
                                                   "東京都 - 千代田区 : 2/2件 取得中..."}));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][kColCompanyCode], "A1");
  EXPECT_EQ(lines[0][kColCompanyName], "株式会社一番不動産");
  EXPECT_EQ(lines[0][kColRepresentative], "山田");
  EXPECT_EQ(lines[0][kColDetailUrl], server.Origin() + "/agency/A1/");
  EXPECT_EQ(lines[1][kColCompanyCode], "A2");
  EXPECT_EQ(lines[1][kColRepresentative], "佐藤");
}

TEST_F(Site2CrawlerTest, BrokenDetailPageGivesKeyAndUrlOnly) {
  PageServer server({
      {"/agency/tokyo/area/13102/", ListPage("3", {"A1", "A2", "A3"})},
      {"/agency/A1/", DetailPage("一番不動産", "山田")},
      {"/agency/A2/", PageServer::kAbort},
  });
  job_->site2Origin = server.Origin();
  job_->gCityIndex = 1;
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
  EXPECT_EQ(job_->gGetCount, 3);
}

TEST_F(Site2CrawlerTest, NoCountMeansNoOfficeEvenWithLinks) {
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
  job_->gCityList = {"99999"};
  host_.onText = [this] { worker_->Terminate(); };
  CrawlSite2City(*worker_);

  EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/agency/tokyo/area/99999/", "/agency/A1/"}));
  EXPECT_EQ(job_->gGetCount, 1);
  EXPECT_EQ(Lines().size(), 1u);
}

}  // namespace
}  // namespace mv
