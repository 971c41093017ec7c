// A job's life in the window: Start, Cancel, the completion path, the progress the worker
// reports, and Clear. The phase (job_phase.h) decides what each of them does; JobWorkers owns
// the worker threads; DescribeOutcome says what the user is told at the end.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>

#include "app/click_label.h"
#include "app/frm_main.h"
#include "app/job_outcome.h"
#include "app/job_workers.h"
#include "crawl/job_resume.h"
#include "desktop/taskbar_progress.h"

namespace mv::app {

namespace {

// The chosen path with ".csv" appended unless its file name already ends in ".csv" (any case).
QString WithCsvExtension(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot < 0 ? QString() : name.mid(dot);
  if (ext.compare(QStringLiteral(".CSV"), Qt::CaseInsensitive) == 0)
    return path;
  return path + QStringLiteral(".csv");
}

// True when something (a file, a directory, a link) is there under `path`.
bool SomethingAt(const QString& path) {
  std::error_code ec;
  const auto st = std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), ec);
  return !ec && st.type() != std::filesystem::file_type::not_found;
}

}  // namespace

bool TFrmMain::FRunning() const {
  return job_ && job_->FRunning.load();
}

bool TFrmMain::JobUnderWay() const {
  return phase_ == JobPhase::Running || phase_ == JobPhase::Stopping || phase_ == JobPhase::Closing;
}

int TFrmMain::ReleasedWorkers() const {
  return workers_->ReleasedCount();
}

// --- where a job starts ---

void TFrmMain::btnActionClick() {
  // A worker let go by a second Cancel still uses the job's page file: Start waits for it.
  if (phase_ != JobPhase::Idle || workers_->ReleasedCount() > 0)
    return;
  bool anyChecked = false;
  for (int i = 0; i < clstArea->count() && !anyChecked; ++i)
    anyChecked = clstArea->item(i)->checkState() == Qt::Checked;
  if (!anyChecked) {
    dialogs_.Information(this, QStringLiteral("Error"),
                         QStringLiteral("取得するエリアは１つ以上を選択してください。"));
    return;
  }
  if (!EnsureSiteOrigin(rdSelCtgr2->isChecked() ? 2 : 1))
    return;
  const QString brand =
      rdSelCtgr2->isChecked() ? QStringLiteral("Tesska") : QStringLiteral("Miravel");
  QString name =
      cmbArea->currentIndex() > 0 ? cmbArea->currentText() + QStringLiteral("_") + brand : brand;
  name += QStringLiteral("事業所一覧.csv");
  FSaveFile = name;
  saveDlg.fileName = name;
  const std::optional<QString> chosen = dialogs_.SaveFileName(this, saveDlg);
  if (!chosen)
    return;
  FSaveFile = WithCsvExtension(*chosen);
  // A job of this selection that stopped before its end can go on where it stopped.
  const bool resume = FindUnfinishedJob(QFile::encodeName(FSaveFile).toStdString(),
                                        SnapshotSelection()) == UnfinishedJob::kSameSelection &&
                      dialogs_.Question(this, QStringLiteral("再開確認"),
                                        QStringLiteral("前回中断した取得の続きから再開しますか？"));
  // The dialog asked about overwriting the name as chosen; a name that gained ".csv" replaces
  // an existing file of that name without another question.
  if (!resume && SomethingAt(FSaveFile) && !QFile::remove(FSaveFile)) {
    dialogs_.Information(
        this, QStringLiteral("Error"),
        QStringLiteral(
            "選択されたファイルが他のアプリケーションで使用中の為\n開くことができませんでした。"));
    return;
  }

  gEndCode = kEndDone;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  gSaveCursor = true;
  btnAction->setEnabled(false);
  btnClear->setEnabled(false);
  btnCancel->setEnabled(true);
  SetSelectionEnabled(false);
  QPalette pal = lblStatus->palette();
  pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
  lblStatus->setPalette(pal);
  SetStatusText(QStringLiteral("ページ情報を取得中です。しばらくお待ちください。"));
  repaint();

  if (!FThread)
    StartWorker(resume);
}

void TFrmMain::StartWorker(bool resume) {
  auto job = std::make_shared<CrawlJob>();
  job->selection = SnapshotSelection();
  job->FSaveFile = QFile::encodeName(FSaveFile).toStdString();
  job->gTmpFile = paths_.jobPageFile;
  job->site1Origin = SiteOrigin(1);
  job->site2Origin = SiteOrigin(2);
  job->caFile = CaFile();
  job->pace = pace_;
  job->resume = resume;
  job->FRunning = true;
  currentJob_ = ++lastJobId_;
  job_ = job;
  phase_ = JobPhase::Running;
  FThread = &workers_->Start(currentJob_, std::move(job), crawlers_);
}

// --- where a job is stopped ---

void TFrmMain::btnCancelClick() {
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
  if (gEndCode == kEndCloseRequested) {
    // The close request: the worker is told to stop and the program ends with the job.
    workers_->Stop(currentJob_);
    gEndCode = kEndCloseSent;
    phase_ = JobPhase::Closing;
    return;
  }
  if (phase_ == JobPhase::Running) {
    if (!dialogs_.Question(this, QStringLiteral("中断確認"),
                           QStringLiteral("取得処理を中断します。\nよろしいですか？")))
      return;
    // The job ended, or a close was confirmed, while the question was open.
    if (phase_ != JobPhase::Running)
      return;
    gEndCode = kEndStopped;
    phase_ = JobPhase::Stopping;
    workers_->Stop(currentJob_);
    return;
  }
  // Cancel pressed again while a stop is pending: the window is idle at once (or the program
  // ends, after a confirmed close) without waiting for the worker.
  ReleaseJob();
  FinishJob(gEndCode);
}

