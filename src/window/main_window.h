// The main window's logic, toolkit-free: its state (site, area mode, the area list and its
// ticks, the job's phase and end code, the output file) and every decision the window makes —
// start-up and the settings file, the select-all box / drop-down / area list rules, Start, Cancel,
// the close request, the completion messages, Clear, the origin dialog's checks and the hidden
// city-table update buttons. It draws and asks through a WindowView and runs jobs through
// WindowJobHost; a face forwards the user's actions to the handlers below.
//
// Handlers run on the window's thread. An error escaping a handler is shown as the application
// shows errors (its message under the application's title).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "job/crawl_driver.h"
#include "job/crawl_job.h"
#include "job/job_progress_follower.h"
#include "platform/stop_flag.h"
#include "settings/runtime_paths.h"
#include "text/sjis_text.h"
#include "window/job_end_code.h"
#include "window/job_id.h"
#include "window/job_phase.h"
#include "window/window_view.h"

namespace mv {
class AreaDb;
}

namespace mv::window {

class JobWorkers;

class MainWindow {
 public:
  // Sets the view's controls to their start (site 1, all prefectures, nothing ticked) and runs
  // FormCreate (the database check, the taskbar check).
  MainWindow(RuntimePaths paths, WindowView& view);
  // Stops every worker and waits for it; a file one of them could not write is still reported.
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // --- start-up, settings and close ---
  // Runs once the window is on the screen (the face posts it to itself after showing).
  void AfterShown();
  void LoadSettings();
  void SaveSettings();
  // The user (or the system) asks to close the window. True: the window may close now. False:
  // the close is refused (a job is running and may be stopped first; or a city-table update is
  // stopped first and the window closes when it has ended).
  bool CloseRequested();

  // --- the user's actions, each named for what the user did (the control it came from) ---
  void ChooseSite(int site);            // checked site 1's or site 2's button (rdSelCtgr1/2)
  void ClickSite1Label();               // clicked the label under site 1's button (lblSelCtgr1)
  void ClickSite2Label();               // clicked the label under site 2's button (lblSelCtgr2)
  void PickArea(int index);             // picked entry `index` of the drop-down (cmbArea)
  void TickAllRows(bool checked);       // ticked or cleared the select-all box (chkArea)
  void TickRow(int row, bool checked);  // ticked or cleared a row of the area list (clstArea)
  void HighlightRow(int row);           // moved the area list's highlight (clstArea)
  void Start();                         // 取得開始 (btnAction)
  void Cancel();                        // キャンセル (btnCancel)
  void Clear();                         // クリア (btnClear)
  void EditOrigins();                   // 接続先の設定 (btnSites)
  void TickAllPages(bool checked);      // 2ページ目以降も取得する (chkAllPages)
  void UpdateSite1Cities();             // the hidden city-table button of site 1 (btnUpdateArea)
  void UpdateSite2Cities();             // the hidden city-table button of site 2 (btnUpdateArea2)
  void CompareRuns();  // 前回と比較 (btnCompare): the report of what changed between two files

  // --- a job's host, on the window's thread, for the job `id` ---
  void JobProgressInit(JobId id, int maximum);
  void JobProgressStep(JobId id);
  void JobProgressText(JobId id, const SjisText& text);
  void JobCityFinished(JobId id);
  void JobFinished(JobId id);
  // A worker's thread has returned (posted by it to the window's thread).
  void WorkerEnded();
  AreaDb& Database();

  // --- state, read by faces and tests ---
  bool TaskbarReady() const { return taskbarReady_; }
  bool DatabaseReady() const { return dbReady_; }
  const std::string& outputFile() const { return saveFile_; }
  EndCode JobEndCode() const { return endCode_; }
  JobPhase Phase() const { return phase_; }
  // The current job (null when idle), its worker (null when idle) and whether it still runs.
  const std::shared_ptr<CrawlJob>& CurrentJob() const { return job_; }
  CrawlDriver* Worker() const { return thread_; }
  bool running() const;
  // Workers let go by a second Cancel that have not ended yet; Start waits for them.
  int ReleasedWorkers() const;
  // The site chosen with rdSelCtgr1 / rdSelCtgr2.
  Site ChosenSite() const { return site_; }
  // cmbArea's entry: 0 = all prefectures, 1..47 = one prefecture's cities.
  int AreaIndex() const { return areaIndex_; }
  // The area list's rows as the database gave them (Shift-JIS; the job uses these, so a name
  // survives the round trip byte for byte), their ticks, the select-all box and the highlight.
  const std::vector<SjisText>& AreaItems() const { return areaItems_; }
  const std::vector<bool>& AreaTicks() const { return ticks_; }
  bool SelectAll() const { return selectAll_; }
  // 2ページ目以降も取得する: a job reads each city's later result pages too.
  bool AllPages() const { return allPages_; }
  // What a job started now reads: the chosen site and the ticked prefectures, or the ticked
  // cities of the chosen prefecture.
  Selection SelectionAtStart() const;
  // The settings file.
  const std::string& IniPath() const { return paths_.settingsFile; }
  // The save dialog as Start opens it: its title and types, the type chosen last time and the
  // folder used last (else the user's Documents folder); no file name proposed yet.
  SaveFileRequest SaveDialog() const;

