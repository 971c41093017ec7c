// Starting, stopping and ending a job: Start, Cancel, Clear, the completion path and the
// progress the worker reports.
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
#include <thread>

#include "app/click_label.h"
#include "app/frm_main.h"
#include "app/qt_job_host.h"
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

void TFrmMain::btnActionClick() {
  bool anyChecked = false;
  for (int i = 0; i < clstArea->count() && !anyChecked; ++i)
    anyChecked = clstArea->item(i)->checkState() == Qt::Checked;
  if (!anyChecked) {
    dialogs_.Information(this, QStringLiteral("Error"),
                         QStringLiteral("取得するエリアは１つ以上を選択してください。"));
    return;
  }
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
  idle_ = false;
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
  job->gTmpFile = paths_.JobPageFile();
  job->site1Origin = SiteOrigin(1);
  job->site2Origin = SiteOrigin(2);
  job->pace = pace_;
  job->resume = resume;
  // Running from now on, so that a Cancel pressed before the thread is under way asks to stop
  // instead of taking the job for finished.
  job->FRunning = true;
  auto worker = std::make_shared<TMyThread>(job, *host_, crawlers_);
  FThread = worker;
  job_ = job;
  workers_.erase(std::remove_if(workers_.begin(), workers_.end(),
                                [](const std::weak_ptr<TMyThread>& w) { return w.expired(); }),
                 workers_.end());
  workers_.push_back(worker);
  // The thread keeps the host alive with the worker: the worker never refers to a host that is
  // gone, even when the window is closed under it.
  std::thread([worker, host = host_] { worker->Execute(); }).detach();
}

void TFrmMain::btnCancelClick() {
  const bool running = FRunning();
  if (gEndCode == kEndDone && running) {
    if (!dialogs_.Question(this, QStringLiteral("中断確認"),
                           QStringLiteral("取得処理を中断します。\nよろしいですか？")))
      return;
    // The job may have ended while the question was open.
    if (!FRunning() || gEndCode != kEndDone)
      return;
    gEndCode = kEndStopped;
    if (FThread)
      FThread->Terminate();
    return;
  }
  if (gEndCode == kEndCloseRequested && running) {
    if (FThread)
      FThread->Terminate();
    gEndCode = kEndCloseSent;
    return;
  }
  if (running) {
    // Cancel pressed again while a stop is pending: the window lets the worker go and is idle
    // at once. The worker ends on its own; Start waits for it (see JobFinished).
    if (FThread)
      FThread->Terminate();
    FThread.reset();
    lastJob_ = job_;
    job_.reset();
    ++detachedWorkers_;
    FinishJob(gEndCode);
    return;
  }
  // The completion path: the worker has ended.
  FThread.reset();
  lastJob_ = job_;
  job_.reset();
  const CrawlJob* job = lastJob_.get();
  if (job && job->FGetStatus == kGetStatusOutputFailed &&
      (gEndCode == kEndDone || gEndCode == kEndStopped)) {
    gEndCode = kEndOutputFailed;
  } else if (job && gEndCode == kEndDone) {
    if (!job->errorMessage.empty())
      gEndCode = kEndCrawlError;
    else if (job->FGetStatus == kGetStatusUnreachable)
      gEndCode = kEndUnreachable;
    else if (job->FGetStatus == kGetStatusNone)
      gEndCode = kEndNoData;
  }
  FinishJob(gEndCode);
}

