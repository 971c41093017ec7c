// The sites' origins in the window: the "接続先の設定" button and its dialog, answered through the
// dialog seam, and Start on a site without an origin.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app_test_support.h"
#include "qt/frm_main.h"

using namespace mv;
using namespace mv::qt;
using namespace mv::window;
using namespace mv::qt::test;

// Drives the main window's site-origin handling against a temporary app folder and fake dialogs
// that record each dialog request as a line in `log` and answer origin dialogs from the
// `originAnswers` queue. `init` gives every test a fresh folder and fresh fakes. `Open` builds the
// window on them and waits for startup. The tests then click buttons and compare the dialog log
// and the settings file before and after. One test drives the real dialogs instead, using
// zero-delay timers that run inside their modal loops. Declaring the metatype lets QTest carry
// `QList<SiteOrigins>` as a data column.
Q_DECLARE_METATYPE(SiteOrigins)

namespace {

// The log line expected when Start reaches the save dialog: its kind, title, filter list and
// suggested file name, joined by `|`.
const QString kSave = QStringLiteral(
    "save|取得情報の保存先を指定してください|CSVファイル (*.csv);;Excelブック (*.xlsx)|"
    "Miravel事業所一覧.csv");

}  // namespace

class OriginDialogTest : public QObject {
  Q_OBJECT

 private:
  // `frm_` is built from `folder_`'s paths and from `dialogs_`, so `cleanup` resets it before the
  // next `init` replaces them.
  std::unique_ptr<AppFolder> folder_;
  FakeDialogs dialogs_;
  std::unique_ptr<FrmMain> frm_;

  void Open() {
    frm_ = std::make_unique<FrmMain>(folder_->Paths(), dialogs_);
    QSignalSpy started(frm_.get(), &FrmMain::startupFinished);
    frm_->show();
    // The signal may already have fired during `show`, so a recorded emission counts before
    // waiting up to 5 s for one.
    QVERIFY(!started.isEmpty() || started.wait(5000));
    // Startup dialogs are dropped so the log holds only what the test itself triggers.
    dialogs_.log.clear();
  }

 private slots:
  void init() {
    folder_ = std::make_unique<AppFolder>();
    // Assigning a fresh value drops the previous test's queued answers and log while keeping the
    // same member.
    dialogs_ = FakeDialogs();
  }

  void cleanup() { frm_.reset(); }

  void theButtonSitsUnderTheSiteBox() {
    Open();
    QCOMPARE(frm_->btnSites->text(), QStringLiteral("接続先の設定 (&S)"));
    // Pins the button just under the site box, with the Start button 32 px further down at y 170.
    QCOMPARE(frm_->btnSites->geometry(), QRect(8, 138, 150, 26));
    QVERIFY(frm_->btnSites->isEnabled());
    QCOMPARE(frm_->btnAction->geometry(), QRect(8, 170, 150, 30));
  }

  void answers_data() {
    QTest::addColumn<QString>("ini");               // the settings file before
    QTest::addColumn<QList<SiteOrigins>>("typed");  // what each opening returns; then キャンセル
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("after");  // the settings file after
    const QString config = QStringLiteral("[Config]\nSelMode=1\n");
    QTest::newRow("valid, both stored, [Config] kept")
        << config
        << QList<SiteOrigins>{{QStringLiteral(" http://127.0.0.1:8081/ "),
                               QStringLiteral("https://t.example")}}
        << QStringList{QStringLiteral("origins||")}
        << config +
               QStringLiteral(
                   "[Sites]\nSite1Origin=http://127.0.0.1:8081\nSite2Origin=https://t.example\n");
    QTest::newRow("cancel stores nothing") << QString() << QList<SiteOrigins>{}
                                           << QStringList{QStringLiteral("origins||")} << QString();
    // Port 99999 lies outside 1–65535, so the message names site 2. The dialog reopens holding
    // what was typed, the queue is then empty so it is cancelled, and the file stays as it was.
    QTest::newRow("invalid refused with why, reopened with it, then cancelled")
        << QStringLiteral("[Sites]\nSite1Origin=https://m.example\n")
        << QList<SiteOrigins>{{QStringLiteral("https://m.example"),
                               QStringLiteral("http://127.0.0.1:99999")}}
        << QStringList{QStringLiteral("origins|https://m.example|"),
                       QStringLiteral("info|接続先の設定|Tesska の接続先が正しくありません。\n"
                                      "ポート番号は1～65535で指定してください。\n\n"
                                      "例： https://host.example または http://127.0.0.1:8081"),
                       QStringLiteral("origins|https://m.example|http://127.0.0.1:99999")}
        << QStringLiteral("[Sites]\nSite1Origin=https://m.example\n");
    // The unclosed bracket is not a URL. After the corrected retry, the empty second field is
    // still written, as an empty Site2Origin key.
    QTest::newRow("invalid, then corrected")
        << QString()
        << QList<SiteOrigins>{{QStringLiteral("http://[::1"), QString()},
                              {QStringLiteral("http://[::1]:8081"), QString()}}
        << QStringList{QStringLiteral("origins||"),
                       QStringLiteral("info|接続先の設定|Miravel の接続先が正しくありません。\n"
                                      "URLの形式になっていません。\n\n"
                                      "例： https://host.example または http://127.0.0.1:8081"),
                       QStringLiteral("origins|http://[::1|")}
        << QStringLiteral("[Sites]\nSite1Origin=http://[::1]:8081\nSite2Origin=\n");
  }

