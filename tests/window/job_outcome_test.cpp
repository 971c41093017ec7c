// The completion path's mapping from end code and job result to what the user is told, and the
// system's reasons in the window's words.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "job/job_end_cases.h"
#include "net/proxy_setting_place.h"
#include "window/job_end_code.h"
#include "window/job_outcome.h"

using namespace mv;
using namespace mv::window;

namespace {

const std::string kPath = "/home/user/出力.csv";

const std::string kOutputFailure =
    "ファイルに書き込めませんでした。\n/home/user/出力.csv\n\n"
    "保存先のフォルダ、書き込みの権限、ディスクの空き容量を確認してください。\n"
    "（ディスクの空きが足りません）";

// The job's result: "data", "none", "output" (a write failed on a full disk), "error" (an
// error ended the crawl), "unreachable", or "unknown" (no job: a worker let go).
std::unique_ptr<CrawlJob> JobLeaving(const std::string& result) {
  // "unknown" gives no job at all, as when a worker was let go; every row using it expects no
  // message and the end code passed in kept unchanged.
  if (result == "unknown")
    return nullptr;
  // Every other result starts from one job that wrote 42 offices to kPath; the branches below only
  // change its status or add a reason.
  auto job = std::make_unique<CrawlJob>();
  job->outputFile = kPath;
  job->status = JobStatus::kOfficesWritten;
  job->officesWritten = 42;
  // Only the status changes here: officesWritten stays 42, yet the table expects kNoData, so the
  // no-data outcome follows the status and not the count.
  if (result == "none")
    job->status = JobStatus::kNothingWritten;
  if (result == "unreachable")
    job->status = JobStatus::kUnreachable;
  // The English outputError must never reach the user; the table expects the Japanese reason for
  // ENOSPC that ends kOutputFailure instead.
  if (result == "output") {
    job->status = JobStatus::kOutputFailed;
    job->outputErrno = ENOSPC;
    job->outputError = "cannot write: No space left on device";
  }
  // The status stays kOfficesWritten, yet "done, crawl error" expects kCrawlError: a non-empty
  // errorMessage alone turns a finished job into a crawl error.
  if (result == "error")
    job->errorMessage = "database is locked";
  return job;
}

using M = JobOutcome::Kind;

// endCode is what the completion path passes in, finalCode what DescribeOutcome settles on, and
// text is only the start of the expected text.
struct OutcomeCase {
  const char* name;
  EndCode endCode;
  std::string result;
  EndCode finalCode;
  // Expected true for every kDone row and for a stop whose file could not be written; false for
  // plain stops and for both close codes.
  bool alert;
  M message;
  std::string caption;
  std::string text;  // the start of the text
  // True exactly for kCloseRequested and kCloseSent, whatever the job left behind.
  bool endsProgram;
};

// 42 offices with no failed pages and no city over its first page, so no account lines stand
// between the count and the question.
const std::string kDone =
    "情報の取得が完了しました。\n書き出した事業所：42件\n保存したファイルを開きますか？";

// A stop shows nothing unless the output failed, which turns kStopped into kOutputFailed; both
// close codes keep their code even then but still show the write failure, and a let-go worker adds
// nothing to any code.
const OutcomeCase kOutcomes[] = {
    {"done with data", EndCode::kDone, "data", EndCode::kDone, true, M::AskToOpen, "処理終了",
     kDone, false},
    {"done, nothing found", EndCode::kDone, "none", EndCode::kNoData, true, M::Notice, "検索終了",
     "条件に該当するデータは見つかりませんでした。", false},
    {"done, site unreachable", EndCode::kDone, "unreachable", EndCode::kUnreachable, true,
     M::Notice, "Error", "サイトへのアクセスができませんでした。\r\n", false},
    {"done, crawl error", EndCode::kDone, "error", EndCode::kCrawlError, true, M::Notice, "Error",
     "取得処理中にエラーが発生したため中断しました。", false},
    {"done, output failed", EndCode::kDone, "output", EndCode::kOutputFailed, true, M::Notice,
     "Error", kOutputFailure, false},
    {"stopped", EndCode::kStopped, "data", EndCode::kStopped, false, M::None, "", "", false},
    {"stopped, nothing found", EndCode::kStopped, "none", EndCode::kStopped, false, M::None, "", "",
     false},
    {"stopped, output failed", EndCode::kStopped, "output", EndCode::kOutputFailed, true, M::Notice,
     "Error", kOutputFailure, false},
    {"stopped, worker let go", EndCode::kStopped, "unknown", EndCode::kStopped, false, M::None, "",
     "", false},
    {"close 5", EndCode::kCloseRequested, "data", EndCode::kCloseRequested, false, M::None, "", "",
     true},
    {"close 5, output failed", EndCode::kCloseRequested, "output", EndCode::kCloseRequested, false,
     M::Notice, "Error", kOutputFailure, true},
    {"close 5, worker let go", EndCode::kCloseRequested, "unknown", EndCode::kCloseRequested, false,
     M::None, "", "", true},
    {"close 6", EndCode::kCloseSent, "data", EndCode::kCloseSent, false, M::None, "", "", true},
    {"close 6, output failed", EndCode::kCloseSent, "output", EndCode::kCloseSent, false, M::Notice,
     "Error", kOutputFailure, true},
    {"close 6, worker let go", EndCode::kCloseSent, "unknown", EndCode::kCloseSent, false, M::None,
     "", "", true},
};

TEST(JobOutcomeTest, EveryEndCodeAndResult) {
  for (const OutcomeCase& c : kOutcomes) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<CrawlJob> job = JobLeaving(c.result);
    const JobOutcome o = DescribeOutcome(c.endCode, job.get());
    EXPECT_EQ(o.endCode, c.finalCode);
    EXPECT_EQ(o.alert, c.alert);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.caption, c.caption);
    // Prefix compare: the texts that go on with a system reason or advice are checked only up to
    // what the row gives.
    EXPECT_EQ(o.text.substr(0, c.text.size()), c.text);
    // An empty expected text demands an empty actual text, so the None rows are checked fully
    // despite the prefix compare.
    EXPECT_EQ(c.text.empty(), o.text.empty());
    EXPECT_EQ(o.endsProgram, c.endsProgram);
    // The completion path maps the end code, then FinishJob describes it again: same outcome.
    const JobOutcome again = DescribeOutcome(o.endCode, job.get());
    // The mapped code must be a fixed point: kDone with "none" gives kNoData, and describing
    // kNoData again must give kNoData and the same text.
    EXPECT_EQ(again.endCode, o.endCode);
    EXPECT_EQ(again.text, o.text);
    // No system text in English reaches the user.
    EXPECT_EQ(o.text.find("No space"), std::string::npos);
    EXPECT_EQ(o.text.find("database"), std::string::npos);
  }
}

