// The save dialog Start opens: its title and types, with the type chosen last time and the folder
// used last, which the window remembers from one choice (and one run) to the next.
#include <filesystem>

#include "platform/file_path.h"
#include "settings/settings_keys.h"
#include "window/main_window.h"
#include "window/output_file_name.h"

namespace mv::window {

namespace {

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(PathFromUtf8(path), ec);
}

}  // namespace

SaveFileRequest MainWindow::SaveDialog() const {
  SaveFileRequest request{"取得情報の保存先を指定してください", OutputFileTypes(), {}, 0, {}};
  // A type out of the list's range in the settings file is ignored.
  const int types = static_cast<int>(request.types.size());
  const int savedType = ReadIntSetting(IniPath(), kSaveTypeSetting, 0);
  if (lastSaveType_ >= 0)
    request.type = lastSaveType_;
  else if (savedType >= 0 && savedType < types)
    request.type = savedType;
  // A folder that is gone (a removed stick, a deleted folder) is passed over; the program's own
  // folder is never offered for want of one.
  for (const std::string& folder : {lastSaveFolder_, ReadSetting(IniPath(), kSaveFolderSetting)}) {
    if (IsFolder(folder)) {
      request.folder = folder;
      return request;
    }
  }
  request.folder = view_.DocumentsFolder();
  return request;
}

void MainWindow::RememberSaveChoice(int type, const std::string& path) {
  lastSaveType_ = type;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(PathFromUtf8(path), ec);
  lastSaveFolder_ = ec ? std::string() : PathToUtf8(full.parent_path());
  if (!PrepareSettingsFolder(paths_))
    return;
  WriteSetting(IniPath(), kSaveTypeSetting, std::to_string(type));
  WriteSetting(IniPath(), kSaveFolderSetting, lastSaveFolder_);
}

}  // namespace mv::window
