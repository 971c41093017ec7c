// The window tests' entry point on Windows: COM and the common controls as the program sets them
// up, and a temporary folder of the run's own (gtest's TempDir() follows TEST_TMPDIR).
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h.
#include <commctrl.h>
#include <objbase.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) /
                                    ("mv_win32_tests_" + std::to_string(GetCurrentProcessId()));
  const bool own = std::filesystem::create_directory(dir, ec);
  if (own)
    _putenv_s("TEST_TMPDIR", (dir.string() + "\\").c_str());
  const int rc = RUN_ALL_TESTS();
  if (own)
    std::filesystem::remove_all(dir, ec);
  CoUninitialize();
  return rc;
}
