// Starting a job on the file of a job that was stopped: the window asks whether to go on where
// it stopped; はい resumes (the bar starts at the resumed area, the file ends as an uninterrupted
// job's), いいえ starts over.
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <memory>

#include "app_test_support.h"
#include "job/office_output.h"
#include "officefile/office_record.h"
#include "officefile/resume_record.h"
#include "qt/frm_main.h"

using namespace mv;
using namespace mv::qt;
using namespace mv::window;
using namespace mv::qt::test;

namespace {

constexpr int kJobTimeoutMs = 15000;
// The one question (はい, いいえ, キャンセル) asked for a file with an unfinished job.
const QString kResumeQuestion = QStringLiteral(
    "question3|再開確認|前回中断した取得の続きから再開しますか？\n\n"
    "はい：続きから再開します\n"
    "いいえ：最初から取得し直します（ファイルは置き換えられます）\n"
    "キャンセル：保存先の指定に戻ります");

}  // namespace

class WindowResumeTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<AppFolder> folder_;
  FakeDialogs dialogs_;
  std::unique_ptr<FrmMain> frm_;
  QStringList crawled_;         // the labels of the cities crawled, in order (UTF-8)
  QList<int> barAtCrawl_;       // the bar's position when each of them began
  std::atomic<int> stopAt_{0};  // the crawl (counted from 1) whose second office stops the job

  // Two offices per city; stops the job after the first office of crawl number stopAt_.
  SiteCrawlers Crawlers() {
    auto crawl = [this](CrawlDriver& w) {
      CrawlJob& job = w.Job();
      w.Synchronize([&] {
        crawled_ << QString::fromStdString(SjisToUtf8(job.cityLabel));
        barAtCrawl_ << frm_->prgBar->value();
      });
      for (int i = 0; i < 2; ++i) {
        OfficeRecord r;
        r[kColCompanyCode] = job.cityRows.at(static_cast<std::size_t>(job.cityRow));
        r[kColCompanyName] = job.cityLabel + std::to_string(i);
        WriteOfficeRecord(job, r);
        if (crawled_.size() == stopAt_)
          w.Terminate();
        if (w.Terminated())
          return;
      }
    };
    return SiteCrawlers{crawl, crawl};
  }

  // Runs a job on 東京都's first three cities into `file`; `resume` answers the resume question
  // (and a file without an unfinished job is replaced).
  void RunJob(const QString& file, bool resume) {
    crawled_.clear();
    barAtCrawl_.clear();
    dialogs_.log.clear();
    dialogs_.threeWayAnswers[QStringLiteral("再開確認")] =
        resume ? window::MessageAnswer::Yes : window::MessageAnswer::No;
    dialogs_.answers[QStringLiteral("名前を付けて保存の確認")] = true;
    dialogs_.saveAs = file;
    frm_->btnAction->click();
    QTRY_VERIFY_WITH_TIMEOUT(frm_->btnAction->isEnabled() && !frm_->btnCancel->isEnabled(),
                             kJobTimeoutMs);
  }

 private slots:
  void init() {
    folder_ = std::make_unique<AppFolder>();
    folder_->WriteIni(QStringLiteral(
        "[Sites]\nSite1Origin=http://127.0.0.1:9\nSite2Origin=http://127.0.0.2:9\n"));
    frm_ = std::make_unique<FrmMain>(folder_->Paths(), dialogs_);
    frm_->SetSiteCrawlers(Crawlers());
    QSignalSpy started(frm_.get(), &FrmMain::startupFinished);
    frm_->show();
    QVERIFY(!started.isEmpty() || started.wait(5000));
    frm_->cmbArea->setCurrentIndex(13);
    emit frm_->cmbArea->activated(13);
    for (int i = 0; i < 3; ++i)
      frm_->clstArea->item(i)->setCheckState(Qt::Checked);
  }
  void cleanup() {
    frm_.reset();
    folder_.reset();
  }

  void stoppedJobAsksToResume_data() {
    QTest::addColumn<bool>("resume");
    QTest::newRow("はい: resumes") << true;
    QTest::newRow("いいえ: starts over") << false;
  }

  void stoppedJobAsksToResume() {
    QFETCH(bool, resume);
    const QString whole = folder_->Path(QStringLiteral("whole.csv"));
    RunJob(whole, false);
    QVERIFY(!dialogs_.log.contains(kResumeQuestion));  // a new file: nothing to resume
    const QStringList allCities = crawled_;
    QCOMPARE(allCities.size(), 3);

    // Stopped inside the second city.
    const QString file = folder_->Path(QStringLiteral("job.csv"));
    stopAt_ = 2;
    RunJob(file, false);
    stopAt_ = 0;
    QVERIFY(QFile::exists(QString::fromStdString(ProgressRecordPath(file.toStdString()))));

    RunJob(file, resume);
    QVERIFY(dialogs_.log.contains(kResumeQuestion));
    if (resume) {
      QCOMPARE(crawled_, allCities.mid(1));
      QVERIFY(barAtCrawl_.first() > 0);  // the first area counted as done
    } else {
      QCOMPARE(crawled_, allCities);
      QCOMPARE(barAtCrawl_.first(), 0);
    }
    QVERIFY(ReadFile(file) == ReadFile(whole));
    QVERIFY(!QFile::exists(QString::fromStdString(ProgressRecordPath(file.toStdString()))));
  }

  void anotherSelectionIsNotOffered() {
    const QString file = folder_->Path(QStringLiteral("job.csv"));
    stopAt_ = 2;
    RunJob(file, true);
    stopAt_ = 0;
    frm_->clstArea->item(2)->setCheckState(Qt::Unchecked);
    RunJob(file, true);
    QVERIFY(!dialogs_.log.contains(kResumeQuestion));
    QCOMPARE(crawled_.size(), 2);
  }
};

QTEST_MAIN(WindowResumeTest)
#include "window_resume_test.moc"