// The end code of each way a job ends, from the table the command line shares.
TEST(JobOutcomeTest, EndCodeOfEveryJobEnd) {
  // Stopped cases pass kStopped and all others kDone, the two codes the completion path hands over
  // before any mapping.
  for (const job_end_table::JobEndCase& c : job_end_table::kJobEndCases) {
    SCOPED_TRACE(c.name);
    // The shared table's own JobLeaving builds this job, not the local one above.
    const std::unique_ptr<CrawlJob> job = job_end_table::JobLeaving(c);
    EXPECT_EQ(DescribeOutcome(c.stopped ? EndCode::kStopped : EndCode::kDone, job.get()).endCode,
              c.windowEndCode);
  }
}

// 1234 shows without separators, and the failed-pages line sits between the count line and the
// question.
TEST(JobOutcomeTest, TheCompletionQuestionCountsTheOfficesBeforeTheAccountLines) {
  CrawlJob job;
  job.status = JobStatus::kOfficesWritten;
  job.officesWritten = 1234;
  job.pagesFailed = 2;
  EXPECT_EQ(DescribeOutcome(EndCode::kDone, &job).text,
            "情報の取得が完了しました。\n書き出した事業所：1234件\n"
            "取得できなかったページ：2件\n保存したファイルを開きますか？");
}

