// The sites' origins in the window: the "接続先の設定" button and dialog, and the check that
// Start makes before a job on a site without an origin.
#include <QPushButton>

#include "app/frm_main.h"
#include "settings/ini_file.h"
#include "net/site_origin.h"

namespace mv::app {

namespace {

const QString kCaption = QStringLiteral("接続先の設定");

// Any site number other than 1 is named Tesska.
QString SiteName(int site) {
  return site == 1 ? QStringLiteral("Miravel") : QStringLiteral("Tesska");
}

// Why a text is not an origin, in the window's words.
QString ProblemText(OriginProblem problem) {
  // kNone and kEmpty give no text, because an empty field is accepted rather than refused.
  switch (problem) {
    case OriginProblem::kNone:
    case OriginProblem::kEmpty:
      return {};
    case OriginProblem::kNotUrl:
      return QStringLiteral("URLの形式になっていません。");
    case OriginProblem::kScheme:
      return QStringLiteral("http:// または https:// で始めてください。");
    case OriginProblem::kNoHost:
      return QStringLiteral("ホスト名がありません。");
    case OriginProblem::kUserInfo:
      return QStringLiteral("ユーザー名やパスワードは指定できません。");
    case OriginProblem::kPort:
      return QStringLiteral("ポート番号は1～65535で指定してください。");
    case OriginProblem::kPath:
      return QStringLiteral("ホスト名の後ろにパスは指定できません。");
    case OriginProblem::kQuery:
      return QStringLiteral("?以降（クエリ）は指定できません。");
    case OriginProblem::kFragment:
      return QStringLiteral("#以降は指定できません。");
  }
  return {};
}

}  // namespace

void TFrmMain::btnSitesClick() {
  EditSiteOrigins();
}

// The dialog is filled from the raw [Sites] entries, not from SiteOrigin, so a stored value that
// is not usable still appears for correction.
bool TFrmMain::EditSiteOrigins() {
  const std::string ini = IniPath();
  SiteOrigins values{QString::fromStdString(ReadIniString(ini, "Sites", "Site1Origin")),
                     QString::fromStdString(ReadIniString(ini, "Sites", "Site2Origin"))};
  // Loops until the user cancels, a write fails, or both origins are stored; each refusal reopens
  // the dialog.
  for (;;) {
    const std::optional<SiteOrigins> answer = dialogs_.EditOrigins(this, values);
    if (!answer)
      return false;
    values = *answer;
    const std::string entered[] = {values.site1.trimmed().toStdString(),
                                   values.site2.trimmed().toStdString()};
    QString refusal;
    // Both fields are checked, but only the first refused site's reason is shown, with site 1
    // reported before site 2.
    for (int site : {1, 2}) {
      const OriginProblem problem = CheckOrigin(entered[site - 1]);
      if (refusal.isEmpty() && problem != OriginProblem::kNone && problem != OriginProblem::kEmpty)
        refusal = SiteName(site) + QStringLiteral(" の接続先が正しくありません。\n") +
                  ProblemText(problem) +
                  QStringLiteral("\n\n例： https://host.example または http://127.0.0.1:8081");
    }
    if (!refusal.isEmpty()) {
      // Nothing is stored; the dialog comes back with what was entered.
      dialogs_.Information(this, kCaption, refusal);
      // values keeps the untrimmed entry, so the reopened dialog shows exactly what was typed.
      continue;
    }
    // Site1Origin is written before Site2Origin. If the second write fails, the first stays stored
    // and the function returns false.
    if (!PrepareSettingsFolder(paths_) ||
        !WriteIniString(ini, "Sites", "Site1Origin", NormalizeOrigin(entered[0])) ||
        !WriteIniString(ini, "Sites", "Site2Origin", NormalizeOrigin(entered[1]))) {
      dialogs_.Information(
          this, QStringLiteral("Error"),
          QStringLiteral("設定ファイルに書き込めませんでした。\n") + QString::fromStdString(ini));
      return false;
    }
    return true;
  }
}

bool TFrmMain::EnsureSiteOrigin(int site) {
  if (!SiteOrigin(site).empty())
    return true;
  // The origin is read again after a stored edit because the field for this site may have been
  // left empty; in that case Start still gets false.
  return EditSiteOrigins() && !SiteOrigin(site).empty();
}

}  // namespace mv::app
