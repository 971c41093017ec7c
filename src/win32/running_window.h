// A second start of miravel.exe brings the running copy's window to the front before it ends.
#pragma once

namespace mv::win32 {

// Restores the running window if it is minimised and brings it, or the message or dialog it
// shows, to the front. False when no window of the program is found.
bool BringRunningWindowToFront();

}  // namespace mv::win32
