// The two hidden maintenance buttons that refill the sites' city tables from the sites.
#include "job/city_table_update.h"
#include "settings/settings_keys.h"
#include "window/main_window.h"
#include "window/window_layout.h"

namespace mv::window {

void MainWindow::UpdateSite1Cities() {
  Guarded([this] { UpdateCityTable(Site::kMiravel); });
}

void MainWindow::UpdateSite2Cities() {
  Guarded([this] { UpdateCityTable(Site::kTesska); });
}

void MainWindow::UpdateCityTable(Site site) {
  RebuildSettings settings;
  settings.site1Origin = SiteOrigin(Site::kMiravel);
  settings.site2Origin = SiteOrigin(Site::kTesska);
  settings.pageFile = paths_.rebuildPageFile;
  settings.pace = pace_;
  settings.fetch.cancel = &rebuildStop_;
  settings.fetch.caFile = ReadSetting(IniPath(), kCaFileSetting);
  // Without a site to ask, the table is left as it is rather than emptied.
  if ((site == Site::kMiravel ? settings.site1Origin : settings.site2Origin).empty()) {
    Notice("Error", "サイトの接続先が設定されていません。\n" + IniPath() + " の [Sites] に Site" +
                        std::to_string(SiteNumber(site)) + "Origin を設定してください。");
    return;
  }
  // After each prefecture the status shows how far the run is, and the window gets to handle
  // what is pending once.
  const auto progress = [this, site](int current, int total) {
    view_.SetText(Control::lblStatus, SjisToUtf8(RebuildStatus(site, current, total)));
    view_.RepaintNow();
    view_.ProcessPendingEvents();
  };
  AreaDb& db = Database();
  rebuildStop_.Clear();
  rebuilding_ = true;
  RebuildSummary summary;
  try {
    summary = RebuildCities(site, db, settings, progress);
  } catch (...) {
    rebuilding_ = false;
    throw;
  }
  rebuilding_ = false;
  if (closeAfterRebuild_) {
    // The window was closed during the run, which stopped it with the table unchanged.
    closeAfterRebuild_ = false;
    view_.CloseWindow();
    return;
  }
  const auto plain = [this](const std::string& text) {
    Show(Message{kAppTitle, text, MessageButtons::Ok, MessageIcon::None, false, false});
  };
  if (!summary.changed) {
    plain("サイトへのアクセスができませんでした。\n市区町村の一覧は変更していません。");
    return;
  }
  std::string text = "終了";
  const std::vector<int> failed = summary.FailedAreaCodes();
  if (!failed.empty()) {
    text += "\n取得できなかった県コード：";
    for (std::size_t i = 0; i < failed.size(); ++i)
      text += (i ? "," : "") + std::to_string(failed[i]);
  }
  plain(text);
}

}  // namespace mv::window
