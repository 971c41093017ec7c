/*
 * Holds one ITaskbarList3 for one window's button. Initialize creates and initialises the
 * interface once and records the window; SetState and SetValue forward to it and return false
 * until Initialize has succeeded. The destructor releases the interface.
 */
#include "win32/taskbar_progress.h"

#include <shobjidl.h>

namespace mv::win32 {

TaskbarProgress::~TaskbarProgress() {
  if (list_)
    list_->Release();
}

bool TaskbarProgress::Initialize(HWND window) {
  // The window is recorded before the early return, so a later call with another handle points the
  // existing interface at that window.
  window_ = window;
  if (list_)
    return true;
  // The interface exists from Windows 7 (6.1) on; creating it answers that.
  ITaskbarList3* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                              reinterpret_cast<void**>(&list))) ||
      !list)
    return false;
  if (FAILED(list->HrInit())) {
    list->Release();
    return false;
  }
  list_ = list;
  return true;
}

bool TaskbarProgress::SetState(window::TaskbarState state) {
  if (!list_)
    return false;
  // The flag starts as no progress, so a state outside the listed cases clears the button's
  // progress.
  TBPFLAG flag = TBPF_NOPROGRESS;
  switch (state) {
    case window::TaskbarState::None:
      flag = TBPF_NOPROGRESS;
      break;
    case window::TaskbarState::Indeterminate:
      flag = TBPF_INDETERMINATE;
      break;
    case window::TaskbarState::Normal:
      flag = TBPF_NORMAL;
      break;
    case window::TaskbarState::Error:
      flag = TBPF_ERROR;
      break;
    case window::TaskbarState::Paused:
      flag = TBPF_PAUSED;
      break;
  }
  return SUCCEEDED(list_->SetProgressState(window_, flag));
}

bool TaskbarProgress::SetValue(std::int64_t current, std::int64_t maximum) {
  if (!list_)
    return false;
  return SUCCEEDED(list_->SetProgressValue(window_, static_cast<ULONGLONG>(current),
                                           static_cast<ULONGLONG>(maximum)));
}

}  // namespace mv::win32
