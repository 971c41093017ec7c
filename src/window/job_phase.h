// Where the window stands in a job's life. The end code (EndCode) says how the job ends; the
// phase says what the window does with Start, Cancel, a close request and the worker's calls.
//
//   Idle ──Start, file accepted──▶ Running ──Cancel, はい──▶ Stopping
//   Running, Stopping ──close, はい──▶ Closing
//   Running, Stopping, Closing ──the worker's completion call──▶ Finishing ──▶ Idle
//                                                  (or the program ends: end code 5, 6)
//   Stopping, Closing ──Cancel again──▶ Idle (the worker is let go; Start waits for it)
//                                        or the program ends (Closing)
#pragma once

namespace mv::window {

enum class JobPhase {
  Idle,       // no job of the window's; a worker let go may still be winding down
  Running,    // the worker runs; Cancel asks 中断確認
  Stopping,   // Cancel confirmed: the worker is told to stop (end code 2)
  Closing,    // close confirmed: the worker is told to stop, the program ends with it (6)
  Finishing,  // the worker's completion call is being handled; the outcome is told
};

}  // namespace mv::window