TEST(JobOutcomeTest, OfficesLeftUnreadNameTheCheckBoxThatReadsThem) {
  // 2 cities over their first page and 35 offices left unread, as JobAccountLines prints them.
  const std::string kOver = "1ページ目に収まらなかった市区町村：2件（未取得の事業所 35件）";
  const std::string kHint =
      "\n残りはエリアの選択の下の「2ページ目以降も取得する」にチェックを入れて取得し直すと"
      "取得できます。";
  // The same job is checked with the later-pages box off and on; only the hint differs.
  for (const bool allPages : {false, true}) {
    SCOPED_TRACE(allPages);
    CrawlJob job;
    job.status = JobStatus::kOfficesWritten;
    job.citiesOverFirstPage = 2;
    job.officesNotRead = 35;
    job.allPages = allPages;
    // With the box ticked the rest lies beyond what any page gives: no hint.
    EXPECT_EQ(JobAccountLines(&job), "\n" + kOver + (allPages ? "" : kHint));
  }
}

TEST(JobOutcomeTest, EachEndSaysWhatWasKeptAndHowToGoOn) {
  // The site's name, the offices written, and whether the same file goes on.
  const struct {
    const char* name;
    // Picks Miravel or Tesska; the site's name appears in both the text and the status.
    bool site1;
    int written;
    bool resumable;
    // kDone for the unreachable rows and one workbook row, kStopped for the workbook failure on a
    // stop.
    EndCode endCode;  // as the completion path sees it
    bool workbook;
    std::string text;
    std::string status;  // the status line after it (unreachable only)
  } cases[] = {
      {"unreachable mid-job, resumable", true, 57, true, EndCode::kDone, false,
       "サイトへのアクセスができませんでした。\r\n（HTTP 503）\r\n"
       "Miravel から書き出した事業所：57件（ファイルに保存済み）\r\n"
       "しばらく時間を置いてから、同じ保存先を指定して取得開始すると続きから再開できます。",
       "Miravelに接続できず中断：57件保存済み（同じ保存先で再開可）"},
      {"unreachable, nothing to resume", false, 0, false, EndCode::kDone, false,
       "サイトへのアクセスができませんでした。\r\n（HTTP 503）\r\n"
       "Tesska から取得できた事業所はありません。\r\n"
       "しばらく時間を置いてから再度実行してください。",
       "Tesskaに接続できず中断しました"},
      {"unreachable after some offices, the record gone", false, 8, false, EndCode::kDone, false,
       "サイトへのアクセスができませんでした。\r\n（HTTP 503）\r\n"
       "Tesska から書き出した事業所：8件（ファイルに保存済み）\r\n"
       "しばらく時間を置いてから再度実行してください。",
       "Tesskaに接続できず中断：8件保存済み"},
      {"workbook not put in place, resumable", true, 120, true, EndCode::kDone, true,
       "Excelブックを保存できませんでした。\n/home/user/出力.xlsx\n\n"
       "取得した事業所 120件の行は失われていません。\n"
       "このファイルを Excel などで開いている場合は閉じてから、同じ保存先を指定して取得開始すると、"
       "続きからブックを作成できます。\n（アクセスが拒否されました）",
       ""},
      {"workbook not put in place on a stop", true, 3, false, EndCode::kStopped, true,
       "Excelブックを保存できませんでした。\n/home/user/出力.xlsx\n\n"
       "取得した事業所 3件の行は失われていません。\n"
       "このファイルを Excel などで開いている場合は閉じてから、もう一度取得開始してください。\n"
       "（アクセスが拒否されました）",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrawlJob job;
    job.selection.site = c.site1 ? Site::kMiravel : Site::kTesska;
    job.officesWritten = c.written;
    // A workbook that could not be saved: EACCES is expected as the refused-access reason at the
    // end of the text.
    if (c.workbook) {
      job.outputFile = "/home/user/出力.xlsx";
      job.status = JobStatus::kOutputFailed;
      job.workbookFailed = true;
      job.outputErrno = EACCES;
    } else {
      // An unreachable end after 4 pages arrived and 5 failed, the last with HTTP 503, the reason
      // each unreachable text quotes.
      job.status = JobStatus::kUnreachable;
      job.pagesFetched = 4;
      job.pagesFailed = 5;
      job.lastFailure.kind = FetchFailure::kHttpStatus;
      job.lastFailure.httpStatus = 503;
    }
    // The third argument decides whether the text offers going on with the same file: 57 offices
    // resumable, 8 not.
    const JobOutcome o = DescribeOutcome(c.endCode, &job, c.resumable);
    EXPECT_EQ(o.caption, "Error");
    EXPECT_EQ(o.text, c.text);
    if (!c.status.empty()) {
      // Only the unreachable rows give a status: resumable adds "同じ保存先で再開可", and 0 offices gives
      // no count.
      EXPECT_EQ(UnreachableStatus(&job, c.resumable), c.status);
    }
  }
  // Without a job neither the site nor the count is known, so the status names neither.
  EXPECT_EQ(UnreachableStatus(nullptr, true), "サイトに接続できず中断しました");
}

// A resumed job reopens its CSV; Excel holding it open refuses the access, and the user is told
// to close it and start the same file again.
TEST(JobOutcomeTest, ACsvRefusedToTheJobNamesExcelAndTheResume) {
  CrawlJob job;
  job.outputFile = kPath;
  job.status = JobStatus::kOutputFailed;
  job.outputErrno = EACCES;
  // The resumable and non-resumable texts share this start and the rest below, and differ only in
  // the sentence between them.
  const std::string start = "ファイルに書き込めませんでした。\n" + kPath +
                            "\n\n"
                            "このファイルを Excel などで開いている場合は閉じてから、";
  // The trailing "（" opens the system reason, which the prefix compare leaves unchecked.
  const std::string rest =
      "\nそれ以外の場合は保存先のフォルダと書き込みの権限を確認してください。\n（";
  EXPECT_EQ(OutputFailureText(job, true).rfind(
                start + "同じ保存先を指定して取得開始すると続きから再開できます。" + rest, 0),
            0u)
      << OutputFailureText(job, true);
  EXPECT_EQ(OutputFailureText(job, false).rfind(start + "もう一度取得開始してください。" + rest, 0),
            0u)
      << OutputFailureText(job, false);
}

TEST(JobOutcomeTest, AFileThatCannotBeReplacedSaysWhyAndWhatToDo) {
  const std::string path = "C:\\Users\\事務\\Miravel事業所一覧.csv";
  const std::string kInUse =
      "選択されたファイルが他のアプリケーションで使用中の為\n"
      "開くことができませんでした。\n" +
      path +
      "\n\nExcel などでこのファイルを開いている場合は閉じてから、もう一度"
      "取得開始してください。別の名前を指定することもできます。";
  // kOther is expected to give the same in-use text as kInUse.
  const struct {
    RemovalFailure failure;
    std::string text;
  } cases[] = {
      {RemovalFailure::kInUse, kInUse},
      {RemovalFailure::kOther, kInUse},
      {RemovalFailure::kReadOnlyFile,
       "選択されたファイルは読み取り専用のため、置き換えることができませんでした。\n" + path +
           "\n\n読み取り専用を解除するか、別の名前を指定してください。"},
      {RemovalFailure::kReadOnlyFolder,
       "保存先のフォルダに書き込めないため（読み取り専用、または書き込みの権限がありません）、"
       "ファイルを置き換えることができませんでした。\n" +
           path + "\n\n別のフォルダを指定してください。"},
      {RemovalFailure::kFolder, "同じ名前のフォルダがあるため、保存できませんでした。\n" + path +
                                    "\n\n別の名前を指定してください。"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceFailureText(c.failure, path), c.text);
}

// 57 offices written; the null rows stand for a worker let go, whose count is not known.
TEST(JobOutcomeTest, StatusAfterAStopSaysWhatTheFileHoldsAndHowToGoOn) {
  CrawlJob job;
  job.officesWritten = 57;
  const struct {
    const CrawlJob* job;  // null: a worker let go, its count not known
    bool resumable;
    const char* status;
  } cases[] = {
      {&job, true, "中断：57件を書き出しました（同じ保存先で再開できます）"},
      {&job, false, "中断：57件を書き出しました"},
      {nullptr, true, "中断しました（同じ保存先で再開できます）"},
      {nullptr, false, "中断しました"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StoppedStatus(c.job, c.resumable), c.status);
}

TEST(JobOutcomeTest, AnOriginThatCannotBeReachedIsNamedWithTheSetting) {
  const std::string kLater = "サイトへのアクセスができませんでした。\r\n";
  const struct {
    const char* name;
    bool site1;
    FetchFailure cause;
    // Only the HTTP-status and proxy-authentication rows set a status; it is quoted in the reason,
    // as 503 or 407.
    long httpStatus;
    // Refused with nothing fetched names the origin and the setting; refused after 3 pages uses
    // the generic access wording instead.
    int pagesFetched;  // in this run
    std::string text;  // the start of the text
  } cases[] = {
      {"refused, nothing arrived", true, FetchFailure::kConnectionRefused, 0, 0,
       "Miravel の接続先 http://127.0.0.1:9 "
       "に接続できませんでした。\r\n（接続が拒否されました）\r\n"
       "接続先が正しいか「接続先の設定」で確認してください。"},
      {"unknown host", false, FetchFailure::kNameNotResolved, 0, 0,
       "Tesska の接続先 https://t.example に接続できませんでした。\r\n"
       "（ホスト名を解決できませんでした）\r\n"},
      {"TLS", true, FetchFailure::kTlsCertificate, 0, 0,
       "Miravel の接続先 http://127.0.0.1:9 に接続できませんでした。\r\n"
       "（証明書を確認できませんでした。社内のプロキシが通信を中継している場合は、その認証局の"
       "証明書ファイルを「接続先の設定」（設定ファイルの [Sites] CaFile）で指定してください）"},
      {"refused after pages arrived: the site went away", true, FetchFailure::kConnectionRefused, 0,
       3, kLater + "（接続が拒否されました）\r\nMiravel から取得できた事業所はありません。"},
      {"busy site", true, FetchFailure::kHttpStatus, 503, 0,
       kLater + "（HTTP 503）\r\nMiravel から取得できた事業所はありません。"},
      // A failure at the proxy points at the proxy setting, also after pages arrived.
      {"proxy refused", true, FetchFailure::kProxyRefused, 0, 0,
       "Miravel にプロキシ経由で接続できませんでした。\r\n"
       "（プロキシ proxy.example:3128 に接続を拒否されました）\r\n"
       "プロキシの設定を確認してください：" +
           std::string(ProxySettingPlaceJapanese())},
      {"proxy asks for a password", false, FetchFailure::kProxyAuth, 407, 3,
       "Tesska にプロキシ経由で接続できませんでした。\r\n"
       "（プロキシ proxy.example:3128 がユーザー名とパスワードを求めています（407））\r\n"
       "プロキシの設定を確認してください："},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrawlJob job;
    job.selection.site = c.site1 ? Site::kMiravel : Site::kTesska;
    // Both origins are set, so each row checks that the selected site picks its own: Miravel takes
    // site1Origin, Tesska site2Origin.
    job.site1Origin = "http://127.0.0.1:9";
    job.site2Origin = "https://t.example";
    job.status = JobStatus::kUnreachable;
    job.pagesFailed = 5;
    job.pagesFetched = c.pagesFetched;
    job.lastFailure.kind = c.cause;
    job.lastFailure.httpStatus = c.httpStatus;
    // A proxy address only for proxy failures; the reason quotes it as "proxy.example:3128".
    if (IsProxyFailure(c.cause))
      job.lastFailure.proxy = "proxy.example:3128";
    // Always kDone: the unreachable status alone decides the Error caption.
    const JobOutcome o = DescribeOutcome(EndCode::kDone, &job);
    EXPECT_EQ(o.caption, "Error");
    EXPECT_EQ(o.text.substr(0, c.text.size()), c.text);
  }
}

}  // namespace
