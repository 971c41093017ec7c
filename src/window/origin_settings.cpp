// The sites' origins in the window: the "接続先の設定" button and dialog (with the extra CA file
// and the all-pages choice), and the check that Start makes before a job on a site without an
// origin.
#include <filesystem>

#include "net/site_origin.h"
#include "platform/file_path.h"
#include "settings/settings_keys.h"
#include "window/main_window.h"
#include "window/window_layout.h"

namespace mv::window {

namespace {

const char* const kCaption = kOriginDialogTitle;

// Why a text is not an origin, in the window's words.
std::string ProblemText(OriginProblem problem) {
  switch (problem) {
    case OriginProblem::kNone:
    case OriginProblem::kEmpty:
      return {};
    case OriginProblem::kNotUrl:
      return "URLの形式になっていません。";
    case OriginProblem::kScheme:
      return "http:// または https:// で始めてください。";
    case OriginProblem::kNoHost:
      return "ホスト名がありません。";
    case OriginProblem::kUserInfo:
      return "ユーザー名やパスワードは指定できません。";
    case OriginProblem::kPort:
      return "ポート番号は1～65535で指定してください。";
    case OriginProblem::kPath:
      return "ホスト名の後ろにパスは指定できません。";
    case OriginProblem::kQuery:
      return "?以降（クエリ）は指定できません。";
    case OriginProblem::kFragment:
      return "#以降は指定できません。";
  }
  return {};
}

// `text` without the blanks around it (ASCII white space and the full-width space).
std::string Trimmed(const std::string& text) {
  static const std::string kIdeographicSpace = "\xE3\x80\x80";
  std::size_t begin = 0;
  std::size_t end = text.size();
  for (;;) {
    if (begin < end && (text[begin] == ' ' || (text[begin] >= '\t' && text[begin] <= '\r')))
      ++begin;
    else if (text.compare(begin, 3, kIdeographicSpace) == 0 && begin + 3 <= end)
      begin += 3;
    else
      break;
  }
  for (;;) {
    if (end > begin && (text[end - 1] == ' ' || (text[end - 1] >= '\t' && text[end - 1] <= '\r')))
      --end;
    else if (end >= begin + 3 && text.compare(end - 3, 3, kIdeographicSpace) == 0)
      end -= 3;
    else
      break;
  }
  return text.substr(begin, end - begin);
}

// Writes `value` under `key` unless the file already gives that value (a missing key reads as
// `unset`): a setting left at its default adds nothing to the file.
bool StoreIfChanged(const std::string& ini, SettingKey key, const std::string& value,
                    const std::string& unset) {
  if (ReadSetting(ini, key, unset) == value)
    return true;
  return WriteSetting(ini, key, value);
}

}  // namespace

std::string MainWindow::SiteOrigin(Site site) const {
  const std::string origin = ReadSetting(IniPath(), SiteOriginSetting(site));
  if (!IsValidOrigin(origin))
    return {};
  return NormalizeOrigin(origin);
}

void MainWindow::EditOrigins() {
  Guarded([this] { EditSiteOrigins(); });
}

bool MainWindow::EditSiteOrigins(int focusSite) {
  const std::string& ini = IniPath();
  OriginSettings values{ReadSetting(ini, kSite1OriginSetting),
                        ReadSetting(ini, kSite2OriginSetting), ReadSetting(ini, kCaFileSetting),
                        focusSite};
  for (;;) {
    const std::optional<OriginSettings> answer = view_.AskOrigins(values);
    if (!answer)
      return false;
    values = *answer;
    values.focusSite = focusSite;
    const std::string entered[] = {Trimmed(values.site1), Trimmed(values.site2)};
    std::string refusal;
    for (int site : {1, 2}) {
      const OriginProblem problem = CheckOrigin(entered[site - 1]);
      if (refusal.empty() && problem != OriginProblem::kNone && problem != OriginProblem::kEmpty)
        refusal = std::string(site == 1 ? kOriginSite1Label : kOriginSite2Label) +
                  " の接続先が正しくありません。\n" + ProblemText(problem) +
                  "\n\n例： https://host.example または http://127.0.0.1:8081";
    }
    const std::string caFile = Trimmed(values.caFile);
    std::error_code ec;
    if (refusal.empty() && !caFile.empty() &&
        !std::filesystem::is_regular_file(PathFromUtf8(caFile), ec)) {
      refusal = "CAファイルが見つかりません。\n" + caFile;
    }
    if (!refusal.empty()) {
      // Nothing is stored; the dialog comes back with what was entered.
      Notice(kCaption, refusal);
      continue;
    }
    if (!PrepareSettingsFolder(paths_) ||
        !WriteSetting(ini, kSite1OriginSetting, NormalizeOrigin(entered[0])) ||
        !WriteSetting(ini, kSite2OriginSetting, NormalizeOrigin(entered[1])) ||
        !StoreIfChanged(ini, kCaFileSetting, caFile, "")) {
      Notice("Error", "設定ファイルに書き込めませんでした。\n" + ini);
      return false;
    }
    return true;
  }
}

void MainWindow::TickAllPages(bool checked) {
  Guarded([this, checked] {
    allPages_ = checked;
    // Kept at once, as the origins are: the next start of the program reads the same pages. A
    // settings file that cannot be written leaves the choice for this session only.
    if (PrepareSettingsFolder(paths_))
      StoreIfChanged(IniPath(), kAllPagesSetting, checked ? "1" : "0", "0");
  });
}

bool MainWindow::EnsureSiteOrigin(Site site) {
  if (!SiteOrigin(site).empty())
    return true;
  // Which site lacks its origin, and the dialog opens with the focus in that site's field.
  Notice(kCaption, std::string(SiteBrand(site)) +
                       " の接続先が設定されていません。\n接続先の設定で入力してください。");
  return EditSiteOrigins(SiteNumber(site)) && !SiteOrigin(site).empty();
}

}  // namespace mv::window
