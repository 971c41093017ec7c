// Start, Cancel, the close request and the completion path, with jobs run by fake crawlers on
// the real worker thread.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app_test_support.h"
#include "job/office_output.h"
#include "officefile/office_record.h"
#include "qt/click_label.h"
#include "qt/frm_main.h"
#include "window/window_job_host.h"

using namespace mv;
using namespace mv::qt;
using namespace mv::window;
using namespace mv::qt::test;

namespace {

constexpr int kJobTimeoutMs = 15000;

const QString kDoneQuestion = QStringLiteral(
    "question|処理終了|情報の取得が完了しました。\n書き出した事業所：2件\n"
    "保存したファイルを開きますか？");
const QString kStopQuestion =
    QStringLiteral("question|中断確認|取得処理を中断します。\nよろしいですか？");
const QString kCloseQuestion =
    QStringLiteral("question|終了確認|取得処理の実行中ですが終了しますか？");

// Writes one office per city: its code and the area label.
void WriteOneOffice(CrawlDriver& w) {
  CrawlJob& job = w.Job();
  const SjisText& row = job.cityRows.at(static_cast<std::size_t>(job.cityRow));
  OfficeRecord r;
  r[kColCompanyCode] = row.substr(0, row.find(','));
  r[kColCompanyName] = job.cityLabel;
  job.officesReported = 1;
  WriteOfficeRecord(job, r);
  job.officesHandled = 1;
  w.SyncProgressText();
}

// One office per city, and each city's list page reports 40 offices where it lists 30, and one
// of its pages could not be fetched.
void WriteOneOfficeMissingPages(CrawlDriver& w) {
  WriteOneOffice(w);
  ++w.Job().pagesFailed;
  w.Job().NoteFirstListPage(40, 30);
}

// Holds the worker inside the crawler until the test lets it go.
struct Gate {
  std::atomic<int> entered{0};
  std::atomic<bool> release{false};
  bool honourStop = true;  // leave as soon as the job is told to stop

  CityCrawler Crawler() {
    return [this](CrawlDriver& w) {
      ++entered;
      w.Job().officesReported = 7;
      w.Job().officesHandled = 2;
      w.SyncProgressText();
      while (!release && !(honourStop && w.Terminated())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The worker keeps talking to the window while it waits, as a crawler does.
        w.SyncProgressText();
      }
    };
  }
};

// Writes one office, then waits until the test lets it go, deaf to the stop and without a call
// onto the window (a worker stuck in a page).
struct Stuck {
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
  std::atomic<bool> done{false};
  bool failOutput = false;  // the office's line meets a full disk

  CityCrawler Crawler() {
    return [this](CrawlDriver& w) {
      CrawlJob& job = w.Job();
      if (failOutput && job.status != JobStatus::kOutputFailed) {
        job.output.Create("/dev/full");
      }
      WriteOfficeRecord(job, OfficeRecord{});
      entered = true;
      while (!release)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      done = true;
    };
  }
};

SiteCrawlers Both(const CityCrawler& c) {
  return SiteCrawlers{c, c};
}

// Idle: the status line is empty, or after a stop tells what the file holds.
bool Idle(const FrmMain& f) {
  return f.btnAction->isEnabled() && f.btnClear->isEnabled() && !f.btnCancel->isEnabled() &&
         f.rdSelCtgr1->isEnabled() && f.rdSelCtgr2->isEnabled() && f.lblSelCtgr1->isEnabled() &&
         f.lblSelCtgr2->isEnabled() && f.chkArea->isEnabled() && f.cmbArea->isEnabled() &&
         f.clstArea->isEnabled() && f.btnCompare->isEnabled() && f.prgBar->value() == 0 &&
         f.chkAllPages->isEnabled() &&
         (f.lblStatus->text().isEmpty() || f.lblStatus->text().contains(QStringLiteral("中断")));
}

bool Running(const FrmMain& f) {
  return !f.btnAction->isEnabled() && !f.btnClear->isEnabled() && f.btnCancel->isEnabled() &&
         !f.rdSelCtgr1->isEnabled() && !f.lblSelCtgr2->isEnabled() && !f.chkArea->isEnabled() &&
         !f.cmbArea->isEnabled() && !f.clstArea->isEnabled() && !f.btnCompare->isEnabled();
}

}  // namespace

class JobControlTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<AppFolder> folder_;
  FakeDialogs dialogs_;
  std::unique_ptr<FrmMain> frm_;

  QString Out(const QString& name) const { return folder_->Path(name); }

  bool OpenWindow() {
    frm_ = std::make_unique<FrmMain>(folder_->Paths(), dialogs_);
    QSignalSpy started(frm_.get(), &FrmMain::startupFinished);
    frm_->show();
    return !started.isEmpty() || started.wait(5000);
  }

  // One-prefecture mode on 東京都 with its first two cities ticked.
  void SelectTwoTokyoCities() {
    frm_->cmbArea->setCurrentIndex(13);
    emit frm_->cmbArea->activated(13);
    frm_->clstArea->item(0)->setCheckState(Qt::Checked);
    frm_->clstArea->item(1)->setCheckState(Qt::Checked);
  }

  // Starts a job into `file` and checks that it runs.
  void Start(const QString& file) {
    dialogs_.saveAs = file;
    frm_->btnAction->click();
    QVERIFY(Running(*frm_));
  }

  QByteArray Header() const { return QByteArray::fromStdString(CsvHeaderLine() + "\r\n"); }

 private slots:
  void init() {
    folder_ = std::make_unique<AppFolder>();
    folder_->WriteDeadOrigins();
    dialogs_ = FakeDialogs();
    QVERIFY(OpenWindow());
    dialogs_.log.clear();
  }

  void cleanup() { frm_.reset(); }

  void startWithoutATickedArea() {
    frm_->btnAction->click();
    QCOMPARE(
        dialogs_.log,
        QStringList{QStringLiteral("info|Error|取得するエリアは１つ以上を選択してください。")});
    QVERIFY(frm_->btnAction->isEnabled());
    QVERIFY(!frm_->btnCancel->isEnabled());
    QVERIFY(!frm_->CurrentJob());
  }

  void proposedFileName_data() {
    QTest::addColumn<bool>("site2");
    QTest::addColumn<int>("area");
    QTest::addColumn<QString>("name");
    QTest::newRow("site 1, all") << false << 0 << QStringLiteral("Miravel事業所一覧.csv");
    QTest::newRow("site 2, all") << true << 0 << QStringLiteral("Tesska事業所一覧.csv");
    QTest::newRow("site 2, Tokyo") << true << 13 << QStringLiteral("東京都_Tesska事業所一覧.csv");
    QTest::newRow("site 1, Hokkaido")
        << false << 1 << QStringLiteral("北海道_Miravel事業所一覧.csv");
  }

  void proposedFileName() {
    QFETCH(bool, site2);
    QFETCH(int, area);
    QFETCH(QString, name);
    (site2 ? frm_->rdSelCtgr2 : frm_->rdSelCtgr1)->setChecked(true);
    frm_->cmbArea->setCurrentIndex(area);
    emit frm_->cmbArea->activated(area);
    frm_->clstArea->item(0)->setCheckState(Qt::Checked);
    dialogs_.saveAs.reset();  // the user cancels the dialog
    frm_->btnAction->click();
    QCOMPARE(dialogs_.log,
             QStringList{QStringLiteral("save|取得情報の保存先を指定してください|"
                                        "CSVファイル (*.csv);;Excelブック (*.xlsx)|") +
                         name});
    QCOMPARE(frm_->outputFile(), name);
    QVERIFY(frm_->btnAction->isEnabled());
    QVERIFY(!frm_->btnCancel->isEnabled());
    QVERIFY(!frm_->CurrentJob());
  }

  void csvExtension_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("used");
    QTest::newRow("other extension") << "list.txt"
                                     << "list.txt.csv";
    QTest::newRow("csv in another case") << "LIST.Csv"
                                         << "LIST.Csv";
    QTest::newRow("no extension") << "list"
                                  << "list.csv";
    QTest::newRow("dot only in the folder") << "v1.2/list"
                                            << "v1.2/list.csv";
    QTest::newRow("csv not last") << "list.csv.bak"
                                  << "list.csv.bak.csv";
  }

  void csvExtension() {
    QFETCH(QString, chosen);
    QFETCH(QString, used);
    QDir(folder_->Path({})).mkpath(QStringLiteral("v1.2"));
    // A file of the final name is replaced once the user agrees.
    dialogs_.answers[QStringLiteral("名前を付けて保存の確認")] = true;
    {
      QFile old(Out(used));
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old contents\r\n");
    }
    frm_->SetSiteCrawlers(Both([](CrawlDriver&) {}));
    SelectTwoTokyoCities();
    Start(Out(chosen));
    QCOMPARE(frm_->outputFile(), Out(used));
    QTRY_VERIFY_WITH_TIMEOUT(Idle(*frm_), kJobTimeoutMs);
    QCOMPARE(ReadFile(Out(used)), Header());
    QCOMPARE(dialogs_.log.last(),
             QStringLiteral("info|検索終了|条件に該当するデータは見つかりませんでした。"));
  }

  void aFileThatCannotBeReplaced() {
    // A folder at the chosen name cannot be removed; the user agrees to replace it.
    QVERIFY(QDir(folder_->Path({})).mkpath(QStringLiteral("busy.csv/inside")));
    dialogs_.answers[QStringLiteral("名前を付けて保存の確認")] = true;
    SelectTwoTokyoCities();
    dialogs_.saveAs = Out(QStringLiteral("busy.csv"));
    frm_->btnAction->click();
    QCOMPARE(dialogs_.log.last(),
             QStringLiteral("info|Error|同じ名前のフォルダがあるため、保存できませんでした。\n") +
                 Out(QStringLiteral("busy.csv")) +
                 QStringLiteral("\n\n別の名前を指定してください。"));
    QVERIFY(frm_->btnAction->isEnabled());
    QVERIFY(!frm_->btnCancel->isEnabled());
    QVERIFY(!frm_->CurrentJob());
  }

  void wholeJob_data() {
    // 0 writes offices, 1 writes none, 2 the real crawlers, 3 writes offices with missing pages
    QTest::addColumn<int>("crawler");
    QTest::addColumn<QString>("file");     // relative to the program folder
    QTest::addColumn<bool>("openFile");    // the answer to the completion question
    QTest::addColumn<bool>("fileGone");    // the file disappears before the answer
    QTest::addColumn<QStringList>("end");  // the dialogs after the save dialog
    QTest::addColumn<int>("lines");        // office lines in the file; -1 = no file
    const QString out = QStringLiteral("out.csv");
    QTest::newRow("done, opened") << 0 << out << true << false
                                  << QStringList{kDoneQuestion, QStringLiteral("open|%OUT%")} << 2;
    QTest::newRow("done, not opened")
        << 0 << out << false << false << QStringList{kDoneQuestion} << 2;
    QTest::newRow("done, file gone")
        << 0 << out << true << true
        << QStringList{kDoneQuestion,
                       QStringLiteral("info|処理終了|該当するファイルが見つかりませんでした。")}
        << -1;
    QTest::newRow("no data") << 1 << out << false << false
                             << QStringList{QStringLiteral(
                                    "info|検索終了|条件に該当するデータは見つかりませんでした。")}
                             << 0;
    QTest::newRow("done, pages missing")
        << 3 << out << false << false
        << QStringList{QStringLiteral(
               "question|処理終了|情報の取得が完了しました。\n書き出した事業所：2件\n"
               "取得できなかったページ：2件\n"
               "1ページ目に収まらなかった市区町村：2件（未取得の事業所 20件）\n"
               "残りはエリアの選択の下の「2ページ目以降も取得する」にチェックを入れて取得し直すと"
               "取得できます。\n"
               "保存したファイルを開きますか？")}
        << 2;
    // Nothing listens at the origins: the message names the origin (its port is the test's own).
    QTest::newRow("site unreachable")
        << 2 << out << false << false
        << QStringList{QStringLiteral("info|Error|Miravel の接続先 http://127.0.0.1:")} << 0;
    QTest::newRow("output cannot be created")
        << 0 << QStringLiteral("missing-folder/out.csv") << false << false
        << QStringList{QStringLiteral("info|Error|ファイルに書き込めませんでした。\n%OUT%")} << -1;
  }

  void wholeJob() {
    QFETCH(int, crawler);
    QFETCH(QString, file);
    QFETCH(bool, openFile);
    QFETCH(bool, fileGone);
    QFETCH(QStringList, end);
    QFETCH(int, lines);
    const QString path = Out(file);
    if (crawler == 0)
      frm_->SetSiteCrawlers(Both(WriteOneOffice));
    else if (crawler == 1)
      frm_->SetSiteCrawlers(Both([](CrawlDriver&) {}));
    else if (crawler == 3)
      frm_->SetSiteCrawlers(Both(WriteOneOfficeMissingPages));
    else
      frm_->SetPace(0);
    dialogs_.answers[QStringLiteral("処理終了")] = openFile;
    if (fileGone)
      dialogs_.onQuestion[QStringLiteral("処理終了")] = [path] { QFile::remove(path); };
    SelectTwoTokyoCities();
    Start(path);
    QTRY_VERIFY_WITH_TIMEOUT(Idle(*frm_), kJobTimeoutMs);

    QStringList got = dialogs_.log.mid(1);
    QCOMPARE(got.size(), end.size());
    for (int i = 0; i < end.size(); ++i) {
      const QString want = QString(end[i]).replace(QStringLiteral("%OUT%"), path);
      QVERIFY2(got[i].startsWith(want), qPrintable(got[i] + QStringLiteral(" / ") + want));
    }
    if (end.first().startsWith(QStringLiteral("question|処理終了")))
      QVERIFY(dialogs_.lastDefaultNo);
    if (lines < 0) {
      QVERIFY(!QFile::exists(path));
    } else {
      const QByteArray csv = ReadFile(path);
      QVERIFY(csv.startsWith(Header()));
      QCOMPARE(csv.count("\r\n") - 1, lines);
      if (lines == 2) {
        QVERIFY(csv.contains(QByteArray::fromStdString(Sjis("\"東京都 - 千代田区\","))));
        QVERIFY(csv.contains(QByteArray::fromStdString(Sjis("\"東京都 - 中央区\","))));
      }
    }
    // The job's page file is gone.
    QVERIFY(!QFile::exists(folder_->Path(QStringLiteral("db/tmp.dat"))));
    // The window can run the next job.
    QVERIFY(!frm_->CurrentJob());
    QVERIFY(!frm_->Worker());
  }

  void progressReachesTheWindow() {
    Gate gate;
    frm_->SetSiteCrawlers(Both(gate.Crawler()));
    SelectTwoTokyoCities();
    Start(Out(QStringLiteral("out.csv")));
    QCOMPARE(frm_->lblStatus->text(),
             QStringLiteral("ページ情報を取得中です。しばらくお待ちください。"));
    QTRY_VERIFY_WITH_TIMEOUT(gate.entered == 1, kJobTimeoutMs);
    // The city's status, then the share done and the time left; the bar by the offices read.
    QTRY_VERIFY(frm_->lblStatus->text().startsWith(
        QStringLiteral("東京都 - 千代田区 : 2/7件 取得中...　")));
    QVERIFY(frm_->lblStatus->text().contains(QStringLiteral("%　残り ")));
    QCOMPARE(frm_->prgBar->maximum(), 1000);
    QVERIFY(frm_->prgBar->value() > 0);
    QVERIFY(frm_->prgBar->value() < 1000);
    QCOMPARE(frm_->lblStatus->geometry().right() + 1, 386);
    QVERIFY(frm_->lblStatus->geometry().left() >= 0);
    QVERIFY(frm_->lblStatus->width() >=
            frm_->lblStatus->fontMetrics().horizontalAdvance(frm_->lblStatus->text()));
    gate.release = true;
    QTRY_VERIFY_WITH_TIMEOUT(Idle(*frm_), kJobTimeoutMs);
    QCOMPARE(gate.entered.load(), 2);
  }

  void cancelAskedNoContinuesYesStopsWithoutAMessage() {
    Gate gate;
    frm_->SetSiteCrawlers(Both(gate.Crawler()));
    SelectTwoTokyoCities();
    Start(Out(QStringLiteral("out.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(gate.entered == 1, kJobTimeoutMs);

    frm_->btnCancel->click();  // answered No
    QCOMPARE(dialogs_.log.last(), kStopQuestion);
    QTest::qWait(50);
    QVERIFY(Running(*frm_));
    QCOMPARE(frm_->JobEndCode(), window::EndCode::kDone);

    dialogs_.answers[QStringLiteral("中断確認")] = true;
    frm_->btnCancel->click();
    QCOMPARE(frm_->JobEndCode(), window::EndCode::kStopped);
    QTRY_VERIFY_WITH_TIMEOUT(Idle(*frm_), kJobTimeoutMs);
    QCOMPARE(dialogs_.log.last(), kStopQuestion);  // no completion message
    // No office was written: there is nothing to resume.
    QCOMPARE(frm_->lblStatus->text(), QStringLiteral("中断：0件を書き出しました"));
    QCOMPARE(gate.entered.load(), 1);  // the second city was not crawled
    QCOMPARE(ReadFile(Out(QStringLiteral("out.csv"))), Header());
  }

  void secondCancelIdlesAtOnceAndTheOldWorkerStaysSilent() {
    Gate gate;
    gate.honourStop = false;  // a worker stuck in a page: it does not see the stop at once
    frm_->SetSiteCrawlers(Both(gate.Crawler()));
    SelectTwoTokyoCities();
    Start(Out(QStringLiteral("first.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(gate.entered == 1, kJobTimeoutMs);

    dialogs_.answers[QStringLiteral("中断確認")] = true;
    frm_->btnCancel->click();
    QVERIFY(Running(*frm_));
    frm_->btnCancel->click();
    // Idle at once, except that Start waits for the old worker.
    QVERIFY(!frm_->btnCancel->isEnabled());
    QVERIFY(frm_->btnClear->isEnabled());
    QVERIFY(frm_->clstArea->isEnabled());
    QVERIFY(!frm_->btnAction->isEnabled());
    QCOMPARE(frm_->ReleasedWorkers(), 1);
    QCOMPARE(dialogs_.log.count(kStopQuestion), 1);
    const QStringList before = dialogs_.log;

    gate.release = true;
    QTRY_VERIFY_WITH_TIMEOUT(frm_->btnAction->isEnabled(), kJobTimeoutMs);
    QCOMPARE(frm_->ReleasedWorkers(), 0);
    QTest::qWait(50);
    QCOMPARE(dialogs_.log, before);  // no second completion
    QVERIFY(Idle(*frm_));

    // The next job runs and ends normally, reported once.
    frm_->SetSiteCrawlers(Both(WriteOneOffice));
    dialogs_.answers[QStringLiteral("処理終了")] = false;
    Start(Out(QStringLiteral("second.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(Idle(*frm_), kJobTimeoutMs);
    QCOMPARE(dialogs_.log.count(kDoneQuestion), 1);
    QCOMPARE(ReadFile(Out(QStringLiteral("second.csv"))).count("\r\n"), 3);
  }

  void closeDuringAJob() {
    Gate gate;
    frm_->SetSiteCrawlers(Both(gate.Crawler()));
    SelectTwoTokyoCities();
    frm_->clstArea->item(3)->setCheckState(Qt::Checked);
    Start(Out(QStringLiteral("out.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(gate.entered == 1, kJobTimeoutMs);

    QVERIFY(!frm_->close());  // answered No: the job goes on
    QCOMPARE(dialogs_.log.last(), kCloseQuestion);
    QVERIFY(frm_->isVisible());
    QVERIFY(Running(*frm_));

    dialogs_.answers[QStringLiteral("終了確認")] = true;
    QVERIFY(!frm_->close());  // refused now, the window ends when the worker has stopped
    QCOMPARE(frm_->JobEndCode(), window::EndCode::kCloseSent);
    QTRY_VERIFY_WITH_TIMEOUT(!frm_->isVisible(), kJobTimeoutMs);
    QCOMPARE(dialogs_.log.last(), kCloseQuestion);  // no completion message
    QVERIFY(folder_->ReadIni().contains(QStringLiteral("Area=13")));
    QVERIFY(folder_->ReadIni().contains(QStringLiteral("SelArea=1101")));
  }

  void closingTheWindowUnderARunningWorker() {
    Gate gate;
    frm_->SetSiteCrawlers(Both(gate.Crawler()));
    SelectTwoTokyoCities();
    Start(Out(QStringLiteral("out.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(gate.entered == 1, kJobTimeoutMs);
    std::weak_ptr<CrawlJob> job = frm_->CurrentJob();
    const auto t0 = std::chrono::steady_clock::now();
    frm_.reset();  // stops the worker and waits for it, without a message
    QVERIFY(std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5));
    QTRY_VERIFY_WITH_TIMEOUT(job.expired(), kJobTimeoutMs);
    QVERIFY(dialogs_.log.size() == 1);  // the save dialog only
  }
  // --- the lifecycle's races ---

  // The worker ends while 中断確認 or 終了確認 waits for an answer: the question is closed as
  // いいえ before the completion question appears, and the Yes the user would have given does
  // not count.
  void workerEndsWhileAQuestionIsOpen_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("中断確認") << QStringLiteral("中断確認");
    QTest::newRow("終了確認") << QStringLiteral("終了確認");
  }

  void workerEndsWhileAQuestionIsOpen() {
    QFETCH(QString, caption);
    Stuck stuck;
    frm_->SetSiteCrawlers(Both(stuck.Crawler()));
    SelectTwoTokyoCities();
    Start(Out(QStringLiteral("out.csv")));
    dialogs_.answers[caption] = true;
    dialogs_.onQuestion[caption] = [&] {
      stuck.release = true;
      QVERIFY(QTest::qWaitFor([&] { return dialogs_.log.contains(kDoneQuestion); }, kJobTimeoutMs));
    };
    const QString asked = caption == QStringLiteral("中断確認") ? kStopQuestion : kCloseQuestion;
    if (caption == QStringLiteral("中断確認"))
      frm_->btnCancel->click();
    else
      QVERIFY(!frm_->close());
    QCOMPARE(dialogs_.log.mid(1),
             (QStringList{asked, QStringLiteral("closed|") + caption, kDoneQuestion}));
    QVERIFY(Idle(*frm_));
    QVERIFY(frm_->isVisible());
    QCOMPARE(frm_->JobEndCode(), window::EndCode::kDone);
    QCOMPARE(frm_->Phase(), JobPhase::Idle);
  }

  // Cancel pressed after the worker cleared its running flag but before its completion call
  // (the worker is held there): Cancel still asks, and the completion is told once, by the
  // worker's call.
  void cancelInTheGapBeforeTheWorkersLastCall_data() {
    QTest::addColumn<bool>("answerBeforeTheCall");
    QTest::addColumn<QStringList>("end");
    QTest::newRow("はい before the call arrives: stopped") << true << QStringList{kStopQuestion};
    QTest::newRow("the call arrives while asking")
        << false << QStringList{kStopQuestion, QStringLiteral("closed|中断確認"), kDoneQuestion};
  }

  void cancelInTheGapBeforeTheWorkersLastCall() {
    QFETCH(bool, answerBeforeTheCall);
    QFETCH(QStringList, end);
    std::atomic<bool> inGap{false}, release{false};
    frm_->SetSiteCrawlers(Both([&](CrawlDriver& w) {
      WriteOfficeRecord(w.Job(), OfficeRecord{});
      if (inGap.exchange(true))
        return;
      w.Job().running = false;  // as the worker does right before its completion call
      while (!release)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }));
    SelectTwoTokyoCities();
    Start(Out(QStringLiteral("out.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(inGap, kJobTimeoutMs);
    QVERIFY(!frm_->running());
    dialogs_.answers[QStringLiteral("中断確認")] = true;
    if (!answerBeforeTheCall) {
      dialogs_.onQuestion[QStringLiteral("中断確認")] = [&] {
        release = true;
        QVERIFY(QTest::qWaitFor([&] { return Idle(*frm_); }, kJobTimeoutMs));
      };
    }
    frm_->btnCancel->click();
    QCOMPARE(dialogs_.log.at(1), kStopQuestion);
    release = true;
    QTRY_VERIFY_WITH_TIMEOUT(Idle(*frm_), kJobTimeoutMs);
    QTest::qWait(20);
    QCOMPARE(dialogs_.log.mid(1), end);
    QVERIFY(!frm_->Worker());
    QCOMPARE(frm_->ReleasedWorkers(), 0);
  }

  // A confirmed close waits for a worker that does not notice the stop, however long it takes.
  void closeWaitsForAWorkerDeafToTheStop() {
    Stuck stuck;
    frm_->SetSiteCrawlers(Both(stuck.Crawler()));
    SelectTwoTokyoCities();
    Start(Out(QStringLiteral("out.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(stuck.entered, kJobTimeoutMs);
    dialogs_.answers[QStringLiteral("終了確認")] = true;
    QVERIFY(!frm_->close());
    QCOMPARE(frm_->Phase(), JobPhase::Closing);
    QTest::qWait(300);
    QVERIFY(frm_->isVisible());
    QCOMPARE(frm_->Phase(), JobPhase::Closing);
    stuck.release = true;
    QTRY_VERIFY_WITH_TIMEOUT(!frm_->isVisible(), kJobTimeoutMs);
    QCOMPARE(dialogs_.log.last(), kCloseQuestion);
  }

  // The window destroyed under a worker deaf to the stop waits for it: the worker ends before
  // the window is gone, and its last call onto the window fails instead of reaching it.
  void destroyingTheWindowWaitsForAWorkerDeafToTheStop() {
    std::atomic<bool> entered{false}, release{false}, done{false}, reachedWindow{false},
        refused{false};
    frm_->SetSiteCrawlers(Both([&](CrawlDriver& w) {
      entered = true;
      while (!release)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      try {
        w.Synchronize([&] { reachedWindow = true; });
      } catch (const WindowClosedError&) {
        refused = true;
      }
      done = true;
      throw WindowClosedError();
    }));
    SelectTwoTokyoCities();
    Start(Out(QStringLiteral("out.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(entered, kJobTimeoutMs);
    std::thread releaser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      release = true;
    });
    frm_.reset();
    const bool doneWhenGone = done;
    releaser.join();
    QVERIFY(doneWhenGone);
    QVERIFY(refused);
    QVERIFY(!reachedWindow);
    QCOMPARE(dialogs_.log.size(), 1);  // the save dialog only
  }

  // A file that could not be written is told whichever way the job ends, once.
  void outputFailureIsToldOnEveryEndPath_data() {
    QTest::addColumn<QString>("actions");  // c = Cancel, x = close, both answered はい
    QTest::addColumn<bool>("endsProgram");
    QTest::newRow("completed") << QString() << false;
    QTest::newRow("stopped") << QStringLiteral("c") << false;
    QTest::newRow("close confirmed") << QStringLiteral("x") << true;
    QTest::newRow("second Cancel: told when the worker ends") << QStringLiteral("cc") << false;
    QTest::newRow("Cancel after a confirmed close: told before the program ends")
        << QStringLiteral("xc") << true;
  }

  void outputFailureIsToldOnEveryEndPath() {
    QFETCH(QString, actions);
    QFETCH(bool, endsProgram);
    Stuck stuck;
    stuck.failOutput = true;
    frm_->SetSiteCrawlers(Both(stuck.Crawler()));
    SelectTwoTokyoCities();
    const QString path = Out(QStringLiteral("out.csv"));
    Start(path);
    QTRY_VERIFY_WITH_TIMEOUT(stuck.entered, kJobTimeoutMs);
    dialogs_.answers[QStringLiteral("中断確認")] = true;
    dialogs_.answers[QStringLiteral("終了確認")] = true;
    for (const QChar a : actions) {
      if (a == QLatin1Char('c'))
        frm_->btnCancel->click();
      else
        frm_->close();
    }
    const QStringList asked = dialogs_.log;
    if (actions.endsWith(QStringLiteral("c")) && actions.size() == 2) {
      // The worker was let go: nothing is told before it ends.
      QVERIFY(endsProgram ? !frm_->isVisible() : !frm_->btnAction->isEnabled());
      QTest::qWait(50);
      QCOMPARE(dialogs_.log, asked);
    }
    stuck.release = true;
    if (endsProgram) {
      QTRY_VERIFY_WITH_TIMEOUT(!frm_->isVisible() && stuck.done, kJobTimeoutMs);
      if (actions == QStringLiteral("xc"))
        frm_.reset();  // the program's end waits for the worker and tells its outcome
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(Idle(*frm_), kJobTimeoutMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_.log.size(), asked.size() + 1, kJobTimeoutMs);
    const QString told = dialogs_.log.last();
    QVERIFY2(
        told.startsWith(QStringLiteral("info|Error|ファイルに書き込めませんでした。\n") + path),
        qPrintable(told));
    QVERIFY2(told.endsWith(QStringLiteral("（ディスクの空きが足りません）")), qPrintable(told));
    if (frm_) {
      QTest::qWait(50);
      QCOMPARE(dialogs_.log.size(), asked.size() + 1);
    }
  }
};

QTEST_MAIN(JobControlTest)
#include "job_control_test.moc"