  void answers() {
    QFETCH(QString, ini);
    QFETCH(QList<SiteOrigins>, typed);
    QFETCH(QStringList, log);
    QFETCH(QString, after);
    // An empty `ini` means no settings file is written at all.
    if (!ini.isEmpty())
      folder_->WriteIni(ini);
    Open();
    for (const SiteOrigins& t : typed)
      dialogs_.originAnswers.push_back(t);
    // With the fakes answering at once, the click runs every reopening before returning, so the
    // log is complete here.
    frm_->btnSites->click();
    QCOMPARE(dialogs_.log, log);
    QCOMPARE(folder_->ReadIni(), after);
  }

  void startOnASiteWithoutAnOriginAsksFirst_data() {
    QTest::addColumn<bool>("answered");  // OK with an origin, or キャンセル
    QTest::newRow("OK goes on to the save dialog") << true;
    QTest::newRow("cancel returns to idle") << false;
  }

  void startOnASiteWithoutAnOriginAsksFirst() {
    QFETCH(bool, answered);
    // Only site 2 has an origin, so with area 0 checked Start must first ask for site 1's origin,
    // which is why the expected message names Miravel.
    folder_->WriteIni(QStringLiteral("[Sites]\nSite2Origin=https://t.example\n"));
    Open();
    frm_->clstArea->item(0)->setCheckState(Qt::Checked);
    if (answered)
      dialogs_.originAnswers.push_back(
          SiteOrigins{QStringLiteral("https://m.example"), QStringLiteral("https://t.example")});
    frm_->btnAction->click();  // the save dialog is cancelled
    // The site without an origin is named, and its field has the focus.
    QStringList want{QStringLiteral("info|接続先の設定|Miravel の接続先が設定されていません。\n"
                                    "接続先の設定で入力してください。"),
                     QStringLiteral("origins||https://t.example")};
    if (answered)
      want << kSave;
    QCOMPARE(dialogs_.log, want);
    // Focus 1 is the missing site's field, the one the expected message names.
    QCOMPARE(dialogs_.lastOriginFocus, 1);
    QVERIFY(frm_->btnAction->isEnabled());
    // The save dialog returned no path, so no job starts and the window stays idle.
    QVERIFY(!frm_->CurrentJob());

    // With the origin stored, Start goes straight to the save dialog; site 2 had one all along.
    dialogs_.log.clear();
    frm_->btnAction->click();
    // Answered: the origin is stored and only the save line appears. Cancelled: Start asks again,
    // giving the info line and then the origins line.
    QCOMPARE(dialogs_.log.size(), answered ? 1 : 2);
    QCOMPARE(dialogs_.log.last().startsWith(QStringLiteral("origins|")), !answered);
    // The second category needs only site 2, whose origin was stored from the start.
    frm_->rdSelCtgr2->setChecked(true);
    dialogs_.log.clear();
    frm_->btnAction->click();
    QCOMPARE(dialogs_.log.size(), 1);
    QVERIFY(dialogs_.log.first().startsWith(QStringLiteral("save|")));
  }

