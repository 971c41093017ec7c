// The main window: site and area choice, Start / Clear / Cancel, the job's progress and outcome,
// the settings of the last selection, and the two hidden city-table update buttons.
//
// Its handlers are spread over files by subject: frm_main.cpp (controls, start-up, settings,
// close), area_selection.cpp, job_control.cpp and city_update.cpp.
#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/job_end_code.h"
#include "app/job_phase.h"
#include "app/qt_job_host.h"
#include "settings/runtime_paths.h"
#include "text/sjis_text.h"
#include "platform/stop_flag.h"
#include "crawl/crawl_job.h"
#include "crawl/my_thread.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QLabel;

namespace mv {
class AreaDb;
}

namespace mv::desktop {
class TVistaAltFix;
}

namespace mv::app {

class ClickLabel;
class JobWorkers;

class TFrmMain : public QWidget {
  Q_OBJECT
 public:
  // The event the window posts to itself once it is shown, to run the rest of the start-up.
  static constexpr int kDeferredStartEvent = 1024 + 100;

  TFrmMain(RuntimePaths paths, Dialogs& dialogs, QWidget* parent = nullptr);
  ~TFrmMain() override;

  // --- controls (named as in the form's layout) ---
  QGroupBox* grpSelArea = nullptr;
  QRadioButton* rdSelCtgr1 = nullptr;
  ClickLabel* lblSelCtgr1 = nullptr;
  QRadioButton* rdSelCtgr2 = nullptr;
  ClickLabel* lblSelCtgr2 = nullptr;
  QGroupBox* grpSelSubArea = nullptr;
  QCheckBox* chkArea = nullptr;
  QComboBox* cmbArea = nullptr;
  QListWidget* clstArea = nullptr;
  QPushButton* btnAction = nullptr;
  QPushButton* btnClear = nullptr;
  QPushButton* btnCancel = nullptr;
  QLabel* lblStatus = nullptr;
  QProgressBar* prgBar = nullptr;
  QPushButton* btnUpdateArea = nullptr;
  QPushButton* btnUpdateArea2 = nullptr;
  QPushButton* btnSites = nullptr;  // 接続先の設定
  SaveFileRequest saveDlg;

  // --- start-up, settings and close (frm_main.cpp) ---
  void FormCreate();
  void FormShow();
  void WMDeferredStart();
  void LoadSettings();
  void SaveSettings();
  // False refuses the close (a job is running; it may be stopped first).
  bool FormCloseQuery();

  // --- area selection (area_selection.cpp) ---
  void LoadAreaList();
  void cmbAreaClick();
  void chkAreaClick();
  void clstAreaClickCheck();
  void lblSelCtgr1Click();
  void lblSelCtgr2Click();

  // --- job control (job_control.cpp) ---
  void btnActionClick();
  void btnCancelClick();
  void btnClearClick();
  void FinishJob(int endCode);

  // --- the sites' origins (origin_settings.cpp) ---
  void btnSitesClick();
  // Runs the "接続先の設定" dialog until it is cancelled or both origins are stored (an entered
  // origin that is not one is refused with the reason, and nothing is stored). True when stored.
  bool EditSiteOrigins();
  // True when site 1 or 2 has an origin, after asking for it with the dialog when it has none.
  bool EnsureSiteOrigin(int site);

  // --- city-table updates (city_update.cpp) ---
  void btnUpdateAreaClick();
  void btnUpdateArea2Click();

  // --- called by a job's host on the window's thread, for the job `id` ---
  void JobProgressInit(JobId id, int maximum);
  void JobProgressStep(JobId id);
  void JobProgressText(JobId id, const SjisText& text);
  void JobFinished(JobId id);
  AreaDb& Database();

  // --- state ---
  bool FTaskbarReady = false;
  bool gDbReady = false;
  QString FSaveFile;
  TMyThread* FThread = nullptr;  // the current job's worker (owned by workers_); null when idle
  int gEndCode = 0;
  bool gSaveCursor = false;  // the busy cursor is shown over the saved one

