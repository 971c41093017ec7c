// A job's life as the window leads it, with fake crawlers on the real worker thread: the
// completion messages and what comes before them, Cancel and its question, the close request,
// the progress bar and the taskbar button.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "job/office_output.h"
#include "officefile/office_record.h"
#include "window/job_end_code.h"
#include "window_fixture.h"

namespace mv::window::test {
namespace {

const std::string kDone =
    "question-no|処理終了|情報の取得が完了しました。\n書き出した事業所：2件\n"
    "保存したファイルを開きますか？";
const std::string kStop = "question|中断確認|取得処理を中断します。\nよろしいですか？";
const std::string kClose = "question|終了確認|取得処理の実行中ですが終了しますか？";

// Writes one office per city.
void WriteOneOffice(CrawlDriver& w) {
  CrawlJob& job = w.Job();
  OfficeRecord r;
  r[kColCompanyName] = job.cityLabel;
  job.officesReported = 1;
  WriteOfficeRecord(job, r);
  job.officesHandled = 1;
  w.SyncProgressText();
}

// One office per city, one page that could not be fetched, and a list page reporting 40
// offices where it lists 30.
void WriteOneOfficeMissingPages(CrawlDriver& w) {
  WriteOneOffice(w);
  ++w.Job().pagesFailed;
  w.Job().NoteFirstListPage(40, 30);
}

// One office, then the site stops answering: the job ends early as unreachable.
void WriteOneOfficeThenUnreachable(CrawlDriver& w) {
  WriteOneOffice(w);
  CrawlJob& job = w.Job();
  ++job.pagesRequested;
  ++job.pagesFetched;
  job.pagesFailed = 5;
  job.lastFailure.kind = FetchFailure::kHttpStatus;
  job.lastFailure.httpStatus = 503;
  job.failedInARow = 5;
  job.endedUnreachable = true;
  job.stopRequested.Set();
}

// Holds the worker inside the crawler until the test lets it go (or the job is told to stop).
struct Gate {
  std::atomic<int> entered{0};
  std::atomic<bool> release{false};
  bool honourStop = true;
  CityCrawler Crawler() {
    return [this](CrawlDriver& w) {
      ++entered;
      while (!release && !(honourStop && w.Terminated()))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
  }
};

class JobLife : public WindowFixture {
 protected:
  void SetUp() override {
    Open(DeadOrigins());
    Run("area:13 tick:0-1");
    out = folder->Path("out.csv");
    view.saveAs = out;
  }
  void Crawlers(const CityCrawler& c) { window->SetSiteCrawlers(SiteCrawlers{c, c}); }
  bool Running() {
    return !view.Enabled(Control::btnAction) && !view.Enabled(Control::btnClear) &&
           view.Enabled(Control::btnCancel) && !view.Enabled(Control::clstArea) &&
           !view.Enabled(Control::cmbArea) && !view.Enabled(Control::chkArea) &&
           !view.Enabled(Control::rdSelCtgr2) && !view.Enabled(Control::lblSelCtgr1) &&
           !view.Enabled(Control::btnSites) && view.busy;
  }
  // The log after the save dialog.
  std::vector<std::string> AfterSave() const {
    return std::vector<std::string>(view.log.begin() + 1, view.log.end());
  }
  std::string out;
};

struct CompletionCase {
  const char* name;
  int crawler;    // 0 one office per city, 1 none, 2 the real crawlers (nothing listens), 3 missing
                  // pages, 4 the site stops answering after an office
  bool openIt;    // the answer to 処理終了
  bool fileGone;  // the file disappears before the answer
  std::vector<std::string> end;  // the log after the save dialog
  bool opens = true;             // the desktop has a program for the file
  std::string status = {};       // the status line afterwards
};

TEST_F(JobLife, CompletionTable) {
  const std::string notFound = "message|処理終了|該当するファイルが見つかりませんでした。";
  const CompletionCase cases[] = {
      {"done, opened", 0, true, false, {"beep", "flash", kDone, "open|%OUT%"}},
      {"done, not opened", 0, false, false, {"beep", "flash", kDone}},
      {"done, the file gone", 0, true, true, {"beep", "flash", kDone, notFound}},
      {"done, no program opens it",
       0,
       true,
       false,
       {"beep", "flash", kDone, "open|%OUT%",
        "message|処理終了|ファイルを開くことができませんでした。\n%OUT%\n\n"
        "この種類のファイルを開くアプリケーションが設定されていない可能性があります。"},
       false},
      {"no data",
       1,
       false,
       false,
       {"beep", "flash", "message|検索終了|条件に該当するデータは見つかりませんでした。"}},
      {"pages missing: the account lines",
       3,
       false,
       false,
       {"beep", "flash",
        "question-no|処理終了|情報の取得が完了しました。\n書き出した事業所：2件\n"
        "取得できなかったページ：2件\n"
        "1ページ目に収まらなかった市区町村：2件（未取得の事業所 20件）\n"
        "残りはエリアの選択の下の「2ページ目以降も取得する」にチェックを入れて取得し直すと"
        "取得できます。\n"
        "保存したファイルを開きますか？"}},
      {"the site stops answering: what was kept and how to go on",
       4,
       false,
       false,
       {"beep", "flash",
        "message|Error|サイトへのアクセスができませんでした。\r\n（HTTP 503）\r\n"
        "Miravel から書き出した事業所：1件（ファイルに保存済み）\r\n"
        "しばらく時間を置いてから、同じ保存先を指定して取得開始すると続きから再開できます。"},
       true,
       "Miravelに接続できず中断：1件保存済み（同じ保存先で再開可）"},
      {"nothing listens at the origin: the origin named with the setting",
       2,
       false,
       false,
       {"beep", "flash",
        "message|Error|Miravel の接続先 http://127.0.0.1:9 に接続できませんでした。\r\n"
        "（接続が拒否されました）\r\n"
        "接続先が正しいか「接続先の設定」で確認してください。"},
       true,
       "Miravelに接続できず中断しました"},
  };
  for (const CompletionCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.crawler == 0)
      Crawlers(WriteOneOffice);
    else if (c.crawler == 1)
      Crawlers([](CrawlDriver&) {});
    else if (c.crawler == 3)
      Crawlers(WriteOneOfficeMissingPages);
    else if (c.crawler == 4)
      Crawlers(WriteOneOfficeThenUnreachable);
    else
      window->SetSiteCrawlers(SiteCrawlers{});
    window->SetPace(0);
    std::filesystem::remove(out);  // each case a new file: no question about replacing it
    view.log.clear();
    view.openSucceeds = c.opens;
    view.answers["処理終了"] = c.openIt;
    view.onQuestion.clear();
    if (c.fileGone)
      view.onQuestion["処理終了"] = [this] { std::filesystem::remove(out); };
    Run("start");
    EXPECT_TRUE(Running());
    ASSERT_TRUE(WaitIdle());
    std::vector<std::string> want = c.end;
    for (std::string& line : want) {
      for (std::size_t at; (at = line.find("%OUT%")) != std::string::npos;)
        line.replace(at, 5, out);
    }
    EXPECT_EQ(AfterSave(), want);
    EXPECT_EQ(view.text[Control::lblStatus], c.status);
    EXPECT_FALSE(window->CurrentJob());
    EXPECT_FALSE(window->Worker());
    EXPECT_EQ(window->JobEndCode(), c.crawler == 2 || c.crawler == 4 ? EndCode::kUnreachable
                                    : c.crawler == 1                 ? EndCode::kNoData
                                                                     : EndCode::kDone);
  }
}

TEST_F(JobLife, AFileThatCannotBeCreatedIsTold) {
  Crawlers(WriteOneOffice);
  view.saveAs = folder->Path("missing-folder/out.csv");
  Run("start");
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(view.log.size(), 4u);
  EXPECT_EQ(view.log[3].rfind("message|Error|ファイルに書き込めませんでした。\n" +
                                  folder->Path("missing-folder/out.csv"),
                              0),
            0u)
      << view.log[3];
}

TEST_F(JobLife, TheBarMovesByOfficesReadAndTheStatusTellsTheTimeLeft) {
  view.Reset();
  view.taskbarAvailable = true;
  Open(DeadOrigins());
  Run("area:13 tick:0-3");
  // One office per city; the worker waits inside the second city until the test lets it go.
  std::atomic<int> cities{0};
  std::atomic<bool> release{false};
  Crawlers([&](CrawlDriver& w) {
    WriteOneOffice(w);
    if (++cities == 2) {
      while (!release && !w.Terminated())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  view.saveAs = folder->Path("out.csv");
  view.log.clear();
  Run("start");
  EXPECT_EQ(view.text[Control::lblStatus], "ページ情報を取得中です。しばらくお待ちください。");
  ASSERT_TRUE(view.PumpUntil([&] { return cities == 2; }));
  view.Pump();
  // One city of four done and the second read: the bar stands between, by the offices read.
  EXPECT_EQ(view.progressMax, 1000);
  EXPECT_GT(view.progress, 250);
  EXPECT_LT(view.progress, 1000);
  const std::string status = view.text[Control::lblStatus];
  EXPECT_NE(status.find(" : 1/1件 取得中...　"), std::string::npos) << status;
  EXPECT_NE(status.find("%　残り "), std::string::npos) << status;
  release = true;
  ASSERT_TRUE(WaitIdle());
  // The taskbar button follows the bar, never back, and is full when the job is.
  std::vector<int> shown;
  for (const std::string& line : view.log) {
    if (line.rfind("taskbar|", 0) == 0 && line != "taskbar|none") {
      EXPECT_EQ(line.substr(line.find('/')), "/1000");
      shown.push_back(std::stoi(line.substr(8)));
    }
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(shown.back(), 1000);
  EXPECT_EQ(view.log.back(), "taskbar|none");
  EXPECT_EQ(view.progress, 0);
}

TEST_F(JobLife, EachCitysCountIsRememberedForTheNextJobsEstimate) {
  // Tokyo's first two cities, one office each (the list page reports one, lists one).
  Crawlers([](CrawlDriver& w) {
    w.Job().listedOnFirstPage = 1;
    WriteOneOffice(w);
  });
  window->SetPace(0);
  const std::string counts = folder->Path("db/city_counts.txt");
  Run("start");
  ASSERT_TRUE(WaitIdle());
  std::ifstream in(counts, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "1|13|中央区\t1\t1\n1|13|千代田区\t1\t1\n");

  // A memory that can be neither read nor written (a folder in its place) stops nothing.
  std::filesystem::remove(counts);
  std::filesystem::create_directories(counts);
  std::filesystem::remove(out);
  view.log.clear();
  Run("start");
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(view.log.back(), kDone);
  EXPECT_TRUE(std::filesystem::is_directory(counts));
}

struct CancelCase {
  const char* name;
  std::string presses;  // c = Cancel (はい unless `no`), each pumped in between
  bool no;              // 中断確認 answered いいえ
  bool honourStop;      // the worker notices the stop at once
  EndCode endCode;
  bool idleAtOnce;                // idle without waiting for the worker
  std::string status;             // the status line once idle (and the worker has ended)
  std::string statusAtOnce = {};  // the status line while the worker winds down
};

TEST_F(JobLife, CancelTable) {
  const CancelCase cases[] = {
      {"いいえ: the job goes on", "c", true, true, EndCode::kDone, false, ""},
      // No office written: nothing to resume (a stop after offices offers it, see start_test).
      {"はい: stopped without a message, the status tells what the file holds", "c", false, true,
       EndCode::kStopped, false, "中断：0件を書き出しました"},
      // The record is there while the worker winds down; a job that wrote no office then
      // removes it, and the status says what the file holds.
      {"twice: idle at once, Start waits for the worker, the count told when it has ended", "cc",
       false, false, EndCode::kStopped, true, "中断：0件を書き出しました",
       "中断しました（同じ保存先で再開できます）"},
  };
  int n = 0;
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A file of its own: a stopped job leaves one to resume.
    view.saveAs = folder->Path("cancel" + std::to_string(++n) + ".csv");
    Gate gate;
    gate.honourStop = c.honourStop;
    Crawlers(gate.Crawler());
    view.log.clear();
    view.answers["中断確認"] = !c.no;
    Run("start");
    ASSERT_TRUE(view.PumpUntil([&] { return gate.entered == 1; }));
    for (char p : c.presses) {
      (void)p;
      Run("cancel");
    }
    EXPECT_EQ(window->JobEndCode(), c.endCode);
    if (c.no) {
      EXPECT_TRUE(Running());
      EXPECT_EQ(AfterSave(), std::vector<std::string>{kStop});
      gate.release = true;
      ASSERT_TRUE(WaitIdle());
      EXPECT_EQ(AfterSave().back(),
                "message|検索終了|条件に該当するデータは見つかりませんでした。");
      continue;
    }
    if (c.idleAtOnce) {
      EXPECT_FALSE(view.Enabled(Control::btnCancel));
      EXPECT_TRUE(view.Enabled(Control::btnClear));
      EXPECT_TRUE(view.Enabled(Control::clstArea));
      EXPECT_FALSE(view.Enabled(Control::btnAction));
      EXPECT_EQ(window->ReleasedWorkers(), 1);
      Run("start");  // refused while the old worker winds down
      EXPECT_FALSE(window->CurrentJob());
      EXPECT_EQ(view.text[Control::lblStatus], c.statusAtOnce);
      gate.release = true;
    }
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(window->ReleasedWorkers(), 0);
    EXPECT_EQ(AfterSave(), std::vector<std::string>{kStop});  // no completion message
    EXPECT_EQ(gate.entered.load(), 1);                        // the second city was not crawled
    EXPECT_EQ(view.text[Control::lblStatus], c.status);
  }
}

TEST_F(JobLife, CloseDuringAJob) {
  Gate gate;
  Crawlers(gate.Crawler());
  Run("tick:3");
  Run("start");
  ASSERT_TRUE(view.PumpUntil([&] { return gate.entered == 1; }));

  EXPECT_FALSE(view.UserClose());  // いいえ: the job goes on
  EXPECT_EQ(view.log.back(), kClose);
  EXPECT_TRUE(Running());

  view.answers["終了確認"] = true;
  EXPECT_FALSE(view.UserClose());  // refused now; the window ends when the worker has stopped
  EXPECT_EQ(window->JobEndCode(), EndCode::kCloseSent);
  EXPECT_EQ(window->Phase(), JobPhase::Closing);
  ASSERT_TRUE(view.PumpUntil([&] { return view.closed; }));
  EXPECT_EQ(view.log, (std::vector<std::string>{view.log[0], kClose, kClose, "close"}));
  EXPECT_NE(folder->ReadIni().find("SelArea=1101"), std::string::npos);
  EXPECT_NE(folder->ReadIni().find("Area=13"), std::string::npos);
}

// The worker ends while 中断確認 or 終了確認 waits for an answer: the question is closed as
// いいえ before the completion question appears.
TEST_F(JobLife, TheWorkerEndsWhileAQuestionIsOpen) {
  for (const std::string caption : {"中断確認", "終了確認"}) {
    SCOPED_TRACE(caption);
    Gate gate;
    gate.honourStop = false;
    Crawlers(gate.Crawler());
    std::filesystem::remove(out);  // a new file each time: no question about replacing it
    view.log.clear();
    view.answers.clear();
    view.answers[caption] = true;
    view.onQuestion.clear();
    view.onQuestion[caption] = [&] {
      gate.release = true;
      view.PumpUntil([&] {
        return std::find(view.log.begin(), view.log.end(), kDone) != view.log.end() ||
               view.log.back().rfind("message|検索終了", 0) == 0;
      });
    };
    Run("start");
    ASSERT_TRUE(view.PumpUntil([&] { return gate.entered >= 1; }));
    if (caption == "中断確認")
      Run("cancel");
    else
      EXPECT_FALSE(view.UserClose());
    EXPECT_EQ(AfterSave(),
              (std::vector<std::string>{
                  caption == "中断確認" ? kStop : kClose, "closed|" + caption, "beep", "flash",
                  "message|検索終了|条件に該当するデータは見つかりませんでした。"}));
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(window->Phase(), JobPhase::Idle);
  }
}

}  // namespace
}  // namespace mv::window::test
