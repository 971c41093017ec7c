#include "app/job_outcome.h"

#include <QFile>

#include "app/job_end_code.h"
#include "app/job_outcome_text.h"
#include "app/system_reason.h"

namespace mv::app {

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

JobOutcome Notice(JobOutcome o, const QString& caption, const QString& text) {
  o.message = JobOutcome::Message::Notice;
  o.caption = caption;
  o.text = text;
  return o;
}

}  // namespace

QString OutputFailureText(const CrawlJob& job) {
  QString text = QStringLiteral("ファイルに書き込めませんでした。\n") +
                 QFile::decodeName(job.FSaveFile.c_str()) +
                 QStringLiteral(
                     "\n\n保存先のフォルダ、書き込みの権限、ディスクの空き容量を"
                     "確認してください。");
  if (job.outputErrno != 0)
    text += QStringLiteral("\n（") + SystemReason(job.outputErrno) + QStringLiteral("）");
  return text;
}

JobOutcome DescribeOutcome(int endCode, const CrawlJob* job) {
  JobOutcome o;
  o.endCode = FinalEndCode(endCode, job);
  switch (o.endCode) {
    case kEndDone:
      o.alert = true;
      o.message = JobOutcome::Message::AskToOpen;
      o.caption = QStringLiteral("処理終了");
      o.text = QStringLiteral("情報の取得が完了しました。") + JobAccountLines(job) +
               QStringLiteral("\n保存したファイルを開きますか？");
      return o;
    case kEndNoData:
      o.alert = true;
      return Notice(
          o, QStringLiteral("検索終了"),
          QStringLiteral("条件に該当するデータは見つかりませんでした。") + JobAccountLines(job));
    case kEndOutputFailed:
      o.alert = true;
      return Notice(o, QStringLiteral("Error"), OutputFailureText(*job));
    case kEndCrawlError:
      o.alert = true;
      return Notice(o, QStringLiteral("Error"),
                    QStringLiteral("取得処理中にエラーが発生したため中断しました。\n"
                                   "保存したファイルには途中までの情報が含まれています。"));
    case kEndUnreachable:
      o.alert = true;
      return Notice(o, QStringLiteral("Error"), UnreachableMessage(job));
    case kEndCloseRequested:
    case kEndCloseSent:
      o.endsProgram = true;
      if (OutputFailed(job))
        return Notice(o, QStringLiteral("Error"), OutputFailureText(*job));
      return o;
    default:  // stopped by the user: nothing is said
      return o;
  }
}

}  // namespace mv::app
