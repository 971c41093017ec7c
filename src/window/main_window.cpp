// The window's start-up, the settings file, the close request and how messages are shown.
#include "window/main_window.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "areadb/area_db.h"
#include "areadb/area_db_cause_ja.h"
#include "platform/file_path.h"
#include "settings/settings_keys.h"
#include "window/job_end_code.h"
#include "window/job_workers.h"
#include "window/window_layout.h"

namespace mv::window {

MainWindow::MainWindow(RuntimePaths paths, WindowView& view)
    : paths_(std::move(paths)), view_(view) {
  workers_ = std::make_unique<JobWorkers>(*this, view_);
  // The form as it is built: site 1, all prefectures, the 47 prefectures unticked.
  view_.SetItems(Control::cmbArea, AreaEntries());
  view_.SetCurrentIndex(Control::cmbArea, 0);
  view_.SetChecked(Control::rdSelCtgr1, true);
  view_.SetChecked(Control::chkArea, false);
  std::vector<SjisText> rows;
  for (const std::string& name : PrefectureNames())
    rows.push_back(Utf8ToSjis(name));
  SetRows(rows);
  saveFile_.clear();
  thread_ = nullptr;
  FormCreate();
}

MainWindow::~MainWindow() {
  StopWorkers();
  if (busyCursor_)
    view_.SetBusyCursor(false);
}

void MainWindow::FormCreate() {
  taskbarReady_ = false;
  dbReady_ = false;
  taskbarReady_ = view_.InitializeTaskbar();
  // The database is opened with the first query; an installed program copies its shipped
  // database into the user's data folder first.
  std::string dbError;
  dbReady_ = PrepareAreaDb(paths_, dbError);
}

void MainWindow::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const AreaDbError& e) {
    // The window's words for the database's failure; the file is the one the window started with.
    Notice(kAppTitle,
           "地域データベースを読み込めませんでした。\n（" + AreaDbCauseJapanese(e) + "）");
  } catch (const std::exception& e) {
    Notice(kAppTitle, e.what());
  }
}

MessageAnswer MainWindow::Show(const Message& message) {
  return view_.ShowMessage(message);
}

void MainWindow::Notice(const std::string& caption, const std::string& text) {
  Show(Message{caption, text, MessageButtons::Ok, MessageIcon::Information, false, true});
}

bool MainWindow::Question(const std::string& caption, const std::string& text, bool defaultNo) {
  return Show(Message{caption, text, MessageButtons::YesNo, MessageIcon::Question, defaultNo,
                      true}) == MessageAnswer::Yes;
}

void MainWindow::AfterShown() {
  Guarded([this] {
    if (dbReady_) {
      LoadSettings();
      return;
    }
    Notice("設定エラー", "DBファイルの設定が正しくありません。\n管理者に確認してください。");
    TerminateApplication();
  });
}

void MainWindow::LoadSettings() {
  const std::string& path = IniPath();
  std::error_code ec;
  if (!std::filesystem::exists(PathFromUtf8(path), ec)) {
    if (!areaItems_.empty())
      Highlight(0);
    return;
  }
  // Values outside their range are ignored: the control keeps its state.
  if (ReadIntSetting(path, kAllPagesSetting, 0) == 1) {
    allPages_ = true;
    view_.SetChecked(Control::chkAllPages, true);
  }
  const int selMode = ReadIntSetting(path, kSelModeSetting, 0);
  if (selMode == 1)
    SetSite(Site::kTesska);
  // An Area that is not one of the list's entries is ignored, and with it SelArea, which
  // described the ticks of that area's list, not of the list shown now.
  const int entries = static_cast<int>(AreaEntries().size());
  const int area = ReadIntSetting(path, kAreaSetting, -1);
  const bool areaRejected =
      !ReadSetting(path, kAreaSetting).empty() && (area < 0 || area >= entries);
  if (area > 0 && area < entries) {
    areaIndex_ = area;
    view_.SetCurrentIndex(Control::cmbArea, area);
    LoadAreaList();
  }
  const std::string selArea = areaRejected ? std::string() : ReadSetting(path, kSelAreaSetting);
  int checked = 0;
  for (std::size_t i = 0; i < ticks_.size() && i < selArea.size(); ++i) {
    if (selArea[i] == '1') {
      ticks_[i] = true;
      view_.SetItemChecked(Control::clstArea, static_cast<int>(i), true);
      ++checked;
    }
  }
  // Every row ticked: the select-all box is ticked, and its click handler runs.
  if (!ticks_.empty() && checked == static_cast<int>(ticks_.size()))
    SetSelectAll(true, /*runHandler=*/true);
  const auto first = std::find(ticks_.begin(), ticks_.end(), true);
  if (!ticks_.empty())
    Highlight(first == ticks_.end() ? 0 : static_cast<int>(first - ticks_.begin()));
}

void MainWindow::SaveSettings() {
  Guarded([this] {
    const std::string& path = IniPath();
    if (!PrepareSettingsFolder(paths_))
      return;
    std::string selArea;
    for (const bool tick : ticks_)
      selArea += tick ? '1' : '0';
    WriteSetting(path, kAreaSetting, std::to_string(std::max(areaIndex_, 0)));
    WriteSetting(path, kSelAreaSetting, selArea);
    WriteSetting(path, kSelModeSetting, site_ == Site::kTesska ? "1" : "0");
  });
}

bool MainWindow::CloseRequested() {
  if (rebuilding_) {
    // A city-table update is stopped (the table stays as it was); the window closes once it has
    // ended.
    rebuildStop_.Set();
    closeAfterRebuild_ = true;
    return false;
  }
  if (closeAllowed_)
    return true;
  bool canClose = false;
  Guarded([&] {
    if (phase_ == JobPhase::Idle) {
      SaveSettings();
      canClose = true;
      return;
    }
    // A job that ends while the question is open closes it as いいえ (JobFinished).
    if (Question("終了確認", "取得処理の実行中ですが終了しますか？") && JobUnderWay()) {
      endCode_ =
          endCode_ == EndCode::kCloseRequested ? EndCode::kCloseSent : EndCode::kCloseRequested;
      Cancel();
    }
    // The program ends once the job has ended; when that already happened just now, the close
    // goes ahead.
    canClose = closeAllowed_;
  });
  return canClose;
}

void MainWindow::TerminateApplication() {
  closeAllowed_ = true;
  view_.CloseWindow();
}

AreaDb& MainWindow::Database() {
  if (!db_)
    db_ = std::make_unique<AreaDb>(paths_.areaDb);
  return *db_;
}

}  // namespace mv::window
