// One copy of the window per user; a second start brings the running one to the front.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <thread>

#include "platform/single_copy_lock.h"
#include "qt/running_copy.h"

using namespace mv;
using namespace mv::qt;

namespace {

// Sets an environment variable (unsets it for a null value) for the life of the object.
class EnvVar {
 public:
  // Keeps the variable's current value before changing it so the destructor can put it back; a
  // null QByteArray from qgetenv stands for "unset", which is told apart from a set but empty
  // value.
  EnvVar(const char* name, const QByteArray& value) : name_(name), saved_(qgetenv(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  // Restores exactly what was there: unset when it was unset before, otherwise the saved value, so
  // rows that change XDG_RUNTIME_DIR or TMPDIR leave the environment as they found it for the next
  // row.
  ~EnvVar() {
    if (saved_.isNull())
      qunsetenv(name_);
    else
      qputenv(name_, saved_);
  }

 private:
  // Only the pointer is kept, so the name passed in must outlive the object; every use here passes
  // a string literal.
  const char* name_;
  QByteArray saved_;
};

}  // namespace

class SingleCopyLockTest : public QObject {
  Q_OBJECT

 private slots:
  // Two lock objects on one path inside the same process still exclude each other: the second is
  // refused while the first holds the lock, and succeeds once the first releases it.
  void lockIsHeldByOneOwnerAtATime() {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("Miravel_Search.lock")).toStdString();
    SingleCopyLock first(path), second(path);
    QCOMPARE(first.Acquire(), LockResult::Acquired);
    QCOMPARE(second.Acquire(), LockResult::HeldByAnotherCopy);
    first.Release();
    QCOMPARE(second.Acquire(), LockResult::Acquired);
  }

  // The running copy hears a second copy's call at its socket; a socket left by a copy that
  // ended does not stop it from listening; anything but the call is ignored.
  void runningCopyHearsASecondStart() {
    QTemporaryDir dir;
    const std::string lock = dir.filePath(QStringLiteral("Miravel_Search.lock")).toStdString();
    // The socket path comes from the lock path: the same folder and base name with ".sock" in
    // place of ".lock", as the next line checks.
    const std::string socket = RunningCopySocketPath(lock);
    QCOMPARE(QString::fromStdString(socket), dir.filePath(QStringLiteral("Miravel_Search.sock")));
    // A plain file left at the socket path stands for one left by a copy that ended; Listen must
    // still succeed over it.
    QFile stale(QString::fromStdString(socket));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    RunningCopyListener listener;
    QVERIFY(listener.Listen(socket));
    QSignalSpy shown(&listener, &RunningCopyListener::showRequested);

    bool reached = false;
    const std::string nobody = dir.filePath(QStringLiteral("nobody.sock")).toStdString();
    // The call gets a list of sockets and tries them in turn; the first names nothing, so it must
    // go on to the real one. It runs on its own thread because it waits for an answer, while
    // QTRY_COMPARE keeps this thread's event loop turning so the listener can reply.
    std::thread second([&] { reached = AskRunningCopyToShow({nobody, socket}); });
    QTRY_COMPARE(shown.count(), 1);
    second.join();
    QVERIFY(reached);

    // A client that connects and sends any other line must not raise showRequested; the pause
    // gives the listener time to read and drop it.
    QLocalSocket other;
    other.connectToServer(QString::fromStdString(socket));
    QVERIFY(other.waitForConnected(1000));
    other.write("delete everything\n");
    QVERIFY(other.waitForBytesWritten(1000));
    QTest::qWait(200);
    QCOMPARE(shown.count(), 1);
    // With no socket that answers, the call reports false.
    QVERIFY(!AskRunningCopyToShow({nobody}));
  }

  void bringingToFrontRestoresAMinimisedWindow() {
    QWidget window;
    window.showMinimized();
    QVERIFY(window.isMinimized());
    // BringToFront must both restore the minimised window and leave it shown.
    BringToFront(window);
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
  }

  // The runtime folder holds a lock only when it is the user's own, existing, writable folder;
  // the temporary folder always does.
  void lockFallsBackWhenTheRuntimeFolderCannotBeUsed_data() {
    // "%DIR%" is replaced below with a fresh temporary folder; "gone" is never created, while
    // "file" and "other" are made before each row runs.
    QTest::addColumn<QString>("runtime");  // "%DIR%" = a folder of the user's
    QTest::addColumn<bool>("used");
    QTest::newRow("the user's folder") << "%DIR%" << true;
    QTest::newRow("unset") << QString() << false;
    QTest::newRow("gone") << "%DIR%/gone" << false;
    QTest::newRow("a file") << "%DIR%/file" << false;
    QTest::newRow("another user's folder") << "%DIR%/other" << false;
  }

