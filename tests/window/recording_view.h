// A face without a display for the window's logic: it keeps what the logic told each control,
// records every dialog, beep, flash, taskbar call and file opening as one line, answers the
// questions and dialogs from the test's settings, and runs a job's synchronised calls on the
// test's thread (the window's thread) when the test pumps them.
//
// Lines: "message|caption|text" (OK), "question|caption|text" (No preselected: "question-no|…";
// with キャンセル: "question3|…"), "closed|caption", "save|title|types|name",
// "choose|title|types|name" (the open dialog),
// "origins|site1|site2|caFile" (the focus in a site's field: "…|focus N"), "open|path",
// "beep", "flash", "taskbar|none", "taskbar|3/4", "close".
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "settings/runtime_paths.h"
#include "window/main_window.h"
#include "window/window_job_host.h"
#include "window/window_view.h"

namespace mv::window::test {

class RecordingView : public WindowView {
 public:
  // The controls as the form builds them (window_layout.h).
  RecordingView() { Reset(); }

  // --- what the logic told the controls ---
  std::map<Control, std::string> text;
  std::map<Control, bool> enabled;
  std::map<Control, bool> checked;
  std::vector<std::string> areaEntries;  // cmbArea
  int areaEntry = -1;
  std::vector<std::string> rows;  // clstArea
  std::vector<bool> ticks;
  int highlighted = -1;
  Control focus = Control::grpSelArea;
  int progress = 0;
  int progressMax = 0;
  bool busy = false;
  bool taskbarAvailable = false;

  // --- what the user answers ---
  std::map<std::string, bool> answers;                      // by caption; いいえ when not given
  std::map<std::string, std::function<void()>> onQuestion;  // runs while the question is open
  std::deque<std::optional<OriginSettings>> originAnswers;  // nothing left: キャンセル
  // Answers to the questions with キャンセル, by caption (いいえ when not given).
  std::map<std::string, MessageAnswer> threeWayAnswers;
  // The save dialog's file and type; nothing: the dialog is cancelled. From its 100th opening
  // in a test on it is cancelled (a Start that keeps asking fails instead of hanging).
  std::optional<std::string> saveAs;
  int saveType = 0;
  int saveDialogs = 0;
  // The open dialog's answers in turn; nothing left: the dialog is cancelled.
  std::deque<std::optional<std::string>> openAnswers;
  std::vector<SaveFileRequest> saveRequests;        // every opening of the save dialog
  std::string documents = "/home/clerk/Documents";  // the user's Documents folder
  // What opening a file with the desktop's program gives.
  bool openSucceeds = true;

  std::vector<std::string> log;

  // Forgets everything told, answered and logged (a new window follows).
  void Reset();

  // "1101…": the rows' ticks.
  std::string Ticks() const;
  bool Enabled(Control c) const { return !enabled.count(c) || enabled.at(c); }

  // Runs the calls posted to the window's thread until `done` holds or `timeoutMs` passed.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 15000);
  // Runs what is pending now.
  void Pump();

  void SetText(Control control, const std::string& t) override { text[control] = t; }
  void SetEnabled(Control control, bool e) override { enabled[control] = e; }
  void SetChecked(Control control, bool c) override { checked[control] = c; }
  void SetItems(Control control, const std::vector<std::string>& items) override;
  void SetItemChecked(Control control, int index, bool c) override;
  void SetCurrentIndex(Control control, int index) override;
  void SetFocus(Control control) override { focus = control; }
  void SetProgress(int position, int maximum) override;
  void SetBusyCursor(bool b) override { busy = b; }
  void RepaintNow() override {}
  void ProcessPendingEvents() override { Pump(); }
  void CloseWindow() override;
  MessageAnswer ShowMessage(const Message& message) override;
  void CloseOpenQuestions() override;
  std::optional<SaveFileChoice> AskSaveFileName(const SaveFileRequest& request) override;
  std::optional<std::string> AskOpenFileName(const OpenFileRequest& request) override;
  std::string DocumentsFolder() override { return documents; }
  std::optional<OriginSettings> AskOrigins(const OriginSettings& current) override;
  void Beep() override { log.push_back("beep"); }
  void FlashTaskbarButton() override { log.push_back("flash"); }
  bool InitializeTaskbar() override { return taskbarAvailable; }
  bool SetTaskbarProgressState(TaskbarState state) override;
  bool SetTaskbarProgressValue(std::int64_t current, std::int64_t maximum) override;
  bool OpenFile(const std::string& path) override;
  std::unique_ptr<WindowJobHost> CreateJobHost(MainWindow& window, JobId id) override;
  void PostToWindowThread(std::function<void()> call) override;

  // The logic this view belongs to (the close request goes to it).
  MainWindow* window = nullptr;
  bool closed = false;  // the window has closed
  // The user closes the window: true when it closed.
  bool UserClose();

 private:
  struct OpenQuestion {
    std::string caption;
    bool closed = false;
  };
  std::vector<OpenQuestion*> open_;
  struct Posted {
    const void* owner = nullptr;  // the host that posted it; null for PostToWindowThread
    std::function<void()> run;
    std::function<void()> drop;  // run instead when the call is dropped unrun
  };
  friend class RecordingJobHost;
  void Post(Posted call);
  void DropCallsOf(const void* owner);

  std::mutex mutex_;
  std::deque<Posted> calls_;
};

// A program folder of its own: db/mv_data.db (a copy of the built database, unless `withDb` is
// false) and room for db/mv.ini; removed at the end.
class ProgramFolder {
 public:
  explicit ProgramFolder(bool withDb = true);
  ~ProgramFolder();
  RuntimePaths Paths() const { return PortablePaths(base_.string()); }
  std::string Path(const std::string& relative) const { return (base_ / relative).string(); }
  std::string Ini() const { return Path("db/mv.ini"); }
  void WriteIni(const std::string& text) const;
  std::string ReadIni() const;

 private:
  std::filesystem::path base_;
};

}  // namespace mv::window::test