  // The crawlers a job runs with (tests put fakes in) and the pause factor.
  void SetSiteCrawlers(SiteCrawlers crawlers) { crawlers_ = std::move(crawlers); }
  void SetPace(double pace) { pace_ = pace; }

 private:
  void FormCreate();
  void Guarded(const std::function<void()>& handler);
  MessageAnswer Show(const Message& message);
  void Notice(const std::string& caption, const std::string& text);
  bool Question(const std::string& caption, const std::string& text, bool defaultNo = false);
  void TerminateApplication();

  // Area selection.
  void LoadAreaList();
  void SetRows(const std::vector<SjisText>& rows);
  void SetAllTicks(bool checked);
  void SetSelectAll(bool checked, bool runHandler);
  void ApplySelectAll();
  void Highlight(int row);
  void SetSite(Site site);
  void SetSelectionEnabled(bool enabled);

  // Origins.
  // The origin dialog until it is cancelled or what was entered is stored; `focusSite` (1, 2)
  // is the site whose field has the focus when it opens.
  bool EditSiteOrigins(int focusSite = 0);
  bool EnsureSiteOrigin(Site site);
  std::string SiteOrigin(Site site) const;

  // The save dialog: the type and folder of a file chosen in it, kept for its next opening and
  // in the settings file ([Config] SaveType, SaveFolder).
  void RememberSaveChoice(int type, const std::string& path);

  // The job's life.
  enum class TargetChoice { kStartOver, kResume, kBackToDialog };
  // What becomes of the file chosen for a job (saveFile_): resumed, started over, or chosen again.
  TargetChoice ConfirmTarget();
  void StartWorker(bool resume);
  bool JobUnderWay() const;
  void CompleteJob();
  void ReleaseJob();
  void FinishJob(EndCode endCode);
  void UpdateStartEnabled();
  void StopWorkers();
  // prgBar, the taskbar button and the status line for where the current job stands, the
  // status text of its city followed by the share done and the time left.
  void ShowJobProgress();

  // 前回と比較's questions: the older and the newer file, and where the report goes (asked again
  // until it is not one of the inputs and an existing file may be replaced).
  std::optional<std::pair<std::string, std::string>> AskComparedFiles();
  std::optional<std::string> AskReportPath(const std::string& older, const std::string& newer);

  // City-table updates.
  void UpdateCityTable(Site site);

  RuntimePaths paths_;
  WindowView& view_;
  std::unique_ptr<AreaDb> db_;  // opened with the first query
  bool taskbarReady_ = false;
  bool dbReady_ = false;

  // The selection.
  Site site_ = Site::kMiravel;
  int areaIndex_ = 0;
  std::vector<SjisText> areaItems_;
  std::vector<bool> ticks_;
  bool selectAll_ = false;
  int highlighted_ = -1;
  bool selectionEnabled_ = true;  // the site and area controls take the user's input
  bool allPages_ = false;         // chkAllPages, as the settings file keeps it

  // The job's life: its phase and end code, the output file, the current job and its identity,
  // the job whose outcome FinishJob tells (null when its worker was let go), and the owner of
  // every worker thread.
  JobPhase phase_ = JobPhase::Idle;
  EndCode endCode_ = EndCode::kDone;
  std::string saveFile_;
  int lastSaveType_ = -1;       // the type chosen last in this run; -1: none yet
  std::string lastSaveFolder_;  // the folder of the file chosen last in this run
  bool busyCursor_ = false;
  int progressPosition_ = 0;  // prgBar
  int progressMaximum_ = 100;
  JobProgressFollower progress_;  // the current job's share done and time left
  CityCountMemory cityCounts_;    // the cities' counts earlier jobs found
  std::string cityStatus_;        // the current city's status text (UTF-8)
  JobId currentJob_ = 0;
  JobId lastJobId_ = 0;
  // A job let go by a second Cancel whose stop the status line told before it had ended; 0 when
  // none.
  JobId statusOfReleasedJob_ = 0;
  std::shared_ptr<CrawlJob> job_;
  std::shared_ptr<CrawlJob> lastJob_;
  CrawlDriver* thread_ = nullptr;
  std::unique_ptr<JobWorkers> workers_;
  SiteCrawlers crawlers_;
  double pace_ = 1.0;

  // A city-table update is running; closing the window stops it (the table stays as it was)
  // and the window closes once it has ended.
  bool rebuilding_ = false;
  bool closeAfterRebuild_ = false;
  StopFlag rebuildStop_;
  bool closeAllowed_ = false;  // the program is ending: the window closes without asking
};

}  // namespace mv::window
