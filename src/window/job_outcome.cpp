#include "window/job_outcome.h"

#include "net/fetch_cause_ja.h"
#include "net/proxy_setting_place.h"
#include "platform/system_reason_ja.h"
#include "window/job_end_code.h"

namespace mv::window {

namespace {

bool OutputFailed(const CrawlJob* job) {
  return job && job->FGetStatus == kGetStatusOutputFailed;
}

// The end code once the job's own result is known: a job that was not stopped ends as what it
// found, and a file that could not be written is reported unless the program is ending (that
// path reports it too, see DescribeOutcome).
int FinalEndCode(int endCode, const CrawlJob* job) {
  if (!job)
    return endCode;
  if (OutputFailed(job) && (endCode == kEndDone || endCode == kEndStopped))
    return kEndOutputFailed;
  if (endCode != kEndDone)
    return endCode;
  if (!job->errorMessage.empty())
    return kEndCrawlError;
  if (job->FGetStatus == kGetStatusUnreachable)
    return kEndUnreachable;
  if (job->FGetStatus == kGetStatusNone)
    return kEndNoData;
  return kEndDone;
}

JobOutcome Notice(JobOutcome o, const std::string& caption, const std::string& text) {
  o.message = JobOutcome::Kind::Notice;
  o.caption = caption;
  o.text = text;
  return o;
}

}  // namespace

std::string OutputFailureText(const CrawlJob& job) {
  std::string text = "ファイルに書き込めませんでした。\n" + job.FSaveFile +
                     "\n\n保存先のフォルダ、書き込みの権限、ディスクの空き容量を確認してください。";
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
  }
  return lines;
}

std::string UnreachableMessage(const CrawlJob* job) {
  if (job && job->ProxySeemsWrong()) {
    // The proxy failed, not the site: its setting is what to look at, not the site's origin.
    return std::string(job->selection.rdSelCtgr1 ? "Miravel" : "Tesska") +
           " にプロキシ経由で接続できませんでした。\r\n（" + FetchCauseJapanese(job->lastFailure) +
           "）\r\nプロキシの設定を確認してください：" + ProxySettingPlaceJapanese();
  }
  if (job && job->OriginSeemsWrong()) {
    // Nothing arrived and the cause points at the origin itself (nothing listens there, an
    // unknown host, no TLS with it): waiting will not help, the setting may be wrong.
    const bool site1 = job->selection.rdSelCtgr1;
    return std::string(site1 ? "Miravel" : "Tesska") + " の接続先 " +
           (site1 ? job->site1Origin : job->site2Origin) + " に接続できませんでした。\r\n（" +
           FetchCauseJapanese(job->lastFailure) + "）\r\n" +
           "接続先が正しいか「接続先の設定」で確認してください。";
  }
  std::string text = "サイトへのアクセスができませんでした。\r\n";
  if (job && job->pagesFailed > 0)
    text += "（" + FetchCauseJapanese(job->lastFailure) + "）\r\n";
  return text + "しばらく時間を置いてから再度実行してください。";
}

JobOutcome DescribeOutcome(int endCode, const CrawlJob* job) {
  JobOutcome o;
  o.endCode = FinalEndCode(endCode, job);
  switch (o.endCode) {
    case kEndDone:
      o.alert = true;
      o.message = JobOutcome::Kind::AskToOpen;
      o.caption = "処理終了";
      o.text = "情報の取得が完了しました。" +
               (job ? "\n書き出した事業所：" + std::to_string(job->officesWritten) + "件"
                    : std::string()) +
               JobAccountLines(job) + "\n保存したファイルを開きますか？";
      return o;
    case kEndNoData:
      o.alert = true;
      return Notice(o, "検索終了",
                    "条件に該当するデータは見つかりませんでした。" + JobAccountLines(job));
    case kEndOutputFailed:
      o.alert = true;
      return Notice(o, "Error", OutputFailureText(*job));
    case kEndCrawlError:
      o.alert = true;
      return Notice(o, "Error",
                    "取得処理中にエラーが発生したため中断しました。\n"
                    "保存したファイルには途中までの情報が含まれています。");
    case kEndUnreachable:
      o.alert = true;
      return Notice(o, "Error", UnreachableMessage(job));
    case kEndCloseRequested:
    case kEndCloseSent:
      o.endsProgram = true;
      if (OutputFailed(job))
        return Notice(o, "Error", OutputFailureText(*job));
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

std::string OpenFailedText(const std::string& path) {
  return "ファイルを開くことができませんでした。\n" + path +
         "\n\nこの種類のファイルを開くアプリケーションが設定されていない可能性があります。";
}

}  // namespace mv::window
