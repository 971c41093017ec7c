// The completion path's mapping from end code and job result to what the user is told, and the
// system's reasons in the window's words.
#include <QtTest>
#include <cerrno>

#include "app/job_end_code.h"
#include "app/job_outcome.h"
#include "app/system_reason.h"

using namespace mv;
using namespace mv::app;

// Lets addColumn and QFETCH carry the message kind as a data column.
Q_DECLARE_METATYPE(JobOutcome::Message)

namespace {

// The save path put into each job; it reappears as the second line of kOutputFailure, so the
// output-failure text is checked to name the file.
const QString kPath = QStringLiteral("/home/user/出力.csv");

// The last line is the phrase the data table below gives SystemReason(ENOSPC), not the job's
// English outputError.
const QString kOutputFailure = QStringLiteral(
    "ファイルに書き込めませんでした。\n/home/user/出力.csv\n\n"
    "保存先のフォルダ、書き込みの権限、ディスクの空き容量を確認してください。\n"
    "（ディスクの空きが足りません）");

// The job's result: "data", "none", "output" (a write failed on a full disk), "error" (an
// error ended the crawl), "unreachable", or "unknown" (no job: a worker let go).
std::unique_ptr<CrawlJob> JobLeaving(const QString& result) {
  // No job at all: DescribeOutcome is given a null pointer.
  if (result == QLatin1String("unknown"))
    return nullptr;
  auto job = std::make_unique<CrawlJob>();
  // FSaveFile holds the name as encodeName's local 8-bit bytes.
  job->FSaveFile = QFile::encodeName(kPath).toStdString();
  // Every result starts as data, and the checks below change it; a string not named here stays
  // data.
  job->FGetStatus = kGetStatusData;
  if (result == QLatin1String("none"))
    job->FGetStatus = kGetStatusNone;
  if (result == QLatin1String("unreachable"))
    job->FGetStatus = kGetStatusUnreachable;
  if (result == QLatin1String("output")) {
    job->FGetStatus = kGetStatusOutputFailed;
    job->outputErrno = ENOSPC;
    job->outputError = "cannot write: No space left on device";
  }
  // "error" leaves FGetStatus at data and sets only errorMessage, yet the table expects
  // kEndCrawlError, so the message alone decides that case.
  if (result == QLatin1String("error"))
    job->errorMessage = "database is locked";
  return job;
}

}  // namespace

class JobOutcomeTest : public QObject {
  Q_OBJECT