  // Where the window stands in the job's life.
  JobPhase Phase() const { return phase_; }
  // The current job (null when idle) and whether its worker still runs.
  const std::shared_ptr<CrawlJob>& CurrentJob() const { return job_; }
  bool FRunning() const;
  // Workers let go by a second Cancel that have not ended yet; Start waits for them.
  int ReleasedWorkers() const;

  // The rows' Shift-JIS texts as the database gave them (the job uses these, not the shown
  // UTF-8, so a name survives the round trip byte for byte).
  const std::vector<SjisText>& AreaItems() const { return areaItems_; }

  // The crawlers a job runs with (tests put fakes in) and the pause factor.
  void SetSiteCrawlers(SiteCrawlers crawlers) { crawlers_ = std::move(crawlers); }
  void SetPace(double pace) { pace_ = pace; }

  // Sets lblStatus's text keeping its right edge where the layout puts it.
  void SetStatusText(const QString& text);

  // Path of the settings file.
  std::string IniPath() const;

 signals:
  // The deferred start-up has run (settings restored, or the settings error shown).
  void startupFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void customEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // clstAreaClickCheck sets the select-all box with its click handler detached.
  void AttachChkAreaHandler();
  void DetachChkAreaHandler();
  // The origin of site 1 or 2 from the settings file's [Sites]; empty when unset or not usable.
  std::string SiteOrigin(int site) const;
  // The settings file's extra CA file ([Sites] CaFile), empty when none.
  std::string CaFile() const;
  // Runs the city-table update of site 1 or 2.
  void UpdateCityTable(int site);
  // Runs a handler; an error that escapes it is shown as the application shows errors.
  void Guarded(const std::function<void()>& handler);
  // Ends the program: the window closes without asking again.
  void TerminateApplication();
  // Sets every row's tick without running clstAreaClickCheck.
  void SetAllRows(bool checked);
  void AddAreaRows(const std::vector<SjisText>& rows);
  JobSelection SnapshotSelection() const;
  void SetSelectionEnabled(bool enabled);
  // Starts the job on FSaveFile; `resume`: go on with the file's unfinished job.
  void StartWorker(bool resume);
  // Running, Stopping or Closing: the current job's worker has not delivered its completion.
  bool JobUnderWay() const;
  // The completion path: the current job's worker has ended; its outcome is told.
  void CompleteJob();
  // Cancel pressed again while a stop is pending: the window stops waiting for the worker.
  void ReleaseJob();
  void UpdateStartEnabled();
  // The end of the window: every worker is stopped and waited for, and a file one of them could
  // not write is still reported.
  void StopWorkers();

  RuntimePaths paths_;
  Dialogs& dialogs_;
  desktop::TVistaAltFix* altFix_ = nullptr;
  std::unique_ptr<AreaDb> Adocn;  // opened with the first query
  // The job's life: its phase, the current job and its identity, the job whose outcome
  // FinishJob tells (null when its worker was let go), and the owner of every worker thread.
  JobPhase phase_ = JobPhase::Idle;
  JobId currentJob_ = 0;
  JobId lastJobId_ = 0;
  std::shared_ptr<CrawlJob> job_;
  std::shared_ptr<CrawlJob> lastJob_;
  JobWorkers* workers_ = nullptr;
  SiteCrawlers crawlers_;
  double pace_ = 1.0;
  // A city-table update is running; closing the window stops it (the table stays as it was)
  // and the window closes once it has ended.
  bool rebuilding_ = false;
  bool closeAfterRebuild_ = false;
  StopFlag rebuildStop_;
  std::vector<SjisText> areaItems_;
  QMetaObject::Connection chkAreaHandler_;
  bool settingRows_ = false;  // rows are being ticked by the program
  bool shownOnce_ = false;
  bool closeAllowed_ = false;  // the program is ending: the window closes without asking
};

}  // namespace mv::app
