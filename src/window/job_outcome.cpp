#include "window/job_outcome.h"

#include <cerrno>

#include "job/job_end.h"
#include "net/fetch_cause_ja.h"
#include "net/proxy_setting_place.h"
#include "platform/system_reason_ja.h"
#include "window/job_end_code.h"
#include "window/window_layout.h"

namespace mv::window {

namespace {

bool OutputFailed(const CrawlJob* job) {
  return job && job->status == JobStatus::kOutputFailed;
}

// The end code once the job's own result is known (DecideJobEnd). While the program is ending
// the end code stays; that path reports a file that could not be written too (DescribeOutcome).
EndCode FinalEndCode(EndCode endCode, const CrawlJob* job) {
  if (!job || (endCode != EndCode::kDone && endCode != EndCode::kStopped))
    return endCode;
  switch (DecideJobEnd(*job, endCode == EndCode::kStopped)) {
    case JobEnd::kDone:
      return EndCode::kDone;
    case JobEnd::kNoData:
      return EndCode::kNoData;
    case JobEnd::kStopped:
      return EndCode::kStopped;
    case JobEnd::kOutputFailed:
      return EndCode::kOutputFailed;
    case JobEnd::kCrawlError:
      return EndCode::kCrawlError;
    case JobEnd::kUnreachable:
      return EndCode::kUnreachable;
  }
  return endCode;
}

JobOutcome Notice(JobOutcome o, const std::string& caption, const std::string& text) {
  o.message = JobOutcome::Kind::Notice;
  o.caption = caption;
  o.text = text;
  return o;
}

const char* SiteName(const CrawlJob& job) {
  return SiteBrand(job.selection.site);
}

}  // namespace

std::string OutputFailureText(const CrawlJob& job, bool resumable) {
  if (job.workbookFailed) {
    // The lines are safe in the journal beside the workbook: the workbook is what is missing,
    // most often because the previous one is open in Excel.
    std::string text = "Excelブックを保存できませんでした。\n" + job.outputFile +
                       "\n\n取得した事業所 " + std::to_string(job.officesWritten) +
                       "件の行は失われていません。\n"
                       "このファイルを Excel などで開いている場合は閉じてから、";
    text += resumable ? "同じ保存先を指定して取得開始すると、続きからブックを作成できます。"
                      : "もう一度取得開始してください。";
    if (job.outputErrno != 0)
      text += "\n（" + SystemReasonJapanese(job.outputErrno) + "）";
    return text;
  }
  std::string text = "ファイルに書き込めませんでした。\n" + job.outputFile + "\n\n";
  if (job.outputErrno == EACCES || job.outputErrno == EBUSY) {
    // Refused access is most often Excel holding the file open (a resume reopens the CSV).
    text += "このファイルを Excel などで開いている場合は閉じてから、";
    text += resumable ? "同じ保存先を指定して取得開始すると続きから再開できます。"
                      : "もう一度取得開始してください。";
    text += "\nそれ以外の場合は保存先のフォルダと書き込みの権限を確認してください。";
  } else {
    text += "保存先のフォルダ、書き込みの権限、ディスクの空き容量を確認してください。";
  }
  if (job.outputErrno != 0)
    text += "\n（" + SystemReasonJapanese(job.outputErrno) + "）";
  return text;
}

std::string JobAccountLines(const CrawlJob* job) {
  std::string lines;
  if (!job)
    return lines;
  if (job->pagesFailed > 0)
    lines += "\n取得できなかったページ：" + std::to_string(job->pagesFailed) + "件";
  if (job->citiesOverFirstPage > 0) {
    lines += "\n1ページ目に収まらなかった市区町村：" + std::to_string(job->citiesOverFirstPage) +
             "件（未取得の事業所 " + std::to_string(job->officesNotRead) + "件）";
    if (!job->allPages)
      lines += std::string("\n残りはエリアの選択の下の「") + kAllPagesCaption +
               "」にチェックを入れて取得し直すと取得できます。";
  }
  return lines;
}

std::string UnreachableMessage(const CrawlJob* job, bool resumable) {
  if (job && job->ProxySeemsWrong()) {
    // The proxy failed, not the site: its setting is what to look at, not the site's origin.
    return std::string(SiteName(*job)) + " にプロキシ経由で接続できませんでした。\r\n（" +
           FetchCauseJapanese(job->lastFailure) + "）\r\nプロキシの設定を確認してください：" +
           ProxySettingPlaceJapanese();
  }
  if (job && job->OriginSeemsWrong()) {
    // Nothing arrived and the cause points at the origin itself (nothing listens there, an
    // unknown host, no TLS with it): waiting will not help, the setting may be wrong.
    const bool site1 = job->selection.site == Site::kMiravel;
    return std::string(SiteName(*job)) + " の接続先 " +
           (site1 ? job->site1Origin : job->site2Origin) + " に接続できませんでした。\r\n（" +
           FetchCauseJapanese(job->lastFailure) + "）\r\n" +
           "接続先が正しいか「接続先の設定」で確認してください。";
  }
  std::string text = "サイトへのアクセスができませんでした。\r\n";
  if (!job)
    return text + "しばらく時間を置いてから再度実行してください。";
  if (job->pagesFailed > 0)
    text += "（" + FetchCauseJapanese(job->lastFailure) + "）\r\n";
  // What was kept, from which site, and how the rest is fetched.
  if (job->officesWritten == 0)
    return text + SiteName(*job) +
           " から取得できた事業所はありません。\r\nしばらく時間を置いてから再度実行してください。";
  text += std::string(SiteName(*job)) + " から書き出した事業所：" +
          std::to_string(job->officesWritten) + "件（ファイルに保存済み）\r\n";
  if (resumable)
    return text +
           "しばらく時間を置いてから、同じ保存先を指定して取得開始すると続きから再開できます。";
  return text + "しばらく時間を置いてから再度実行してください。";
}

JobOutcome DescribeOutcome(EndCode endCode, const CrawlJob* job, bool resumable) {
  JobOutcome o;
  o.endCode = FinalEndCode(endCode, job);
  switch (o.endCode) {
    case EndCode::kDone:
      o.alert = true;
      o.message = JobOutcome::Kind::AskToOpen;
      o.caption = "処理終了";
      o.text = "情報の取得が完了しました。" +
               (job ? "\n書き出した事業所：" + std::to_string(job->officesWritten) + "件"
                    : std::string()) +
               JobAccountLines(job) + "\n保存したファイルを開きますか？";
      return o;
    case EndCode::kNoData:
      o.alert = true;
      return Notice(o, "検索終了",
                    "条件に該当するデータは見つかりませんでした。" + JobAccountLines(job));
    case EndCode::kOutputFailed:
      o.alert = true;
      return Notice(o, "Error", OutputFailureText(*job, resumable));
    case EndCode::kCrawlError:
      o.alert = true;
      return Notice(o, "Error",
                    "取得処理中にエラーが発生したため中断しました。\n"
                    "保存したファイルには途中までの情報が含まれています。");
    case EndCode::kUnreachable:
      o.alert = true;
      return Notice(o, "Error", UnreachableMessage(job, resumable));
    case EndCode::kCloseRequested:
    case EndCode::kCloseSent:
      o.endsProgram = true;
      if (OutputFailed(job))
        return Notice(o, "Error", OutputFailureText(*job, resumable));
      return o;
    default:  // stopped by the user: nothing is said
      return o;
  }
}

std::string StoppedStatus(const CrawlJob* job, bool resumable) {
  // Short: the status line holds about thirty characters.
  std::string text = job ? "中断：" + std::to_string(job->officesWritten) + "件を書き出しました"
                         : std::string("中断しました");
  if (resumable)
    text += "（同じ保存先で再開できます）";
  return text;
}

std::string UnreachableStatus(const CrawlJob* job, bool resumable) {
  // Short, as the stopped status: the site, what the file holds, how to go on.
  if (!job)
    return "サイトに接続できず中断しました";
  if (job->officesWritten == 0)
    return std::string(SiteName(*job)) + "に接続できず中断しました";
  std::string text = std::string(SiteName(*job)) + "に接続できず中断：" +
                     std::to_string(job->officesWritten) + "件保存済み";
  if (resumable)
    text += "（同じ保存先で再開可）";
  return text;
}

std::string ReplaceFailureText(RemovalFailure failure, const std::string& path) {
  switch (failure) {
    case RemovalFailure::kReadOnlyFile:
      return "選択されたファイルは読み取り専用のため、置き換えることができませんでした。\n" + path +
             "\n\n読み取り専用を解除するか、別の名前を指定してください。";
    case RemovalFailure::kReadOnlyFolder:
      return "保存先のフォルダに書き込めないため（読み取り専用、または書き込みの権限がありません）"
             "、"
             "ファイルを置き換えることができませんでした。\n" +
             path + "\n\n別のフォルダを指定してください。";
    case RemovalFailure::kFolder:
      return "同じ名前のフォルダがあるため、保存できませんでした。\n" + path +
             "\n\n別の名前を指定してください。";
    case RemovalFailure::kNone:
    case RemovalFailure::kInUse:
    case RemovalFailure::kOther:
      break;
  }
  return "選択されたファイルが他のアプリケーションで使用中の為\n開くことができませんでした。\n" +
         path +
         "\n\nExcel などでこのファイルを開いている場合は閉じてから、もう一度取得開始してください。"
         "別の名前を指定することもできます。";
}

std::string OpenFailedText(const std::string& path) {
  return "ファイルを開くことができませんでした。\n" + path +
         "\n\nこの種類のファイルを開くアプリケーションが設定されていない可能性があります。";
}

}  // namespace mv::window
