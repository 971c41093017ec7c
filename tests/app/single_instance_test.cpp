// One copy of the window per user.
#include <unistd.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "app/single_instance.h"

using namespace mv::app;

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  // Two lock objects on one path in the same process: the second fails while the first holds it
  // and succeeds once the first releases it.
  void lockIsHeldByOneOwnerAtATime() {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("Miravel_Search.lock")).toStdString();
    SingleInstanceLock first(path), second(path);
    QVERIFY(first.Acquire());
    QVERIFY(!second.Acquire());
    first.Release();
    QVERIFY(second.Acquire());
  }

  void lockLivesInTheRuntimeFolder() {
    // The variable is saved and put back afterwards; isNull tells an unset variable from an empty
    // one.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
    QCOMPARE(SingleInstanceLockPath(), std::string("/run/user/4242/Miravel_Search.lock"));
    qunsetenv("XDG_RUNTIME_DIR");
    // Without a runtime folder the lock goes to /tmp with the user's id in its name.
    QCOMPARE(SingleInstanceLockPath(),
             "/tmp/Miravel_Search-" + std::to_string(::getuid()) + ".lock");
    if (!saved.isNull())
      qputenv("XDG_RUNTIME_DIR", saved);
  }

  void secondCopyEndsAtOnceShowingNothing() {
    QTemporaryDir runtime;
    // The runtime folder is made owner-only (0700) before the program is pointed at it.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const std::string lockPath =
        runtime.filePath(QStringLiteral("Miravel_Search.lock")).toStdString();

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(MV_MIRAVEL_PATH), {});
    QVERIFY(first.waitForStarted(5000));
    // Wait until the first copy holds the lock.
    QTRY_VERIFY_WITH_TIMEOUT(!SingleInstanceLock(lockPath).Acquire(), 10000);

    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    second.start(QStringLiteral(MV_MIRAVEL_PATH), {});
    // The second copy must exit normally with code 1 within 5 seconds and write nothing to stdout
    // or stderr, while the first keeps running.
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(t.elapsed() < 5000);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(second.readAllStandardError(), QByteArray());
    QCOMPARE(first.state(), QProcess::Running);

    // kill() sends SIGKILL, so the first copy runs no cleanup of its own before the lock is tried
    // again.
    first.kill();
    first.waitForFinished(5000);
    // The lock goes with its owner.
    QVERIFY(SingleInstanceLock(lockPath).Acquire());
  }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