  // The real dialog: the three fields open with the stored values, in order, under the example
  // of an origin; the CA file is picked with the browse button; OK returns what was typed and
  // picked. The later pages' choice is beside the area selection, not here.
  void theDialogOnTheScreen() {
    QtDialogs real;
    QStringList seen;
    const QString picked = folder_->Path(QStringLiteral("proxy-ca.pem"));
    QFile pem(picked);
    QVERIFY(pem.open(QIODevice::WriteOnly));
    pem.close();
    QString pickTitle;
    QStringList pickFilters;
    // A zero-delay timer fires inside `EditOrigins`' modal loop. A failed check returns from this
    // lambda only, not from the test.
    QTimer::singleShot(0, [&] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(dlg);
      QCOMPARE(dlg->windowTitle(), QStringLiteral("接続先の設定"));
      const QList<QLineEdit*> edits = dlg->findChildren<QLineEdit*>();
      QCOMPARE(edits.size(), 3);
      for (QLineEdit* e : edits)
        seen << e->text();
      QVERIFY(dlg->findChildren<QCheckBox*>().isEmpty());
      auto* example = dlg->findChild<QLabel*>(QStringLiteral("originExample"));
      QVERIFY(example);
      QCOMPARE(example->text(), QStringLiteral("例: https://example.jp"));
      QCOMPARE(edits[0]->placeholderText(), QStringLiteral("https://example.jp"));
      edits[0]->setText(QStringLiteral("https://m.example"));
      auto* browse = dlg->findChild<QPushButton*>(QStringLiteral("caBrowse"));
      QVERIFY(browse);
      QCOMPARE(browse->text(), QStringLiteral("参照..."));
      // Queued before `browse->click()` so it runs inside the file dialog's own modal loop.
      QTimer::singleShot(0, [&] {
        auto* pick = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(pick);
        pickTitle = pick->windowTitle();
        pickFilters = pick->nameFilters();
        pick->selectFile(picked);
        static_cast<QDialog*>(pick)->accept();  // QFileDialog::accept, as its Open button
      });
      browse->click();
      // Once the file dialog closes, the third field holds the picked path.
      QCOMPARE(edits[2]->text(), picked);
      dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // Site 1 starts empty to show the placeholder, and the other two start filled so `seen` can
    // confirm the field order.
    const std::optional<SiteOrigins> got = real.EditOrigins(
        nullptr,
        SiteOrigins{QString(), QStringLiteral("https://t.example"), QStringLiteral("/a.pem")});
    QCOMPARE(seen, (QStringList{QString(), QStringLiteral("https://t.example"),
                                QStringLiteral("/a.pem")}));
    QVERIFY(got);
    QCOMPARE(got->site1, QStringLiteral("https://m.example"));
    QCOMPARE(got->site2, QStringLiteral("https://t.example"));
    QCOMPARE(got->caFile, picked);
    QCOMPARE(pickTitle, QStringLiteral("CAファイルの選択"));
    QCOMPARE(pickFilters, (QStringList{QStringLiteral("証明書 (*.pem *.crt *.cer)"),
                                       QStringLiteral("すべてのファイル (*)")}));
  }

  void disabledDuringAJob() {
    folder_->WriteDeadOrigins();
    Open();
    std::atomic<bool> release{false};
    // The crawler blocks until released or terminated, keeping the job running while the button
    // state is checked.
    const CityCrawler wait = [&release](CrawlDriver& w) {
      while (!release && !w.Terminated())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    frm_->SetSiteCrawlers(SiteCrawlers{wait, wait});
    frm_->clstArea->item(0)->setCheckState(Qt::Checked);
    // A save path makes the save dialog succeed, so Start really launches the job.
    dialogs_.saveAs = folder_->Path(QStringLiteral("out.csv"));
    frm_->btnAction->click();
    QVERIFY(frm_->CurrentJob());
    QVERIFY(!frm_->btnSites->isEnabled());
    release = true;
    // Once released, the job ends on its own; the wait allows up to 15 s for the window to return
    // to idle.
    QTRY_VERIFY_WITH_TIMEOUT(frm_->btnAction->isEnabled(), 15000);
    QVERIFY(frm_->btnSites->isEnabled());
  }
};

QTEST_MAIN(OriginDialogTest)
#include "origin_dialog_test.moc"
