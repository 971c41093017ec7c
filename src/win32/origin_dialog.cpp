#include "win32/origin_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/wide_text_win.h"
#include "win32/form_fonts.h"
#include "win32/resource_ids.h"
#include "window/window_layout.h"

namespace mv::win32 {

namespace {

struct DialogState {
  window::OriginSettings values;
  HFONT font = nullptr;
};

std::string FieldText(HWND dlg, int id) {
  const int length = GetWindowTextLengthW(GetDlgItem(dlg, id));
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetDlgItemTextW(dlg, id, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return Utf8FromWide(text);
}

// The browse button: the system's open dialog for an existing file, opening in the folder of
// the file named in the field; the file picked goes into the field.
void BrowseCaFile(HWND dlg) {
  std::wstring patterns;
  for (const char* extension : window::kCaFileExtensions)
    patterns += (patterns.empty() ? L"*." : L";*.") + WideFromUtf8(extension);
  std::wstring filter = WideFromUtf8(window::kCaFileTypeName) + L" (" + patterns + L")";
  filter.push_back(L'\0');
  filter += patterns;
  filter.push_back(L'\0');
  filter += WideFromUtf8(window::kAllFilesTypeName) + L" (*.*)";
  filter.push_back(L'\0');
  filter += L"*.*";
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  const std::wstring title = WideFromUtf8(window::kCaFileDialogTitle);
  // Long paths fit: the buffer holds the longest path the system accepts.
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring current = WideFromUtf8(FieldText(dlg, IDC_CA_FILE));
  current.copy(file.data(), std::min(current.size(), file.size() - 1));
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dlg;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
              OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (GetOpenFileNameW(&ofn))
    SetDlgItemTextW(dlg, IDC_CA_FILE, file.data());
}

BOOL CALLBACK UseFont(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return TRUE;
}

INT_PTR CALLBACK OriginDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<DialogState*>(lp);
      SetWindowLongPtrW(dlg, DWLP_USER, lp);
      // The form's Japanese font, so that the labels read the same as the main window's.
      state->font = CreateFormFont(static_cast<int>(GetDpiForWindow(dlg)));
      EnumChildWindows(dlg, UseFont, reinterpret_cast<LPARAM>(state->font));
      SetDlgItemTextW(dlg, IDC_SITE1_ORIGIN, WideFromUtf8(state->values.site1).c_str());
      SetDlgItemTextW(dlg, IDC_SITE2_ORIGIN, WideFromUtf8(state->values.site2).c_str());
      SetDlgItemTextW(dlg, IDC_CA_FILE, WideFromUtf8(state->values.caFile).c_str());
      // The expected form of an origin, under the fields and inside them while they are empty.
      SetDlgItemTextW(dlg, IDC_ORIGIN_EXAMPLE, WideFromUtf8(window::kOriginExample).c_str());
      for (int id : {IDC_SITE1_ORIGIN, IDC_SITE2_ORIGIN}) {
        SendDlgItemMessageW(
            dlg, id, EM_SETCUEBANNER, FALSE,
            reinterpret_cast<LPARAM>(WideFromUtf8(window::kOriginPlaceholder).c_str()));
      }
      SetDlgItemTextW(dlg, IDC_CA_BROWSE, WideFromUtf8(window::kOriginBrowseLabel).c_str());
      return TRUE;  // the focus goes to the first field
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        state->values.site1 = FieldText(dlg, IDC_SITE1_ORIGIN);
        state->values.site2 = FieldText(dlg, IDC_SITE2_ORIGIN);
        state->values.caFile = FieldText(dlg, IDC_CA_FILE);
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDC_CA_BROWSE) {
        BrowseCaFile(dlg);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<window::OriginSettings> RunOriginDialog(HWND owner,
                                                      const window::OriginSettings& current) {
  DialogState state{current, nullptr};
  const INT_PTR rc = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ORIGINS),
                                     owner, OriginDialogProc, reinterpret_cast<LPARAM>(&state));
  if (state.font)
    DeleteObject(state.font);
  if (rc != IDOK)
    return std::nullopt;
  return state.values;
}

}  // namespace mv::win32
