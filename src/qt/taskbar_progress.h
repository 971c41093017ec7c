// Job progress on the program's taskbar button.
//
// Docks and task managers read the LauncherEntry D-Bus signal: the program names its desktop
// entry ("application://miravel.desktop") and sends the progress fraction and whether it is
// visible. Without a session bus every operation does nothing and returns false, so the window
// behaves the same with or without a taskbar that shows progress.
#pragma once

#include <QString>
#include <cstdint>

namespace mv::qt {

enum TaskbarProgressState {
  tbpsNone = 0,
  tbpsIndeterminate = 1,
  tbpsNormal = 2,
  tbpsError = 3,
  tbpsPaused = 4,
};

// The desktop entry the signal names.
inline constexpr const char* kLauncherAppUri = "application://miravel.desktop";
// The object path and interface of the signal.
inline constexpr const char* kLauncherObjectPath = "/com/canonical/unity/launcherentry/miravel";
inline constexpr const char* kLauncherInterface = "com.canonical.Unity.LauncherEntry";

// Connects to the session bus once for the life of the process. True when the bus is (now)
// available; a later call after a success returns true without connecting again.
bool InitializeTaskbarAPI();

// Shows (normal, indeterminate, error, paused) or hides (none) the button's progress.
// False when the bus is not available or the signal could not be sent.
bool SetTaskbarProgressState(TaskbarProgressState state);

// Sets the fraction current / maximum and shows it. False as above.
bool SetTaskbarProgressValue(std::int64_t current, std::int64_t maximum);

// The LauncherEntry has no overlay icons: a non-zero icon asks for the user's attention, zero
// withdraws that; the description is not shown. False as above.
bool SetTaskbarOverlayIcon(std::uint32_t icon, const QString& description);

// Forgets the connection, as at program start. For tests only.
void ResetTaskbarAPIForTest();

}  // namespace mv::qt
