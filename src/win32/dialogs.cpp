#include "win32/dialogs.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/wide_text_win.h"
#include "win32/origin_dialog.h"
#include "window/message_buttons.h"

namespace mv::win32 {

using window::MessageAnswer;
using window::MessageButtons;
using window::MessageIcon;

namespace {

// MessageBoxW's button sets, by the answers their buttons give in the order they stand.
struct ButtonSet {
  std::vector<MessageAnswer> answers;
  UINT style;
};
const ButtonSet kButtonSets[] = {
    {{MessageAnswer::Ok}, MB_OK},
    {{MessageAnswer::Ok, MessageAnswer::Cancel}, MB_OKCANCEL},
    {{MessageAnswer::Yes, MessageAnswer::No}, MB_YESNO},
    {{MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel}, MB_YESNOCANCEL},
};

// The system's own buttons: the answer each one's ID stands for.
struct AnswerId {
  MessageAnswer answer;
  int id;
};
const AnswerId kAnswerIds[] = {{MessageAnswer::Ok, IDOK},
                               {MessageAnswer::Yes, IDYES},
                               {MessageAnswer::No, IDNO},
                               {MessageAnswer::Cancel, IDCANCEL}};

// The default button's flag for the button at `position` (0, 1, 2) from the left.
UINT DefaultButtonFlag(std::size_t position) {
  static const UINT flags[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3};
  return flags[std::min<std::size_t>(position, std::size(flags) - 1)];
}

}  // namespace

UINT MessageBoxStyle(const window::Message& m) {
  const window::MessageKind& kind = window::KindOf(m.buttons);
  UINT style = MB_OK;
  for (const ButtonSet& set : kButtonSets) {
    if (set.answers == kind.answers)
      style = set.style;
  }
  if (m.icon == MessageIcon::Information)
    style |= MB_ICONINFORMATION;
  else if (m.icon == MessageIcon::Question)
    style |= MB_ICONQUESTION;
  const auto focus = std::find(kind.answers.begin(), kind.answers.end(), window::DefaultAnswer(m));
  style |= DefaultButtonFlag(static_cast<std::size_t>(focus - kind.answers.begin()));
  if (m.onTop)
    style |= MB_TOPMOST;
  return style | MB_SETFOREGROUND;
}

int ButtonId(MessageAnswer answer) {
  for (const AnswerId& a : kAnswerIds) {
    if (a.answer == answer)
      return a.id;
  }
  return IDOK;
}

MessageAnswer AnswerOf(const window::Message& m, int result) {
  for (const AnswerId& a : kAnswerIds) {
    if (a.id == result)
      return window::OfferedAnswer(m, a.answer);
  }
  return window::KindOf(m.buttons).whenClosed;
}

std::wstring FileDialogFilter(const std::vector<window::FileType>& types) {
  std::wstring filter;
  for (const window::FileType& t : types) {
    filter += WideFromUtf8(t.description);
    filter.push_back(L'\0');
    filter += WideFromUtf8(t.pattern);
    filter.push_back(L'\0');
  }
  filter.push_back(L'\0');
  return filter;
}

MessageAnswer SystemDialogs::ShowMessage(HWND owner, const window::Message& m) {
  const std::wstring text = WideFromUtf8(m.text);
  const std::wstring caption = WideFromUtf8(m.caption);
  return AnswerOf(m, MessageBoxW(owner, text.c_str(), caption.c_str(), MessageBoxStyle(m)));
}

namespace {

// A question box of this thread: a system dialog with an いいえ button.
BOOL CALLBACK AnswerNo(HWND hwnd, LPARAM) {
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  const int no = ButtonId(MessageAnswer::No);
  if (std::wstring(cls) == L"#32770" && GetDlgItem(hwnd, no))
    PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(no, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hwnd, no)));
  return TRUE;
}

}  // namespace

void SystemDialogs::CloseOpenQuestions() {
  EnumThreadWindows(GetCurrentThreadId(), AnswerNo, 0);
}

std::optional<window::SaveFileChoice> SystemDialogs::AskSaveFileName(
    HWND owner, const window::SaveFileRequest& r) {
  // Long paths fit: the buffer holds the longest path the system accepts. A bare proposed name
  // is given with its folder, so the dialog opens there whatever it remembers itself.
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring folder = WideFromUtf8(r.folder);
  std::wstring proposed = WideFromUtf8(r.fileName);
  if (!folder.empty() && !proposed.empty() && proposed.find_first_of(L"\\/:") == std::wstring::npos)
    proposed = folder + (folder.back() == L'\\' ? L"" : L"\\") + proposed;
  proposed.copy(file.data(), std::min(proposed.size(), file.size() - 1));
  const std::wstring filter = FileDialogFilter(r.types);
  const std::wstring title = WideFromUtf8(r.title);
  const int type = r.type >= 0 && static_cast<std::size_t>(r.type) < r.types.size() ? r.type : 0;
  // The chosen type's extension without its dot, added to a name typed without one.
  std::wstring extension = r.types.empty()
                               ? std::wstring()
                               : WideFromUtf8(r.types[static_cast<std::size_t>(type)].extension);
  if (!extension.empty() && extension.front() == L'.')
    extension.erase(0, 1);
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(type) + 1;  // counted from 1
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // No overwrite prompt: the window's logic asks once about an existing file, knowing whether it
  // holds an unfinished job.
  ofn.Flags =
      OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&ofn))
    return std::nullopt;
  // The type chosen counts from 1 in the dialog.
  return window::SaveFileChoice{Utf8FromWide(file.data()),
                                ofn.nFilterIndex > 0 ? static_cast<int>(ofn.nFilterIndex) - 1 : 0};
}

std::optional<std::string> SystemDialogs::AskOpenFileName(HWND owner,
                                                          const window::OpenFileRequest& r) {
  return ShowOpenFileDialog(owner, r);
}

std::optional<std::string> ShowOpenFileDialog(HWND owner, const window::OpenFileRequest& r) {
  // Long paths fit: the buffer holds the longest path the system accepts.
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring proposed = WideFromUtf8(r.fileName);
  proposed.copy(file.data(), std::min(proposed.size(), file.size() - 1));
  const std::wstring filter = FileDialogFilter(r.types);
  const std::wstring title = WideFromUtf8(r.title);
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.c_str();
  const std::wstring folder = WideFromUtf8(r.folder);
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
              OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&ofn))
    return std::nullopt;
  return Utf8FromWide(file.data());
}

std::optional<window::OriginSettings> SystemDialogs::AskOrigins(
    HWND owner, const window::OriginSettings& current) {
  return RunOriginDialog(owner, current);
}

bool SystemDialogs::OpenFile(HWND owner, const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const auto rc = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return rc > 32;
}

}  // namespace mv::win32
