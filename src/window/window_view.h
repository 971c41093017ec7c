// What the window's logic needs from a face (the Qt window, the Win32 window): set a control's
// text, enabled state, tick, items, current entry or progress; ask a question or show a message
// and wait for the answer; ask for a file name or the sites' origins; beep, flash, show progress
// on the taskbar button, open a file; and run calls on the window's thread for a job's worker.
// Everything crosses as UTF-8 text and plain values: a face holds no rule, it draws what it is
// told and forwards the user's actions to MainWindow.
//
// A control set by the logic never reports that change back as the user's action: a face
// forwards only what the user did (clicks, ticks, picks).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window/job_id.h"

namespace mv::window {

class MainWindow;
class WindowJobHost;

// The main window's controls, by their names in the form's layout (window_layout.h).
enum class Control {
  grpSelArea,
  rdSelCtgr1,
  lblSelCtgr1,
  rdSelCtgr2,
  lblSelCtgr2,
  grpSelSubArea,
  chkArea,
  cmbArea,
  clstArea,
  btnSites,  // 接続先の設定
  btnAction,
  btnClear,
  btnCancel,
  lblStatus,
  prgBar,
  btnUpdateArea,
  btnUpdateArea2,
  chkAllPages,  // 2ページ目以降も取得する
  btnCompare,   // 前回と比較
};

// A message box: its text, caption, buttons and icon, as the window shows it.
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Question };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct Message {
  std::string caption;
  std::string text;  // line breaks are "\n" or "\r\n" (the same on screen)
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::Information;
  bool defaultNo = false;  // YesNo, YesNoCancel: いいえ is the default button
  bool onTop = true;       // kept on top of other windows
};

// One entry of the save dialog's type list, e.g. {"CSVファイル (*.csv)", "*.csv", ".csv"}.
struct FileType {
  std::string description;
  std::string pattern;
  std::string extension;  // what a name of this type ends in; added to a name typed without one
};

// The save dialog: no read-only box, resizable, opening in `folder` with type `type` chosen. It
// does not ask before overwriting: the logic asks itself, once it knows the name's extension and
// whether the file holds an unfinished job.
struct SaveFileRequest {
  std::string title;
  std::vector<FileType> types;
  std::string fileName;  // the proposed name (a bare name: in `folder`)
  int type = 0;          // the index in `types` of the type chosen when the dialog opens
  std::string folder;    // the folder the dialog opens in
};

// The open dialog: an existing file only, resizable.
struct OpenFileRequest {
  std::string title;
  std::vector<FileType> types;  // the first is chosen when the dialog opens
  std::string fileName;         // the proposed file (a full path), or empty
  std::string folder;           // the folder the dialog opens in
};

// What the user chose in the save dialog.
struct SaveFileChoice {
  std::string path;  // UTF-8, as typed (the logic gives it the chosen type's extension)
  int type = 0;      // the index in SaveFileRequest::types of the type chosen
};

// The "接続先の設定" dialog's fields, as it opens with them and as OK returns them.
struct OriginSettings {
  std::string site1;   // site 1's origin as typed
  std::string site2;   // site 2's origin as typed
  std::string caFile;  // an extra CA file for TLS; empty = none
  // Opening only: the site (1 or 2) whose field has the focus; 0 leaves the dialog's own order.
  int focusSite = 0;
};

// The taskbar button's progress states.
enum class TaskbarState { None, Indeterminate, Normal, Error, Paused };

class WindowView {
 public:
  virtual ~WindowView() = default;

  // --- controls ---
  virtual void SetText(Control control, const std::string& text) = 0;
  virtual void SetEnabled(Control control, bool enabled) = 0;
  // A radio button's or check box's tick.
  virtual void SetChecked(Control control, bool checked) = 0;
  // The entries of cmbArea or the rows of clstArea (rows unticked).
  virtual void SetItems(Control control, const std::vector<std::string>& items) = 0;
  // The tick of one row of clstArea.
  virtual void SetItemChecked(Control control, int index, bool checked) = 0;
  // cmbArea's chosen entry; clstArea's highlighted row.
  virtual void SetCurrentIndex(Control control, int index) = 0;
  virtual void SetFocus(Control control) = 0;
  // prgBar: position within 0..maximum.
  virtual void SetProgress(int position, int maximum) = 0;
  // The busy cursor over the whole application (on) or the saved cursor back (off).
  virtual void SetBusyCursor(bool busy) = 0;
  // Draws the window now, before the next call returns to the event loop.
  virtual void RepaintNow() = 0;
  // Handles the window's pending events once (a long run on the window's thread stays usable).
  virtual void ProcessPendingEvents() = 0;
  // Asks the window to close as the user's close request does: the face then calls
  // MainWindow::CloseRequested, which lets the close go ahead or refuses it. The window's logic
  // calls it when the program is to end.
  virtual void CloseWindow() = 0;

  // --- dialogs (modal; each returns when the user has answered) ---
  virtual MessageAnswer ShowMessage(const Message& message) = 0;
  // Closes every question still open as if いいえ had been answered: its ShowMessage returns No.
  virtual void CloseOpenQuestions() = 0;
  // The chosen path and type; nothing when the user cancelled.
  virtual std::optional<SaveFileChoice> AskSaveFileName(const SaveFileRequest& request) = 0;
  // The chosen existing file (UTF-8); nothing when the user cancelled.
  virtual std::optional<std::string> AskOpenFileName(const OpenFileRequest& request) = 0;
  // The user's Documents folder, where the save dialog opens before any folder was used (the
  // home folder when there is none).
  virtual std::string DocumentsFolder() = 0;
  // The "接続先の設定" dialog filled with `current`; what was entered on OK, nothing on
  // キャンセル.
  virtual std::optional<OriginSettings> AskOrigins(const OriginSettings& current) = 0;

  // --- desktop ---
  virtual void Beep() = 0;
  // Flashes the taskbar button until the window comes to the front.
  virtual void FlashTaskbarButton() = 0;
  // The taskbar progress operations: false when the taskbar offers none.
  virtual bool InitializeTaskbar() = 0;
  virtual bool SetTaskbarProgressState(TaskbarState state) = 0;
  virtual bool SetTaskbarProgressValue(std::int64_t current, std::int64_t maximum) = 0;
  // Opens the file with the desktop's program for its type; false when that failed.
  virtual bool OpenFile(const std::string& path) = 0;

  // --- the window's thread, for a job's worker ---
  // A host for the job `id` whose Synchronize runs its operation on the window's thread while
  // the worker waits (window_job_host.h).
  virtual std::unique_ptr<WindowJobHost> CreateJobHost(MainWindow& window, JobId id) = 0;
  // Runs `call` on the window's thread later; called from a worker's thread. A call still
  // pending when the window goes away is dropped.
  virtual void PostToWindowThread(std::function<void()> call) = 0;
};

}  // namespace mv::window