void TFrmMain::FinishJob(int endCode) {
  if (gSaveCursor) {
    QApplication::restoreOverrideCursor();
    gSaveCursor = false;
  }
  const bool told = endCode == kEndDone || endCode == kEndNoData || endCode == kEndOutputFailed ||
                    endCode == kEndCrawlError || endCode == kEndUnreachable;
  if (told) {
    QApplication::beep();
    QApplication::alert(this, 0);  // flashes until the window comes to the front
  }
  switch (endCode) {
    case kEndDone:
      if (dialogs_.Question(
              this, QStringLiteral("処理終了"),
              QStringLiteral("情報の取得が完了しました。\n保存したファイルを開きますか？"),
              /*defaultNo=*/true)) {
        if (QFileInfo(FSaveFile).isFile()) {
          dialogs_.OpenFile(FSaveFile);
        } else {
          dialogs_.Information(this, QStringLiteral("処理終了"),
                               QStringLiteral("該当するファイルが見つかりませんでした。"));
        }
      }
      break;
    case kEndNoData:
      dialogs_.Information(this, QStringLiteral("検索終了"),
                           QStringLiteral("条件に該当するデータは見つかりませんでした。"));
      break;
    case kEndOutputFailed: {
      QString text = QStringLiteral("ファイルに書き込めませんでした。\n") + FSaveFile +
                     QStringLiteral(
                         "\n\n保存先のフォルダ、書き込みの権限、ディスクの空き容量を"
                         "確認してください。");
      if (lastJob_ && !lastJob_->outputError.empty())
        text += QStringLiteral("\n（") + QString::fromStdString(lastJob_->outputError) +
                QStringLiteral("）");
      dialogs_.Information(this, QStringLiteral("Error"), text);
      break;
    }
    case kEndCrawlError: {
      QString text = QStringLiteral("取得処理中にエラーが発生したため中断しました。\n") +
                     QStringLiteral("保存したファイルには途中までの情報が含まれています。");
      if (lastJob_ && !lastJob_->errorMessage.empty())
        text += QStringLiteral("\n（") + QString::fromStdString(lastJob_->errorMessage) +
                QStringLiteral("）");
      dialogs_.Information(this, QStringLiteral("Error"), text);
      break;
    }
    case kEndUnreachable:
      dialogs_.Information(this, QStringLiteral("Error"),
                           QStringLiteral("サイトへのアクセスができませんでした。\r\n"
                                          "しばらく時間を置いてから再度実行してください。"));
      break;
    case kEndCloseRequested:
    case kEndCloseSent:
      btnCancel->setEnabled(false);
      SaveSettings();
      TerminateApplication();
      return;
    default:
      break;
  }
  if (FTaskbarReady)
    desktop::SetTaskbarProgressState(desktop::tbpsNone);
  prgBar->setValue(0);
  SetStatusText(QString());
  idle_ = true;
  UpdateStartEnabled();
  btnClear->setEnabled(true);
  btnCancel->setEnabled(false);
  SetSelectionEnabled(true);
}

void TFrmMain::UpdateStartEnabled() {
  btnAction->setEnabled(idle_ && detachedWorkers_ == 0);
}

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

void TFrmMain::JobProgressInit(CrawlJob& job, int maximum) {
  if (&job != job_.get())
    return;  // a job the window has let go
  prgBar->setRange(0, std::max(maximum, 1));
  prgBar->setValue(0);
}

void TFrmMain::JobProgressStep(CrawlJob& job) {
  if (&job != job_.get())
    return;
  prgBar->setValue(std::min(prgBar->value() + 1, prgBar->maximum()));
  if (FTaskbarReady)
    desktop::SetTaskbarProgressValue(prgBar->value(), prgBar->maximum());
}

void TFrmMain::JobProgressText(CrawlJob& job, const SjisText& text) {
  if (&job != job_.get())
    return;
  SetStatusText(QString::fromStdString(SjisToUtf8(text)));
}

void TFrmMain::JobFinished(CrawlJob& job) {
  if (&job == job_.get()) {
    Guarded([this] { btnCancelClick(); });
    return;
  }
  // A worker let go by a second Cancel has cleaned up (its file closed, the page file removed):
  // its completion is not reported, and a new job may start now.
  if (detachedWorkers_ > 0)
    --detachedWorkers_;
  UpdateStartEnabled();
}

}  // namespace mv::app
