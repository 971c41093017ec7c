// The window's message boxes, save dialog, "接続先の設定" dialog and the opening of a file, behind
// one seam: the program shows the system's own (SystemDialogs); tests answer them instead.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "window/window_view.h"

namespace mv::win32 {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual window::MessageAnswer ShowMessage(HWND owner, const window::Message& message) = 0;
  // Ends every question box still open as if いいえ had been pressed.
  virtual void CloseOpenQuestions() = 0;
  virtual std::optional<window::SaveFileChoice> AskSaveFileName(
      HWND owner, const window::SaveFileRequest& request) = 0;
  // An existing file (UTF-8); nothing when the user cancelled.
  virtual std::optional<std::string> AskOpenFileName(HWND owner,
                                                     const window::OpenFileRequest& request) = 0;
  virtual std::optional<window::OriginSettings> AskOrigins(
      HWND owner, const window::OriginSettings& current) = 0;
  // Opens `path` with the program registered for its type; false when that failed.
  virtual bool OpenFile(HWND owner, const std::string& path) = 0;
};

// MessageBoxW's flags for `message`: the system's button set of its kind (message_buttons.h),
// its icon, default button and "on top".
UINT MessageBoxStyle(const window::Message& message);
// The system's button (IDOK, IDYES, IDNO, IDCANCEL) that gives `answer`.
int ButtonId(window::MessageAnswer answer);
// The answer MessageBoxW's result for `message` stands for; a box closed without one of its
// buttons answers as its kind says.
window::MessageAnswer AnswerOf(const window::Message& message, int result);
// GetSaveFileNameW's and GetOpenFileNameW's filter: "description\0pattern\0" per type, ended by
// one more "\0".
std::wstring FileDialogFilter(const std::vector<window::FileType>& types);
// The system's open dialog for an existing file, as `request` asks (no read-only box,
// resizable); the file picked (UTF-8), nothing when the user cancelled.
std::optional<std::string> ShowOpenFileDialog(HWND owner, const window::OpenFileRequest& request);

class SystemDialogs : public Dialogs {
 public:
  window::MessageAnswer ShowMessage(HWND owner, const window::Message& message) override;
  void CloseOpenQuestions() override;
  std::optional<window::SaveFileChoice> AskSaveFileName(
      HWND owner, const window::SaveFileRequest& request) override;
  std::optional<std::string> AskOpenFileName(HWND owner,
                                             const window::OpenFileRequest& request) override;
  std::optional<window::OriginSettings> AskOrigins(HWND owner,
                                                   const window::OriginSettings& current) override;
  bool OpenFile(HWND owner, const std::string& path) override;
};

}  // namespace mv::win32
