// miravel: the desktop window.
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/app_paths.h"
#include "app/dialogs.h"
#include "app/frm_main.h"
#include "app/japanese_ui.h"
#include "app/single_instance.h"
#include "app/startup_timing.h"
#include "common/executable_dir.h"

using namespace mv::app;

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

}  // namespace

int main(int argc, char** argv) {
  const StartupTiming timing;
  // A second copy ends at once, before any window exists, and shows nothing. A lock that cannot
  // be created anywhere does not keep the program from running.
  SingleInstanceLock lock;
  if (lock.Acquire() == LockResult::HeldByAnotherCopy)
    return 1;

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
  try {
    TFrmMain frm(AppPaths{mv::ExecutableDir()}, dialogs);
    QObject::connect(&frm, &TFrmMain::startupFinished, &frm, [&] {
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
