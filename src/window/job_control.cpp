// A job's life in the window: Start, Cancel, the completion path, the progress the worker
// reports, and Clear. The phase (job_phase.h) decides what each of them does; JobWorkers owns
// the worker threads; DescribeOutcome says what the user is told at the end.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "job/job_resume.h"
#include "platform/file_path.h"
#include "settings/settings_keys.h"
#include "window/job_end_code.h"
#include "window/job_outcome.h"
#include "window/job_workers.h"
#include "window/main_window.h"
#include "window/output_file_name.h"
#include "window/window_layout.h"

namespace mv::window {

namespace {

const char kStatusFetching[] = "ページ情報を取得中です。しばらくお待ちください。";

// prgBar's range during a job: the share done in thousandths.
constexpr int kProgressSteps = 1000;

// "42%　残り 1:18", as the command line's progress line tells them ("残り --:--" before the
// first office gives a rate).
std::string ShareAndTimeLeft(double share, std::optional<double> secondsLeft) {
  const int percent = static_cast<int>(std::floor(std::clamp(share, 0.0, 1.0) * 100));
  return std::to_string(percent) + "%　残り " +
         (secondsLeft ? FormatTimeLeft(*secondsLeft) : std::string("--:--"));
}

// True when something (a file, a folder, a link) is there under `path`.
bool SomethingAt(const std::string& path) {
  std::error_code ec;
  const auto st = std::filesystem::symlink_status(PathFromUtf8(path), ec);
  return !ec && st.type() != std::filesystem::file_type::not_found;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(PathFromUtf8(path), ec);
}

}  // namespace

bool MainWindow::running() const {
  return job_ && job_->running.load();
}

bool MainWindow::JobUnderWay() const {
  return phase_ == JobPhase::Running || phase_ == JobPhase::Stopping || phase_ == JobPhase::Closing;
}

int MainWindow::ReleasedWorkers() const {
  return workers_->ReleasedCount();
}

// --- where a job starts ---

void MainWindow::Start() {
  Guarded([this] {
    // A worker let go by a second Cancel still uses the job's page file: Start waits for it.
    if (phase_ != JobPhase::Idle || workers_->ReleasedCount() > 0)
      return;
    if (std::none_of(ticks_.begin(), ticks_.end(), [](bool t) { return t; })) {
      Notice("Error", "取得するエリアは１つ以上を選択してください。");
      return;
    }
    if (!EnsureSiteOrigin(site_))
      return;
    // The proposed name has the extension of the type the dialog opens with.
    SaveFileRequest request = SaveDialog();
    request.fileName =
        WithExtension(ProposedFileName(site_, areaIndex_), SaveTypeExtension(request.type));
    saveFile_ = request.fileName;
    bool resume = false;
    for (;;) {
      const std::optional<SaveFileChoice> chosen = view_.AskSaveFileName(request);
      if (!chosen)
        return;
      // The type chosen decides the file's format and so its extension.
      const int type = chosen->type >= 0 && chosen->type < static_cast<int>(request.types.size())
                           ? chosen->type
                           : 0;
      saveFile_ = WithExtension(chosen->path, SaveTypeExtension(type));
      RememberSaveChoice(type, saveFile_);
      const TargetChoice choice = ConfirmTarget();
      if (choice != TargetChoice::kBackToDialog) {
        resume = choice == TargetChoice::kResume;
        break;
      }
      // Asked again with the name as it would have been used, of the type chosen.
      request.fileName = saveFile_;
      request.type = type;
      request.folder = lastSaveFolder_.empty() ? request.folder : lastSaveFolder_;
    }
    if (!resume) {
      const RemovalFailure failure = RemoveFileToReplace(saveFile_);
      if (failure != RemovalFailure::kNone) {
        Notice("Error", ReplaceFailureText(failure, saveFile_));
        return;
      }
    }

    endCode_ = EndCode::kDone;
    cityStatus_.clear();
    view_.SetBusyCursor(true);
    busyCursor_ = true;
    view_.SetEnabled(Control::btnAction, false);
    view_.SetEnabled(Control::btnClear, false);
    view_.SetEnabled(Control::btnCancel, true);
    SetSelectionEnabled(false);
    view_.SetText(Control::lblStatus, kStatusFetching);
    view_.RepaintNow();

    if (!thread_)
      StartWorker(resume);
  });
}

MainWindow::TargetChoice MainWindow::ConfirmTarget() {
  // A job of this selection that stopped before its end can go on where it stopped: one
  // question says what each answer does to the file.
  if (FindUnfinishedJob(saveFile_, SelectionAtStart()) == UnfinishedJob::kSameSelection) {
    const MessageAnswer answer =
        Show(Message{"再開確認",
                     "前回中断した取得の続きから再開しますか？\n\n"
                     "はい：続きから再開します\n"
                     "いいえ：最初から取得し直します（ファイルは置き換えられます）\n"
                     "キャンセル：保存先の指定に戻ります",
                     MessageButtons::YesNoCancel, MessageIcon::Question, false, true});
    if (answer == MessageAnswer::Yes)
      return TargetChoice::kResume;
    return answer == MessageAnswer::No ? TargetChoice::kStartOver : TargetChoice::kBackToDialog;
  }
  // Asked here rather than by the dialog: the name may have gained its extension since.
  if (SomethingAt(saveFile_) && !Question("名前を付けて保存の確認",
                                          PathToUtf8(PathFromUtf8(saveFile_).filename()) +
                                              " は既に存在します。\n置き換えますか？",
                                          /*defaultNo=*/true)) {
    return TargetChoice::kBackToDialog;
  }
  return TargetChoice::kStartOver;
}

void MainWindow::StartWorker(bool resume) {
  JobInputs inputs;
  inputs.selection = SelectionAtStart();
  inputs.outputFile = saveFile_;
  inputs.pageFile = paths_.jobPageFile;
  inputs.site1Origin = SiteOrigin(Site::kMiravel);
  inputs.site2Origin = SiteOrigin(Site::kTesska);
  inputs.caFile = ReadSetting(IniPath(), kCaFileSetting);
  inputs.allPages = allPages_;
  inputs.pace = pace_;
  inputs.resume = resume;
  std::shared_ptr<CrawlJob> job = NewCrawlJob(std::move(inputs));
  job->running = true;
  currentJob_ = ++lastJobId_;
  job_ = job;
  phase_ = JobPhase::Running;
  thread_ = &workers_->Start(currentJob_, std::move(job), crawlers_);
}

// --- where a job is stopped ---

void MainWindow::Cancel() {
  Guarded([this] {
    switch (phase_) {
      case JobPhase::Idle:
        return;
      case JobPhase::Finishing:
        CompleteJob();
        return;
      case JobPhase::Running:
      case JobPhase::Stopping:
      case JobPhase::Closing:
        break;
    }
    if (endCode_ == EndCode::kCloseRequested) {
      // The close request: the worker is told to stop and the program ends with the job.
      workers_->Stop(currentJob_);
      endCode_ = EndCode::kCloseSent;
      phase_ = JobPhase::Closing;
      return;
    }
    if (phase_ == JobPhase::Running) {
      if (!Question("中断確認", "取得処理を中断します。\nよろしいですか？"))
        return;
      // The job ended, or a close was confirmed, while the question was open.
      if (phase_ != JobPhase::Running)
        return;
      endCode_ = EndCode::kStopped;
      phase_ = JobPhase::Stopping;
      workers_->Stop(currentJob_);
      return;
    }
    // Cancel pressed again while a stop is pending: the window is idle at once (or the program
    // ends, after a confirmed close) without waiting for the worker. The status line tells of
    // the job before it has ended; it is told again once the worker has wound down.
    statusOfReleasedJob_ = endCode_ == EndCode::kStopped ? currentJob_ : 0;
    ReleaseJob();
    FinishJob(endCode_);
  });
}

void MainWindow::ReleaseJob() {
  workers_->Release(currentJob_);
  thread_ = nullptr;
  currentJob_ = 0;
  job_.reset();
  lastJob_.reset();  // its result is not known yet: nothing of it is told now
}

// --- where a job ends ---

void MainWindow::JobFinished(JobId id) {
  workers_->CompletionSeen(id);
  if (id == currentJob_) {
    phase_ = JobPhase::Finishing;
    // A question about the running job (中断確認, 終了確認) is answered いいえ: the job has
    // ended, and the outcome below is what the user is told.
    view_.CloseOpenQuestions();
    Cancel();
    return;
  }
  // A worker let go by a second Cancel has wound down (its file closed, the page file removed).
  // Its end is not reported, except a file it could not write; Start is enabled once it is
  // joined.
  const std::shared_ptr<CrawlJob> job = workers_->JobOf(id);
  if (job && job->status == JobStatus::kOutputFailed) {
    Notice("Error", OutputFailureText(*job));
  } else if (job && id == statusOfReleasedJob_ && phase_ == JobPhase::Idle) {
    // What the file holds is known now, and whether it can go on: a job that wrote no office
    // has removed its record.
    const bool resumable =
        FindUnfinishedJob(job->outputFile, job->selection) == UnfinishedJob::kSameSelection;
    view_.SetText(Control::lblStatus, StoppedStatus(job.get(), resumable));
  }
  if (id == statusOfReleasedJob_)
    statusOfReleasedJob_ = 0;
}

void MainWindow::WorkerEnded() {
  workers_->JoinEnded();
  UpdateStartEnabled();
}

void MainWindow::CompleteJob() {
  thread_ = nullptr;
  currentJob_ = 0;
  lastJob_ = std::move(job_);
  job_.reset();
  // The cities' counts this job read, for the next job's estimate; a memory that cannot be
  // written changes nothing else.
  progress_.RememberCounts(cityCounts_);
  if (PrepareSettingsFolder(paths_))
    cityCounts_.Save();
  endCode_ = DescribeOutcome(endCode_, lastJob_.get()).endCode;
  FinishJob(endCode_);
}

// --- where a job is reported ---

void MainWindow::FinishJob(EndCode endCode) {
  if (busyCursor_) {
    view_.SetBusyCursor(false);
    busyCursor_ = false;
  }
  // A file whose job can go on later: the messages and the status line say what it holds and
  // how to go on.
  const bool resumable =
      (endCode == EndCode::kStopped || endCode == EndCode::kUnreachable ||
       endCode == EndCode::kOutputFailed) &&
      FindUnfinishedJob(saveFile_, SelectionAtStart()) == UnfinishedJob::kSameSelection;
  const JobOutcome outcome = DescribeOutcome(endCode, lastJob_.get(), resumable);
  if (outcome.alert) {
    view_.Beep();
    view_.FlashTaskbarButton();
  }
  switch (outcome.message) {
    case JobOutcome::Kind::AskToOpen:
      if (Question(outcome.caption, outcome.text, /*defaultNo=*/true)) {
        if (!IsFile(saveFile_))
          Notice("処理終了", "該当するファイルが見つかりませんでした。");
        else if (!view_.OpenFile(saveFile_))
          Notice("処理終了", OpenFailedText(saveFile_));
      }
      break;
    case JobOutcome::Kind::Notice:
      Notice(outcome.caption, outcome.text);
      break;
    case JobOutcome::Kind::None:
      break;
  }
  if (outcome.endsProgram) {
    view_.SetEnabled(Control::btnCancel, false);
    SaveSettings();
    TerminateApplication();
    return;
  }
  if (taskbarReady_)
    view_.SetTaskbarProgressState(TaskbarState::None);
  progressPosition_ = 0;
  view_.SetProgress(0, progressMaximum_);
  std::string status;
  if (endCode == EndCode::kStopped)
    status = StoppedStatus(lastJob_.get(), resumable);
  else if (endCode == EndCode::kUnreachable)
    status = UnreachableStatus(lastJob_.get(), resumable);
  view_.SetText(Control::lblStatus, status);
  phase_ = JobPhase::Idle;
  UpdateStartEnabled();
  view_.SetEnabled(Control::btnClear, true);
  view_.SetEnabled(Control::btnCancel, false);
  SetSelectionEnabled(true);
}

void MainWindow::UpdateStartEnabled() {
  view_.SetEnabled(Control::btnAction, phase_ == JobPhase::Idle && workers_->ReleasedCount() == 0);
}

void MainWindow::StopWorkers() {
  // The completions that never reached the window (the window closed under its worker, or the
  // worker was let go) still report a file that could not be written.
  for (const std::shared_ptr<CrawlJob>& job : workers_->StopAllAndWait()) {
    if (job->status == JobStatus::kOutputFailed)
      Notice("Error", OutputFailureText(*job));
  }
}

// --- the selection reset ---

void MainWindow::Clear() {
  Guarded([this] {
    if (!Question("変更確認", "設定した条件を初期化します。\nよろしいですか？"))
      return;
    SetSite(Site::kMiravel);
    SetSelectAll(false, /*runHandler=*/true);
    if (areaIndex_ != 0) {
      areaIndex_ = 0;
      view_.SetCurrentIndex(Control::cmbArea, 0);
      LoadAreaList();
    }
    SetAllTicks(false);
    if (!ticks_.empty())
      Highlight(0);
  });
}

// --- the progress the current job reports (a job let go is not shown) ---

void MainWindow::JobProgressInit(JobId id, int) {
  if (id != currentJob_ || !job_)
    return;
  // The bar moves by the share of the job done (offices read), not by areas begun; what earlier
  // jobs found in each city makes the time left right from the start.
  cityCounts_ = CityCountMemory(CityCountMemory::PathBeside(IniPath()));
  progress_.Begin(Database(), *job_, &cityCounts_);
  progressMaximum_ = kProgressSteps;
  progressPosition_ = 0;
  view_.SetProgress(0, progressMaximum_);
  ShowJobProgress();  // a resumed job starts from the share done before
}

void MainWindow::JobProgressStep(JobId id) {
  if (id != currentJob_)
    return;
  progress_.AreaBegun();
}

void MainWindow::JobProgressText(JobId id, const SjisText& text) {
  if (id != currentJob_ || !job_)
    return;
  cityStatus_ = SjisToUtf8(text);
  progress_.Follow(*job_);
  ShowJobProgress();
}

void MainWindow::JobCityFinished(JobId id) {
  if (id != currentJob_ || !job_)
    return;
  progress_.CityFinished(*job_);
  ShowJobProgress();
}

void MainWindow::ShowJobProgress() {
  const int position = std::clamp(
      static_cast<int>(std::floor(progress_.Share() * progressMaximum_)), 0, progressMaximum_);
  if (position != progressPosition_) {
    progressPosition_ = position;
    view_.SetProgress(progressPosition_, progressMaximum_);
    if (taskbarReady_)
      view_.SetTaskbarProgressValue(progressPosition_, progressMaximum_);
  }
  if (!cityStatus_.empty())
    view_.SetText(
        Control::lblStatus,
        cityStatus_ + "　" +
            ShareAndTimeLeft(progress_.Share(), progress_.SecondsLeft(progress_.Elapsed())));
}

}  // namespace mv::window