void TFrmMain::ReleaseJob() {
  workers_->Release(currentJob_);
  FThread = nullptr;
  currentJob_ = 0;
  job_.reset();
  lastJob_.reset();  // its result is not known yet: nothing of it is told now
}

// --- where a job ends ---

void TFrmMain::JobFinished(JobId id) {
  workers_->CompletionSeen(id);
  if (id == currentJob_) {
    phase_ = JobPhase::Finishing;
    // A question about the running job (中断確認, 終了確認) is answered いいえ: the job has
    // ended, and the outcome below is what the user is told.
    dialogs_.CloseOpenQuestions();
    Guarded([this] { btnCancelClick(); });
    return;
  }
  // A worker let go by a second Cancel has wound down (its file closed, the page file removed).
  // Its end is not reported, except a file it could not write; Start is enabled once it is
  // joined.
  const std::shared_ptr<CrawlJob> job = workers_->JobOf(id);
  if (job && job->FGetStatus == kGetStatusOutputFailed)
    dialogs_.Information(this, QStringLiteral("Error"), OutputFailureText(*job));
}

void TFrmMain::CompleteJob() {
  FThread = nullptr;
  currentJob_ = 0;
  lastJob_ = std::move(job_);
  job_.reset();
  gEndCode = DescribeOutcome(gEndCode, lastJob_.get()).endCode;
  FinishJob(gEndCode);
}

// --- where a job is reported ---

void TFrmMain::FinishJob(int endCode) {
  if (gSaveCursor) {
    QApplication::restoreOverrideCursor();
    gSaveCursor = false;
  }
  const JobOutcome outcome = DescribeOutcome(endCode, lastJob_.get());
  if (outcome.alert) {
    QApplication::beep();
    QApplication::alert(this, 0);  // flashes until the window comes to the front
  }
  switch (outcome.message) {
    case JobOutcome::Message::AskToOpen:
      if (dialogs_.Question(this, outcome.caption, outcome.text, /*defaultNo=*/true)) {
        if (QFileInfo(FSaveFile).isFile()) {
          dialogs_.OpenFile(FSaveFile);
        } else {
          dialogs_.Information(this, QStringLiteral("処理終了"),
                               QStringLiteral("該当するファイルが見つかりませんでした。"));
        }
      }
      break;
    case JobOutcome::Message::Notice:
      dialogs_.Information(this, outcome.caption, outcome.text);
      break;
    case JobOutcome::Message::None:
      break;
  }
  if (outcome.endsProgram) {
    btnCancel->setEnabled(false);
    SaveSettings();
    TerminateApplication();
    return;
  }
  if (FTaskbarReady)
    desktop::SetTaskbarProgressState(desktop::tbpsNone);
  prgBar->setValue(0);
  SetStatusText(QString());
  phase_ = JobPhase::Idle;
  UpdateStartEnabled();
  btnClear->setEnabled(true);
  btnCancel->setEnabled(false);
  SetSelectionEnabled(true);
}

void TFrmMain::UpdateStartEnabled() {
  btnAction->setEnabled(phase_ == JobPhase::Idle && workers_->ReleasedCount() == 0);
}

void TFrmMain::StopWorkers() {
  // The completions that never reached the window (the window closed under its worker, or the
  // worker was let go) still report a file that could not be written.
  for (const std::shared_ptr<CrawlJob>& job : workers_->StopAllAndWait()) {
    if (job->FGetStatus == kGetStatusOutputFailed)
      dialogs_.Information(this, QStringLiteral("Error"), OutputFailureText(*job));
  }
}

// --- the selection reset ---

void TFrmMain::btnClearClick() {
  if (!dialogs_.Question(this, QStringLiteral("変更確認"),
                         QStringLiteral("設定した条件を初期化します。\nよろしいですか？")))
    return;
  rdSelCtgr1->setChecked(true);
  chkArea->setChecked(false);
  if (cmbArea->currentIndex() != 0) {
    cmbArea->setCurrentIndex(0);
    LoadAreaList();
  }
  SetAllRows(false);
  if (clstArea->count() > 0)
    clstArea->setCurrentRow(0);
}

// --- the progress the current job reports (a job let go is not shown) ---

void TFrmMain::JobProgressInit(JobId id, int maximum) {
  if (id != currentJob_)
    return;
  prgBar->setRange(0, std::max(maximum, 1));
  prgBar->setValue(0);
}

void TFrmMain::JobProgressStep(JobId id) {
  if (id != currentJob_)
    return;
  prgBar->setValue(std::min(prgBar->value() + 1, prgBar->maximum()));
  if (FTaskbarReady)
    desktop::SetTaskbarProgressValue(prgBar->value(), prgBar->maximum());
}

void TFrmMain::JobProgressText(JobId id, const SjisText& text) {
  if (id != currentJob_)
    return;
  SetStatusText(QString::fromStdString(SjisToUtf8(text)));
}

}  // namespace mv::app
