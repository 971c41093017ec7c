/*
 * Appends the job's account and failure cause to its end messages. A null job adds nothing, and
 * each added piece starts with its own line break, so callers can append it straight after a
 * sentence.
 */
#include "app/job_outcome_text.h"

#include "net/fetch_cause_ja.h"
#include "crawl/crawl_job.h"

namespace mv::app {

QString JobAccountLines(const CrawlJob* job) {
  QString lines;
  if (!job)
    return lines;
  if (job->pagesFailed > 0)
    lines += QStringLiteral("\n取得できなかったページ：%1件").arg(job->pagesFailed);
  if (job->citiesOverFirstPage > 0) {
    lines += QStringLiteral("\n1ページ目に収まらなかった市区町村：%1件（未取得の事業所 %2件）")
                 .arg(job->citiesOverFirstPage)
                 .arg(job->officesNotRead);
  }
  return lines;
}

QString UnreachableMessage(const CrawlJob* job) {
  QString text = QStringLiteral("サイトへのアクセスができませんでした。\r\n");
  // A cause is named only when at least one page failed; only then is lastFailure read.
  if (job && job->pagesFailed > 0) {
    text += QStringLiteral("（") + QString::fromStdString(FetchCauseJapanese(job->lastFailure)) +
            QStringLiteral("）\r\n");
  }
  return text + QStringLiteral("しばらく時間を置いてから再度実行してください。");
}

}  // namespace mv::app
