// Progress on the window's taskbar button through ITaskbarList3. Every operation does nothing and
// returns false when the interface could not be had (an older system, no taskbar, a failed
// HrInit).
#pragma once

#include <windows.h>
// After windows.h.
#include <shobjidl.h>

#include <cstdint>

#include "window/window_view.h"

namespace mv::win32 {

class TaskbarProgress {
 public:
  TaskbarProgress() = default;
  ~TaskbarProgress();
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  // Gets the interface once, for the button of `window`; true when it is (now) available.
  bool Initialize(HWND window);
  bool SetState(window::TaskbarState state);
  bool SetValue(std::int64_t current, std::int64_t maximum);

 private:
  ITaskbarList3* list_ = nullptr;
  HWND window_ = nullptr;
};

}  // namespace mv::win32