  void lockFallsBackWhenTheRuntimeFolderCannotBeUsed() {
    QFETCH(QString, runtime);
    QFETCH(bool, used);
    QTemporaryDir dir, tmp;
    // Setup for the rows: "file" is a plain file where a folder is expected, and "other" becomes a
    // folder owned by another user.
    QFile(dir.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("other"));
    // Giving "other" to another uid (here the test's uid plus one) needs chown rights, so the row
    // is skipped unless it runs as root.
    if (runtime.endsWith(QStringLiteral("/other"))) {
      if (::getuid() != 0)
        QSKIP("only the administrator can give a folder to another user");
      QVERIFY(::chown(QFile::encodeName(dir.filePath(QStringLiteral("other"))).constData(),
                      ::getuid() + 1, ::getgid()) == 0);
    }
    runtime.replace(QStringLiteral("%DIR%"), dir.path());
    // TMPDIR points at a fresh folder so the fallback lock's path can be predicted exactly.
    EnvVar xdg("XDG_RUNTIME_DIR", runtime.toUtf8()), tmpdir("TMPDIR", tmp.path().toUtf8());
    // The fallback name carries the user id, so users who share one temporary folder each get
    // their own lock.
    const std::string inTmp =
        tmp.filePath(QStringLiteral("Miravel_Search-%1.lock").arg(::getuid())).toStdString();
    // Expected order: the runtime folder's lock first when that folder is usable, the temporary
    // folder's always last; for the "unset" row the list is just the one inTmp path.
    std::vector<std::string> want;
    if (used)
      want.push_back(runtime.toStdString() + "/Miravel_Search.lock");
    want.push_back(inTmp);
    QCOMPARE(SingleCopyLockPlaces(), want);

    // A lock built with no path uses SingleCopyLockPlaces and, once acquired, holds every place in
    // it.
    SingleCopyLock lock;
    QCOMPARE(lock.Acquire(), LockResult::Acquired);
    QCOMPARE(lock.HeldPaths(), want);
  }

  // A lock over several places fails as a whole if any one place is held elsewhere, and then holds
  // none of them; taking "a" again afterwards shows it was not kept after "b" was found busy.
  void lockHeldByAnotherCopyInAnyPlaceWins() {
    QTemporaryDir dir;
    const std::string a = dir.filePath(QStringLiteral("a.lock")).toStdString();
    const std::string b = dir.filePath(QStringLiteral("b.lock")).toStdString();
    SingleCopyLock other(b);
    QCOMPARE(other.Acquire(), LockResult::Acquired);
    SingleCopyLock mine(std::vector<std::string>{a, b});
    QCOMPARE(mine.Acquire(), LockResult::HeldByAnotherCopy);
    QVERIFY(mine.HeldPaths().empty());
    QCOMPARE(SingleCopyLock(a).Acquire(), LockResult::Acquired);  // the first one let go
  }

  // Unavailable, unlike HeldByAnotherCopy, means no place could be created at all, and nothing is
  // held.
  void lockThatCannotBeCreatedAnywhereLetsTheProgramRun() {
    SingleCopyLock lock(
        std::vector<std::string>{"/nonexistent-folder/a.lock", "/nonexistent-folder/b.lock"});
    QCOMPARE(lock.Acquire(), LockResult::Unavailable);
    QVERIFY(lock.HeldPaths().empty());
  }

  // Whether or not the runtime folder can be used, the first copy runs and a second ends.
  void secondCopyEndsAtOnceShowingNothing_data() {
    QTest::addColumn<bool>("runtimeUsable");
    QTest::newRow("lock in the runtime folder") << true;
    QTest::newRow("runtime folder gone, lock in the temporary folder") << false;
  }

  void secondCopyEndsAtOnceShowingNothing() {
    QFETCH(bool, runtimeUsable);
    QTemporaryDir runtime, tmp;
    // The runtime folder is narrowed to its owner's read, write and search rights, so that for the
    // usable row it counts as the user's own folder.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"),
               runtimeUsable ? runtime.path() : runtime.filePath(QStringLiteral("gone")));
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    // The offscreen platform lets the window start with no display; the session bus address is
    // removed from the children's environment.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The place the first copy will lock, matching the order proved by the previous test: the
    // runtime folder when usable, otherwise the temporary folder's name with the user id.
    const std::string lockPath =
        runtimeUsable
            ? runtime.filePath(QStringLiteral("Miravel_Search.lock")).toStdString()
            : tmp.filePath(QStringLiteral("Miravel_Search-%1.lock").arg(::getuid())).toStdString();

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(MV_MIRAVEL_PATH), {});
    QVERIFY(first.waitForStarted(5000));
    // Wait until the first copy holds the lock.
    QTRY_VERIFY_WITH_TIMEOUT(SingleCopyLock(lockPath).Acquire() == LockResult::HeldByAnotherCopy,
                             10000);

    // It listens beside its lock for a second start.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(RunningCopySocketPath(lockPath))),
                             10000);

    // The second start is timed: it must end normally with exit code 1 well within 5 seconds,
    // write nothing to either stream, and leave the first copy running.
    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    second.start(QStringLiteral(MV_MIRAVEL_PATH), {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(t.elapsed() < 5000);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(second.readAllStandardError(), QByteArray());
    QCOMPARE(first.state(), QProcess::Running);

    // The first copy is killed rather than asked to quit, so it releases nothing itself; the lock
    // being free afterwards shows it lasts only as long as its process.
    first.kill();
    first.waitForFinished(5000);
    // The lock goes with its owner.
    QCOMPARE(SingleCopyLock(lockPath).Acquire(), LockResult::Acquired);
  }
};

QTEST_MAIN(SingleCopyLockTest)
#include "single_copy_lock_test.moc"
