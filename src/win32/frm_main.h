// The main window's Win32 face: a top-level window whose controls are the system's own (Button,
// Static, ComboBox, SysListView32, msctls_progress32), built from the form's layout table with
// their control IDs, drawn as the window's logic (window/main_window.h) tells them, the user's
// clicks, ticks and picks forwarded to it. Every rule lives in the logic; this file only maps
// between the two.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/runtime_paths.h"
#include "win32/dialogs.h"
#include "win32/taskbar_progress.h"
#include "win32/win32_job_host.h"
#include "window/main_window.h"
#include "window/window_view.h"

namespace mv::win32 {

class FrmMain final : public window::WindowView {
 public:
  // The message the window posts to itself once it is shown, to run the rest of the start-up.
  static constexpr UINT kDeferredStartMessage = WM_USER + 100;
  // A call posted to the window's thread: LPARAM is a std::function<void()>* it owns.
  static constexpr UINT kPostedCallMessage = WM_APP + 2;
  static constexpr const wchar_t* kWindowClass = L"MiravelMainWindow";

  // Creates the window (hidden) and its controls, then the logic.
  FrmMain(RuntimePaths paths, Dialogs& dialogs);
  ~FrmMain() override;
  FrmMain(const FrmMain&) = delete;
  FrmMain& operator=(const FrmMain&) = delete;

  // Shows the window; the deferred start-up follows once it is on the screen.
  void Show(int showCommand);
  HWND Handle() const { return hwnd_; }
  HWND ControlHandle(window::Control control) const;
  window::MainWindow& Logic() { return *logic_; }
  int Dpi() const { return dpi_; }
  // Called once the deferred start-up has run (settings restored, or the settings error shown).
  void OnStartupFinished(std::function<void()> call) { startupFinished_ = std::move(call); }

  // Handles one message for the window's thread's loop: true when the window's keyboard handling
  // (tab order, "&" shortcuts) took it.
  bool PreTranslate(MSG& msg);

  // --- the view the logic draws and asks through ---
  void SetText(window::Control control, const std::string& text) override;
  void SetEnabled(window::Control control, bool enabled) override;
  void SetChecked(window::Control control, bool checked) override;
  void SetItems(window::Control control, const std::vector<std::string>& items) override;
  void SetItemChecked(window::Control control, int index, bool checked) override;
  void SetCurrentIndex(window::Control control, int index) override;
  void SetFocus(window::Control control) override;
  void SetProgress(int position, int maximum) override;
  void SetBusyCursor(bool busy) override;
  void RepaintNow() override;
  void ProcessPendingEvents() override;
  void CloseWindow() override;
  window::MessageAnswer ShowMessage(const window::Message& message) override;
  void CloseOpenQuestions() override;
  std::optional<window::SaveFileChoice> AskSaveFileName(
      const window::SaveFileRequest& request) override;
  std::optional<std::string> AskOpenFileName(const window::OpenFileRequest& request) override;
  std::string DocumentsFolder() override;
  std::optional<window::OriginSettings> AskOrigins(const window::OriginSettings& current) override;
  void Beep() override;
  void FlashTaskbarButton() override;
  bool InitializeTaskbar() override;
  bool SetTaskbarProgressState(window::TaskbarState state) override;
  bool SetTaskbarProgressValue(std::int64_t current, std::int64_t maximum) override;
  bool OpenFile(const std::string& path) override;
  std::unique_ptr<window::WindowJobHost> CreateJobHost(window::MainWindow& window,
                                                       window::JobId id) override;
  void PostToWindowThread(std::function<void()> call) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void CreateControls();
  // Places the window and every control for `dpi` and makes the fonts for it.
  void ApplyDpi(int dpi);
  int Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }
  void PlaceStatusLabel();
  void OnCommand(int id, int code);
  void OnListNotify(const NMHDR& header);
  void DropPostedCalls();

  Dialogs& dialogs_;
  HWND hwnd_ = nullptr;
  int dpi_ = 96;
  HFONT formFont_ = nullptr;
  HFONT listFont_ = nullptr;
  HIMAGELIST rowHeight_ = nullptr;  // sets the area list's rows to 16 px (at 96 DPI)
  std::map<window::Control, HWND> controls_;
  std::wstring statusText_;
  bool busy_ = false;
  bool shownOnce_ = false;
  // The program is changing the area list: its notifications are not the user's.
  int settingList_ = 0;
  TaskbarProgress taskbar_;
  JobHostRegistry hosts_;
  std::function<void()> startupFinished_;
  std::unique_ptr<window::MainWindow> logic_;
};

}  // namespace mv::win32
