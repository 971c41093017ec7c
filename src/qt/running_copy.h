// A second start of the window brings the running copy to the front: the running copy listens
// on a local socket beside its lock file (only its user can reach it), and a second copy, before
// it ends, says "show" there. Nothing else is read from the socket.
#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

class QLocalServer;
class QWidget;

namespace mv::qt {

// The socket's path beside a lock file ("….lock" -> "….sock").
std::string RunningCopySocketPath(const std::string& lockPath);

// The running copy's side: emits showRequested each time another copy asks.
class RunningCopyListener : public QObject {
  Q_OBJECT

 public:
  explicit RunningCopyListener(QObject* parent = nullptr);
  // Listens at `socketPath`; false when it cannot (the copy then simply runs without it).
  bool Listen(const std::string& socketPath);

 signals:
  void showRequested();

 private:
  QLocalServer* server_;
};

// The second copy's side: asks the copy listening at one of `socketPaths` to come to the front.
// True when one was reached.
bool AskRunningCopyToShow(const std::vector<std::string>& socketPaths);

// Brings `window` to the front: restored if minimised, raised and activated (where the desktop
// does not let a window take the focus, it is marked as asking for attention).
void BringToFront(QWidget& window);

}  // namespace mv::qt
