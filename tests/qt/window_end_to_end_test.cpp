// A job driven through the window against the sample directory server: the file the window
// writes is byte for byte the one the server's own data predicts, for both sites.
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "app_test_support.h"
#include "qt/frm_main.h"
#include "support/run_process.h"
#include "support/sample_site_process.h"

using namespace mv;
using namespace mv::qt;
using namespace mv::window;
using namespace mv::qt::test;

class WindowEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs the whole job once for each site; the row picks which site's radio button is checked.
  void jobAgainstTheSampleSite_data() {
    QTest::addColumn<int>("site");
    QTest::newRow("site 1") << 1;
    QTest::newRow("site 2") << 2;
  }

  void jobAgainstTheSampleSite() {
    QFETCH(int, site);
    if (!QFile::exists(QStringLiteral(MV_SAMPLE_SITE_PATH)))
      QSKIP("sample-site is not built");
    // The server is started on the same area database the predictions use, and its two origins go
    // into the ini so the window fetches from it.
    mv::test::SampleSiteProcess server(MV_SAMPLE_SITE_PATH, MV_AREA_DB);
    QVERIFY(server.ok());
    AppFolder folder;
    folder.WriteIni(QStringLiteral("[Sites]\nSite1Origin=%1\nSite2Origin=%2\n")
                        .arg(QString::fromStdString(server.site1Origin()),
                             QString::fromStdString(server.site2Origin())));
    FakeDialogs dialogs;
    FrmMain frm(folder.Paths(), dialogs);
    frm.SetPace(0);
    QSignalSpy started(&frm, &FrmMain::startupFinished);
    frm.show();
    // startupFinished may already have fired before the spy could wait, hence the check of what it
    // has already caught.
    QVERIFY(!started.isEmpty() || started.wait(5000));

    // 東京都 with 千代田区 and 中央区 ticked.
    (site == 2 ? frm.rdSelCtgr2 : frm.rdSelCtgr1)->setChecked(true);
    frm.cmbArea->setCurrentIndex(13);
    // setCurrentIndex alone does not emit activated, which Qt raises only for user choices, so it
    // is emitted by hand to make the window fill its city list.
    emit frm.cmbArea->activated(13);
    frm.clstArea->item(0)->setCheckState(Qt::Checked);
    frm.clstArea->item(1)->setCheckState(Qt::Checked);
    const QString got = folder.Path(QStringLiteral("got.csv"));
    dialogs.saveAs = got;
    dialogs.log.clear();
    frm.btnAction->click();
    // The job has ended once the action button is enabled again and cancel is not.
    QTRY_VERIFY_WITH_TIMEOUT(frm.btnAction->isEnabled() && !frm.btnCancel->isEnabled(), 60000);
    QCOMPARE(dialogs.log.size(), 2);  // the save dialog, then the completion question
    QVERIFY(dialogs.log[1].startsWith(QStringLiteral("question|処理終了|")));

    const std::string want = folder.Path(QStringLiteral("want.csv")).toStdString();
    // CrawlArgs builds the same prefecture and cities for the server's "expect" command, which
    // writes the predicted file to `want`; more than ten CRLF line ends keep an empty or
    // header-only file from passing the byte-for-byte compare.
    const auto args = mv::test::CrawlArgs(
        server, MV_AREA_DB, site, {"--prefecture", "13", "--cities", "千代田区,中央区"}, want);
    std::vector<std::string> expect = {"expect"};
    expect.insert(expect.end(), args.begin(), args.end());
    const mv::test::ProcessResult predicted = mv::test::RunProcess(MV_SAMPLE_SITE_PATH, expect);
    QCOMPARE(predicted.exitCode, 0);
    const QByteArray gotBytes = ReadFile(got);
    QVERIFY(gotBytes.count("\r\n") > 10);
    QVERIFY(gotBytes == ReadFile(QString::fromStdString(want)));
  }
};

QTEST_MAIN(WindowEndToEndTest)
#include "window_end_to_end_test.moc"
