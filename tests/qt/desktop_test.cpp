// Desktop integration: taskbar progress over D-Bus (with and without a session bus), the
// Alt-key repaint fix, Qt's Japanese texts, and the saved file opened by the desktop's opener.
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>

#include "app_test_support.h"
#include "qt/dialogs.h"
#include "qt/frm_main.h"
#include "qt/japanese_ui.h"
#include "qt/taskbar_progress.h"

using namespace mv;
using namespace mv::qt;
using namespace mv::window;
using namespace mv::qt::test;

// Collects the LauncherEntry signals seen on the bus.
class LauncherListener : public QObject {
  Q_OBJECT
 public:
  // The application URI and the properties of each Update signal, in the order they arrived.
  QList<QPair<QString, QVariantMap>> updates;

 public slots:
  void onUpdate(const QString& appUri, const QVariantMap& properties) {
    updates.append({appUri, properties});
  }
};

class DesktopTest : public QObject {
  Q_OBJECT

 private:
  // The private bus daemon, the folder holding its config and socket, and the address it printed.
  QProcess bus_;
  QTemporaryDir busDir_;
  QString busAddress_;

  // A private session bus of this test's own.
  bool StartBus() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
      return false;
    const QString config = busDir_.filePath(QStringLiteral("bus.conf"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
      return false;
    // A session bus listening on a socket inside `busDir_`, letting any connection send, own names
    // and eavesdrop, so the test's listener and the program can talk freely.
    f.write(QStringLiteral(
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                .arg(busDir_.path())
                .toUtf8());
    f.close();
    // --nofork keeps the daemon as this process's child so terminate stops it; --print-address=1
    // writes its address on standard output.
    bus_.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
    if (!bus_.waitForStarted(5000))
      return false;
    // Waits until a whole line is there, up to 5 seconds per wait; a daemon that prints nothing
    // fails the start.
    while (!bus_.canReadLine()) {
      if (!bus_.waitForReadyRead(5000))
        return false;
    }
    busAddress_ = QString::fromUtf8(bus_.readLine()).trimmed();
    return !busAddress_.isEmpty();
  }

 private slots:
  void cleanupTestCase() {
    ResetTaskbarAPIForTest();
    // Stops the daemon only if this run started it.
    if (bus_.state() != QProcess::NotRunning) {
      bus_.terminate();
      bus_.waitForFinished(5000);
    }
  }

  void taskbarWithoutASessionBus() {
    // No session bus address at all: every taskbar call, and the window's own set-up, report not
    // ready.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    ResetTaskbarAPIForTest();
    QVERIFY(!InitializeTaskbarAPI());
    QVERIFY(!SetTaskbarProgressValue(1, 4));
    QVERIFY(!SetTaskbarProgressState(tbpsNormal));
    QVERIFY(!SetTaskbarProgressState(tbpsNone));
    QVERIFY(!SetTaskbarOverlayIcon(1, QStringLiteral("x")));
    // A bus address that leads nowhere is no bus either.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/miravel-test-bus");
    QVERIFY(!InitializeTaskbarAPI());
    QVERIFY(!SetTaskbarProgressValue(1, 4));

    FakeDialogs dialogs;
    AppFolder folder;
    FrmMain frm(folder.Paths(), dialogs);
    QVERIFY(!frm.TaskbarReady());
  }

  void taskbarOverASessionBus() {
    if (!StartBus())
      QSKIP("dbus-daemon is not available");
    // The program's connection is pointed at the private bus, and the taskbar state is reset so it
    // connects anew.
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress_.toUtf8());
    ResetTaskbarAPIForTest();

    QDBusConnection listener =
        QDBusConnection::connectToBus(busAddress_, QStringLiteral("test-listener"));
    QVERIFY(listener.isConnected());
    LauncherListener seen;
    // Matches Update from any sender on the launcher object path and interface.
    QVERIFY(listener.connect(QString(), QString::fromLatin1(kLauncherObjectPath),
                             QString::fromLatin1(kLauncherInterface), QStringLiteral("Update"),
                             &seen, SLOT(onUpdate(QString, QVariantMap))));
    // A round trip on the listener's connection: its match rule is in place from here on.
    QVERIFY(listener.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")));

    QVERIFY(InitializeTaskbarAPI());
    QVERIFY(InitializeTaskbarAPI());  // once ready, stays ready

    // A job over four areas moves the button 1/4 .. 4/4 and clears it at the end.
    FakeDialogs dialogs;
    AppFolder folder;
    // Dead origins let Start go ahead; the crawlers swapped in below do nothing, so each area ends
    // at once without the network.
    folder.WriteDeadOrigins();
    auto frm = std::make_unique<FrmMain>(folder.Paths(), dialogs);
    QVERIFY(frm->TaskbarReady());
    QSignalSpy started(frm.get(), &FrmMain::startupFinished);
    frm->show();
    QVERIFY(started.wait(5000));
    frm->SetSiteCrawlers(SiteCrawlers{[](CrawlDriver&) {}, [](CrawlDriver&) {}});
    frm->cmbArea->setCurrentIndex(13);
    // Setting the index does not emit `activated`, so the test emits it as a user's choice would.
    emit frm->cmbArea->activated(13);
    for (int i = 0; i < 4; ++i)
      frm->clstArea->item(i)->setCheckState(Qt::Checked);
    // The save dialog must return a file or the job would not start.
    dialogs.saveAs = folder.Path(QStringLiteral("out.csv"));
    frm->btnAction->click();
    // Cancel turns disabled when the job is over; four progress updates and one clearing one are
    // then expected.
    QTRY_VERIFY_WITH_TIMEOUT(!frm->btnCancel->isEnabled(), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(seen.updates.size(), 5, 5000);

    // Area i of four reports (i + 1) / 4, for example the second area gives 0.5.
    const QList<double> fractions = {0.25, 0.5, 0.75, 1.0};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(seen.updates[i].first, QStringLiteral("application://miravel.desktop"));
      QCOMPARE(seen.updates[i].second.value(QStringLiteral("progress")).toDouble(), fractions[i]);
      QCOMPARE(seen.updates[i].second.value(QStringLiteral("progress-visible")).toBool(), true);
    }
    QCOMPARE(seen.updates[4].second.value(QStringLiteral("progress-visible")).toBool(), false);
    // The clearing update hides the progress and carries no value.
    QVERIFY(!seen.updates[4].second.contains(QStringLiteral("progress")));

    seen.updates.clear();
    QVERIFY(SetTaskbarProgressState(tbpsError));
    QVERIFY(SetTaskbarOverlayIcon(0, QString()));
    QTRY_COMPARE(seen.updates.size(), 2);
    // The error state asks for attention (urgent true); overlay icon 0 with no name is expected to
    // withdraw it (urgent false).
    QCOMPARE(seen.updates[0].second.value(QStringLiteral("urgent")).toBool(), true);
    QCOMPARE(seen.updates[1].second.value(QStringLiteral("urgent")).toBool(), false);
    // The window goes before the listener's connection is dropped.
    frm.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("test-listener"));
  }

  void dialogButtonsSpeakJapanese() {
    // Installed on the running application so QMessageBox takes its button texts from the Japanese
    // translations.
    QVERIFY(InstallJapaneseTranslations(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, QStringLiteral("処理終了"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
    QVERIFY2(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")),
             qPrintable(box.button(QMessageBox::Yes)->text()));
    QVERIFY(box.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
    QVERIFY(box.button(QMessageBox::Ok)->text().contains(QStringLiteral("OK")));
  }

  // Whether the saved file opened is the opener's answer: a program took it, none did, or
  // there is no opener at all (the window then says the file could not be opened).
  void openingTheSavedFileTellsWhetherItOpened_data() {
    // An opener script is placed on PATH as xdg-open; an empty script means no opener is there at
    // all.
    QTest::addColumn<QString>("opener");  // the opener's script; empty: none on the PATH
    QTest::addColumn<bool>("opened");
    QTest::newRow("a program took it") << QStringLiteral("exit 0") << true;
    QTest::newRow("no program for the type") << QStringLiteral("exit 3") << false;
    QTest::newRow("the program failed") << QStringLiteral("exit 4") << false;
    // The script runs for five seconds before ending with status 0; the test expects it to count
    // as opened.
    QTest::newRow("a program still opening it") << QStringLiteral("exec /bin/sleep 5") << true;
    QTest::newRow("no opener") << QString() << false;
  }

  void openingTheSavedFileTellsWhetherItOpened() {
    QFETCH(QString, opener);
    QFETCH(bool, opened);
    QTemporaryDir bin;
    if (!opener.isEmpty()) {
      QFile script(bin.filePath(QStringLiteral("xdg-open")));
      QVERIFY(script.open(QIODevice::WriteOnly));
      script.write(("#!/bin/sh\n" + opener + "\n").toUtf8());
      script.close();
      // Owner read and execute, so the shell can run the script through its #! line.
      script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // PATH holds only the temporary folder, so the script, or nothing, is the only opener that can
    // be found.
    qputenv("PATH", bin.path().toUtf8());
    QtDialogs dialogs;
    // The file named does not exist; only the opener's answer is tested.
    const bool got = dialogs.OpenFile(bin.filePath(QStringLiteral("Miravel事業所一覧.csv")));
    // PATH is restored before comparing, since a failing QCOMPARE returns at once and would leave
    // later tests with the temporary PATH.
    qputenv("PATH", path);
    QCOMPARE(got, opened);
  }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
