/*
 * Lets a second start hand over to the running copy through a local socket named after the lock
 * file. The running copy's RunningCopyListener removes a stale socket, listens, reads at most one
 * short line per connection, closes the connection and emits showRequested only when the line is
 * exactly the show message. AskRunningCopyToShow tries each path in order and stops at the first
 * that accepts the message.
 */
#include "qt/running_copy.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace mv::qt {

namespace {

constexpr char kShow[] = "show\n";
constexpr int kWaitMs = 1000;

}  // namespace

std::string RunningCopySocketPath(const std::string& lockPath) {
  const std::string lock = ".lock";
  // For example "/run/user/5/x.lock" becomes "/run/user/5/x.sock". "a.txt" and a bare ".lock" (not
  // longer than the suffix) just get ".sock" appended.
  if (lockPath.size() > lock.size() &&
      lockPath.compare(lockPath.size() - lock.size(), lock.size(), lock) == 0)
    return lockPath.substr(0, lockPath.size() - lock.size()) + ".sock";
  return lockPath + ".sock";
}

RunningCopyListener::RunningCopyListener(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    // One newConnection signal may stand for several waiting clients, so the loop drains them all.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        // One short line; anything else is dropped with the connection.
        if (socket->canReadLine() || socket->bytesAvailable() >= 16) {
          const QByteArray line = socket->readLine(16);
          socket->disconnectFromServer();
          if (line == kShow)
            emit showRequested();
        }
      });
    }
  });
}

bool RunningCopyListener::Listen(const std::string& socketPath) {
  const QString path = QString::fromStdString(socketPath);
  // The lock is this copy's: a socket left there by a copy that ended is stale.
  QLocalServer::removeServer(path);
  return server_->listen(path);
}

bool AskRunningCopyToShow(const std::vector<std::string>& socketPaths) {
  for (const std::string& path : socketPaths) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    // A path with no listener costs at most kWaitMs before the next path is tried.
    if (!socket.waitForConnected(kWaitMs))
      continue;
    socket.write(kShow);
    // Success means the message was written; no answer is awaited.
    const bool sent = socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    if (sent)
      return true;
  }
  return false;
}

void BringToFront(QWidget& window) {
  if (window.isMinimized())
    window.showNormal();
  window.show();
  window.raise();
  window.activateWindow();
  QApplication::alert(&window);
}

}  // namespace mv::qt
