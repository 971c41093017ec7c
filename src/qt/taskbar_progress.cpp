/*
 * Sends LauncherEntry Update signals over a named, private connection to the session bus.
 * InitializeTaskbarAPI must succeed first. It sets the flag that SendUpdate checks, so until then,
 * or after a failed connect, every setter returns false without touching D-Bus. Each setter builds
 * a small property map holding only the keys it changes.
 */
#include "qt/taskbar_progress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace mv::qt {

namespace {

constexpr const char* kConnectionName = "miravel-taskbar";

// Set once the session bus has been reached; the connection is kept for the life of the process.
bool g_taskbarReady = false;

bool SendUpdate(const QVariantMap& properties) {
  if (!g_taskbarReady)
    return false;
  // Looks up the connection registered under this name, which stays registered after the local
  // object that made it is gone.
  QDBusConnection bus(QString::fromLatin1(kConnectionName));
  if (!bus.isConnected())
    return false;
  QDBusMessage signal =
      QDBusMessage::createSignal(QString::fromLatin1(kLauncherObjectPath),
                                 QString::fromLatin1(kLauncherInterface), QStringLiteral("Update"));
  signal << QString::fromLatin1(kLauncherAppUri) << properties;
  return bus.send(signal);
}

}  // namespace

bool InitializeTaskbarAPI() {
  if (g_taskbarReady)
    return true;
  // Only the bus the desktop session announces is used: no bus is started on demand.
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (address.isEmpty())
    return false;
  const QString name = QString::fromLatin1(kConnectionName);
  QDBusConnection bus = QDBusConnection::connectToBus(address, name);
  if (!bus.isConnected()) {
    // Unregisters the unconnected name so that a later attempt can register it again.
    QDBusConnection::disconnectFromBus(name);
    return false;
  }
  g_taskbarReady = true;
  return true;
}

bool SetTaskbarProgressState(TaskbarProgressState state) {
  QVariantMap p;
  // Normal, indeterminate and paused all show the bar alike; only error also sets urgent.
  p.insert(QStringLiteral("progress-visible"), state != tbpsNone);
  p.insert(QStringLiteral("urgent"), state == tbpsError);
  return SendUpdate(p);
}

bool SetTaskbarProgressValue(std::int64_t current, std::int64_t maximum) {
  if (!g_taskbarReady)
    return false;
  double fraction = 0;
  // Example: 30 of 120 gives 0.25. A maximum of zero or less gives 0, and 150 of 100 is clamped to
  // 1.
  if (maximum > 0)
    fraction = static_cast<double>(current) / static_cast<double>(maximum);
  fraction = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
  QVariantMap p;
  p.insert(QStringLiteral("progress"), fraction);
  p.insert(QStringLiteral("progress-visible"), true);
  return SendUpdate(p);
}

bool SetTaskbarOverlayIcon(std::uint32_t icon, const QString&) {
  QVariantMap p;
  p.insert(QStringLiteral("urgent"), icon != 0);
  return SendUpdate(p);
}

void ResetTaskbarAPIForTest() {
  // Disconnects only when a connection was made.
  if (g_taskbarReady)
    QDBusConnection::disconnectFromBus(QString::fromLatin1(kConnectionName));
  g_taskbarReady = false;
}

}  // namespace mv::qt
