// The main window's Qt face: the form's widgets built from the layout table, drawn as the
// window's logic (window/main_window.h) tells them, and the user's clicks, ticks and picks
// forwarded to it. Every rule lives in the logic; this file only maps between the two.
#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qt/dialogs.h"
#include "settings/runtime_paths.h"
#include "window/main_window.h"
#include "window/window_view.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QLabel;

namespace mv::qt {

class ClickLabel;

class FrmMain final : public QWidget, public window::WindowView {
  Q_OBJECT
 public:
  // The event the window posts to itself once it is shown, to run the rest of the start-up.
  static constexpr int kDeferredStartEvent = 1024 + 100;

  FrmMain(RuntimePaths paths, Dialogs& dialogs, QWidget* parent = nullptr);
  ~FrmMain() override;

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
  QCheckBox* chkAllPages = nullptr;
  QPushButton* btnSites = nullptr;    // 接続先の設定
  QPushButton* btnCompare = nullptr;  // 前回と比較
  SaveFileRequest saveDlg;            // the save dialog's title and file types

  // The window's logic.
  window::MainWindow& Logic() { return *logic_; }
  const window::MainWindow& Logic() const { return *logic_; }

  // --- the logic's state and handlers, for tests and the program's entry ---
  void SaveSettings() { logic_->SaveSettings(); }
  void UpdateSite1Cities() { logic_->UpdateSite1Cities(); }
  void UpdateSite2Cities() { logic_->UpdateSite2Cities(); }
  bool TaskbarReady() const { return logic_->TaskbarReady(); }
  QString outputFile() const { return QString::fromStdString(logic_->outputFile()); }
  window::EndCode JobEndCode() const { return logic_->JobEndCode(); }
  window::JobPhase Phase() const { return logic_->Phase(); }
  const std::shared_ptr<CrawlJob>& CurrentJob() const { return logic_->CurrentJob(); }
  CrawlDriver* Worker() const { return logic_->Worker(); }
  bool running() const { return logic_->running(); }
  int ReleasedWorkers() const { return logic_->ReleasedWorkers(); }
  void SetSiteCrawlers(SiteCrawlers crawlers) { logic_->SetSiteCrawlers(std::move(crawlers)); }
  void SetPace(double pace) { logic_->SetPace(pace); }

  // Sets lblStatus's text keeping its right edge where the layout puts it.
  void SetStatusText(const QString& text);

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

 signals:
  // The deferred start-up has run (settings restored, or the settings error shown).
  void startupFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void customEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ConnectControls();
  QWidget* Widget(window::Control control) const;

  Dialogs& dialogs_;
  std::map<window::Control, QWidget*> widgets_;
  bool shownOnce_ = false;
  std::unique_ptr<window::MainWindow> logic_;
};

}  // namespace mv::qt
