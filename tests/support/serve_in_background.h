// Running a test's web server on a thread of its own.
#pragma once

#include <httplib.h>

#include <thread>

namespace mv::test {

// Starts `server` (already bound) listening on a new thread and returns that thread once the
// server runs: a stop() that came before would be lost and leave the thread listening forever.
std::thread ServeInBackground(httplib::Server& server);

}  // namespace mv::test
