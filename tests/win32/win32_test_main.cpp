// The window tests' entry point on Windows: COM and the common controls as the program sets them
// up, and a temporary folder of the run's own.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h.
#include <commctrl.h>
#include <objbase.h>

#include "support/own_temp_dir_win.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  const int rc = mv::test::RunAllTestsInOwnTempDir("mv_win32_tests_");
  CoUninitialize();
  return rc;
}
