// miravel: the desktop window.
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/single_copy_lock.h"
#include "qt/dialogs.h"
#include "qt/frm_main.h"
#include "qt/japanese_ui.h"
#include "qt/running_copy.h"
#include "qt/startup_timing.h"
#include "settings/path_environment.h"
#include "settings/version.h"
#include "window/window_paths.h"

using namespace mv::qt;

namespace {

// Switches for development only, not shown anywhere: --screenshot FILE saves the window as
// it stands after start-up and ends; --startup-timing prints the start-up time and ends.
struct DevSwitches {
  QString screenshot;
  bool startupTiming = false;
};

DevSwitches ParseDevSwitches(const QStringList& args) {
  DevSwitches s;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot") && i + 1 < args.size())
      s.screenshot = args[++i];
    else if (args[i] == QLatin1String("--startup-timing"))
      s.startupTiming = true;
  }
  return s;
}

constexpr const char kHelpText[] =
    "Usage: miravel [--help | --version]\n"
    "\n"
    "The office-list collector's window: choose site 1 (Miravel) or site 2 (Tesska), tick\n"
    "prefectures (or one prefecture's cities), press 取得開始 and name the CSV file. The button\n"
    "接続先の設定 sets the sites' origins (scheme://host[:port]).\n"
    "\n"
    "Files: db/mv_data.db and db/mv.ini beside the program when db/mv_data.db is there;\n"
    "otherwise $XDG_DATA_HOME/miravel/mv_data.db (copied from the installed one on first use)\n"
    "and $XDG_CONFIG_HOME/miravel/mv.ini. Only one copy runs per user: a second start brings\n"
    "the running window to the front.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n";

// --help and --version answer on standard output, before any window or lock; -1 otherwise.
int AnswerInfoSwitch(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--version") {
      std::printf("miravel %s\n", mv::ProgramVersion());
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelpText, stdout);
      return 0;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const StartupTiming timing;
  if (const int rc = AnswerInfoSwitch(argc, argv); rc >= 0)
    return rc;
  // A second copy ends at once, before any window exists, and shows nothing of its own: it asks
  // the running copy to come to the front. A lock that cannot be created anywhere does not keep
  // the program from running.
  mv::SingleCopyLock lock;
  if (lock.Acquire() == mv::LockResult::HeldByAnotherCopy) {
    QCoreApplication second(argc, argv);
    std::vector<std::string> sockets;
    for (const std::string& path : mv::SingleCopyLockPlaces())
      sockets.push_back(RunningCopySocketPath(path));
    AskRunningCopyToShow(sockets);
    return 1;
  }

  // A file-size limit reached while writing the CSV fails the write (the job then reports it)
  // instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("miravel"));
  QGuiApplication::setDesktopFileName(QStringLiteral("miravel"));
  InstallJapaneseTranslations(app);
  QApplication::setFont(FormFont());
  const DevSwitches dev = ParseDevSwitches(QApplication::arguments());
  const bool printTiming =
      dev.startupTiming || qEnvironmentVariable("MIRAVEL_STARTUP_TIMING") == QLatin1String("1");

  int exitCode = 0;
  QtDialogs dialogs;
  const mv::window::WindowPaths files(mv::CurrentRuntimePaths());
  if (!files.Usable()) {
    QMessageBox::critical(nullptr, AppTitle(),
                          QString::fromUtf8(mv::window::WindowPaths::Problem()));
    return 1;
  }
  try {
    FrmMain frm(files.Paths(), dialogs);
    RunningCopyListener listener;
    if (!lock.HeldPaths().empty())
      listener.Listen(RunningCopySocketPath(lock.HeldPaths().front()));
    QObject::connect(&listener, &RunningCopyListener::showRequested, &frm,
                     [&frm] { BringToFront(frm); });
    QObject::connect(&frm, &FrmMain::startupFinished, &frm, [&] {
      if (printTiming) {
        std::fprintf(stderr, "miravel: %s\n", timing.Report().c_str());
        std::fflush(stderr);
      }
      if (!dev.screenshot.isEmpty()) {
        const bool saved = frm.grab().save(dev.screenshot, "PNG");
        if (!saved)
          std::fprintf(stderr, "miravel: cannot write %s\n", qPrintable(dev.screenshot));
        exitCode = saved ? 0 : 1;
        QTimer::singleShot(0, &app, [] { QApplication::exit(0); });
      } else if (dev.startupTiming) {
        QTimer::singleShot(0, &app, [] { QApplication::exit(0); });
      }
    });
    frm.show();
    QApplication::exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, AppTitle(), QString::fromUtf8(e.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, AppTitle(), QString());
  }
  lock.Release();
  return exitCode;
}
