// The two hidden maintenance buttons that refill the sites' city tables from the sites.
#include <QCoreApplication>
#include <QLabel>

#include "app/frm_main.h"
#include "areadb/city_rebuild.h"
#include "settings/ini_file.h"
#include "net/site_origin.h"

namespace mv::app {

std::string TFrmMain::SiteOrigin(int site) const {
  const std::string origin =
      ReadIniString(IniPath(), "Sites", site == 1 ? "Site1Origin" : "Site2Origin");
  if (!IsValidOrigin(origin))
    return {};
  return NormalizeOrigin(origin);
}

std::string TFrmMain::CaFile() const {
  return ReadIniString(IniPath(), "Sites", "CaFile");
}

void TFrmMain::btnUpdateAreaClick() {
  UpdateCityTable(1);
}

void TFrmMain::btnUpdateArea2Click() {
  UpdateCityTable(2);
}

void TFrmMain::UpdateCityTable(int site) {
  RebuildSettings settings;
  settings.site1Origin = SiteOrigin(1);
  settings.site2Origin = SiteOrigin(2);
  settings.pageFile = paths_.rebuildPageFile;
  settings.pace = pace_;
  settings.fetch.cancel = &rebuildStop_;
  settings.fetch.caFile = CaFile();
  // Without a site to ask, the table is left as it is rather than emptied.
  if ((site == 1 ? settings.site1Origin : settings.site2Origin).empty()) {
    dialogs_.Information(
        this, QStringLiteral("Error"),
        QStringLiteral("サイトの接続先が設定されていません。\n") +
            QString::fromStdString(IniPath()) +
            QStringLiteral(" の [Sites] に Site%1Origin を設定してください。").arg(site));
    return;
  }
  // After each prefecture the status shows how far the run is, and the window gets to handle
  // what is pending once.
  const auto progress = [this, site](int current, int total) {
    const SjisText status =
        site == 1 ? Site1RebuildStatus(current) : Site2RebuildStatus(current, total);
    SetStatusText(QString::fromStdString(SjisToUtf8(status)));
    lblStatus->repaint();
    QCoreApplication::processEvents();
  };
  AreaDb& db = Database();
  rebuildStop_.Clear();
  rebuilding_ = true;
  RebuildSummary summary;
  try {
    summary = site == 1 ? RebuildSite1Cities(db, settings, progress)
                        : RebuildSite2Cities(db, settings, progress);
  } catch (...) {
    rebuilding_ = false;
    throw;
  }
  rebuilding_ = false;
  if (closeAfterRebuild_) {
    // The window was closed during the run, which stopped it with the table unchanged.
    closeAfterRebuild_ = false;
    close();
    return;
  }
  if (!summary.changed) {
    dialogs_.Plain(this, QStringLiteral("サイトへのアクセスができませんでした。\n"
                                        "市区町村の一覧は変更していません。"));
    return;
  }
  QString text = QStringLiteral("終了");
  const std::vector<int> failed = summary.FailedAreaCodes();
  if (!failed.empty()) {
    QStringList codes;
    for (int code : failed)
      codes << QString::number(code);
    text += QStringLiteral("\n取得できなかった県コード：") + codes.join(QStringLiteral(","));
  }
  dialogs_.Plain(this, text);
}

}  // namespace mv::app
