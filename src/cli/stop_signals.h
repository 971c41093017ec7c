// A request to stop from outside (Ctrl-C, SIGINT/SIGTERM, the console being closed) ends a
// running job the way Cancel does: the job's stop flag is set and the job ends at its next check,
// keeping every line written so far.
#pragma once

#include "platform/stop_flag.h"

namespace mv::cli {

// From now on a request to stop sets `*flag` and is remembered.
void InstallStopHandlers(StopFlag* flag);

// The job is over: later requests no longer touch its flag (they are still remembered).
void ReleaseStopFlag();

// True once a request to stop has come in.
bool StopRequested();

}  // namespace mv::cli