 private slots:
  void outcomes_data() {
    QTest::addColumn<int>("endCode");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("finalCode");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<JobOutcome::Message>("message");
    QTest::addColumn<QString>("caption");
    // Only the expected start: outcomes compares the actual text's prefix of this length.
    QTest::addColumn<QString>("text");  // the start of the text
    QTest::addColumn<bool>("endsProgram");
    using M = JobOutcome::Message;
    const QString done =
        QStringLiteral("情報の取得が完了しました。\n保存したファイルを開きますか？");
    // Columns in order: end code passed, job result, end code returned, alert, message kind,
    // caption, text start, ends program.
    QTest::newRow("done with data")
        << kEndDone << "data" << kEndDone << true << M::AskToOpen << "処理終了" << done << false;
    QTest::newRow("done, nothing found")
        << kEndDone << "none" << kEndNoData << true << M::Notice << "検索終了"
        << QStringLiteral("条件に該当するデータは見つかりませんでした。") << false;
    QTest::newRow("done, site unreachable")
        << kEndDone << "unreachable" << kEndUnreachable << true << M::Notice << "Error"
        << QStringLiteral("サイトへのアクセスができませんでした。\r\n") << false;
    QTest::newRow("done, crawl error")
        << kEndDone << "error" << kEndCrawlError << true << M::Notice << "Error"
        << QStringLiteral("取得処理中にエラーが発生したため中断しました。") << false;
    // A failed write is reported even after a stop, as the next rows show: kEndStopped becomes
    // kEndOutputFailed with an alert.
    QTest::newRow("done, output failed") << kEndDone << "output" << kEndOutputFailed << true
                                         << M::Notice << "Error" << kOutputFailure << false;
    // A stop with data or none found says nothing and keeps kEndStopped.
    QTest::newRow("stopped") << kEndStopped << "data" << kEndStopped << false << M::None << ""
                             << "" << false;
    QTest::newRow("stopped, nothing found")
        << kEndStopped << "none" << kEndStopped << false << M::None << ""
        << "" << false;
    QTest::newRow("stopped, output failed") << kEndStopped << "output" << kEndOutputFailed << true
                                            << M::Notice << "Error" << kOutputFailure << false;
    QTest::newRow("stopped, worker let go")
        << kEndStopped << "unknown" << kEndStopped << false << M::None << ""
        << "" << false;
    // Both close codes end the program and keep their code. A failed write still shows its notice,
    // but without an alert.
    for (const int close : {kEndCloseRequested, kEndCloseSent}) {
      const QByteArray n = QByteArray::number(close);
      QTest::newRow("close " + n) << close << "data" << close << false << M::None << ""
                                  << "" << true;
      QTest::newRow("close " + n + ", output failed")
          << close << "output" << close << false << M::Notice << "Error" << kOutputFailure << true;
      QTest::newRow("close " + n + ", worker let go")
          << close << "unknown" << close << false << M::None << ""
          << "" << true;
    }
  }

  void outcomes() {
    QFETCH(int, endCode);
    QFETCH(QString, result);
    QFETCH(int, finalCode);
    QFETCH(bool, alert);
    QFETCH(JobOutcome::Message, message);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(bool, endsProgram);
    const std::unique_ptr<CrawlJob> job = JobLeaving(result);
    const JobOutcome o = DescribeOutcome(endCode, job.get());
    QCOMPARE(o.endCode, finalCode);
    QCOMPARE(o.alert, alert);
    QVERIFY(o.message == message);
    QCOMPARE(o.caption, caption);
    // left(0) of any text is empty, so an empty expected text would match anything here; the next
    // check requires the actual text to be empty too.
    QCOMPARE(o.text.left(text.size()), text);
    QCOMPARE(text.isEmpty(), o.text.isEmpty());
    QCOMPARE(o.endsProgram, endsProgram);
    // The completion path maps the end code, then FinishJob describes it again: same outcome.
    const JobOutcome again = DescribeOutcome(o.endCode, job.get());
    QCOMPARE(again.endCode, o.endCode);
    QCOMPARE(again.text, o.text);
    // No system text in English reaches the user.
    QVERIFY(!o.text.contains(QStringLiteral("No space")));
    QVERIFY(!o.text.contains(QStringLiteral("database")));
  }

  void systemReasonsAreJapanese_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("reason");
    QTest::newRow("ENOENT") << ENOENT << QStringLiteral("フォルダが見つかりません");
    QTest::newRow("ENOTDIR") << ENOTDIR << QStringLiteral("フォルダが見つかりません");
    QTest::newRow("EACCES") << EACCES << QStringLiteral("アクセスが拒否されました");
    QTest::newRow("EPERM") << EPERM << QStringLiteral("アクセスが拒否されました");
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("ディスクの空きが足りません");
    QTest::newRow("EROFS") << EROFS << QStringLiteral("書き込みできないドライブです");
    // A number without a phrase of its own is named by its number.
    QTest::newRow("unnamed") << 9999 << QStringLiteral("システムエラー 9999");
  }

  void systemReasonsAreJapanese() {
    QFETCH(int, err);
    QFETCH(QString, reason);
    QCOMPARE(SystemReason(err), reason);
  }
};

QTEST_GUILESS_MAIN(JobOutcomeTest)
#include "job_outcome_test.moc"
