/*
 * Shows the origins dialog from the IDD_ORIGINS resource and returns what was entered.
 * RunOriginDialog passes a DialogState to the dialog procedure, which keeps the pointer in the
 * dialog's DWLP_USER slot on WM_INITDIALOG and reads it back on every later message. The procedure
 * fills the fields from the state's values and gives every child the form font. On OK it copies
 * the three fields back into the state before ending the dialog, and the browse button fills the
 * CA field from the system's open dialog. Once the dialog has closed, RunOriginDialog deletes the
 * font and returns the values only when the dialog ended with IDOK.
 */
#include "win32/origin_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/wide_text_win.h"
#include "win32/dialogs.h"
#include "win32/form_fonts.h"
#include "win32/resource_ids.h"
#include "window/window_layout.h"

namespace mv::win32 {

namespace {

// What the dialog reads and writes: the values shown at start and taken back on OK, and the font
// it made, which RunOriginDialog deletes after the dialog ends.
struct DialogState {
  window::OriginSettings values;
  HFONT font = nullptr;
};

// Asks for the length first and makes the buffer one longer for the terminating null that
// GetDlgItemTextW writes, then cuts the string back to the length; an empty field gives an empty
// string.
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
  // Joins the extensions into one filter; for two extensions a and b this gives "*.a;*.b", which
  // serves both as the type's label and as its pattern.
  std::string patterns;
  for (const char* extension : window::kCaFileExtensions)
    patterns += std::string(patterns.empty() ? "*." : ";*.") + extension;
  const window::OpenFileRequest request{
      window::kCaFileDialogTitle,
      {{std::string(window::kCaFileTypeName) + " (" + patterns + ")", patterns, ""},
       {std::string(window::kAllFilesTypeName) + " (*.*)", "*.*", ""}},
      FieldText(dlg, IDC_CA_FILE),
      {}};
  if (const std::optional<std::string> picked = ShowOpenFileDialog(dlg, request))
    SetDlgItemTextW(dlg, IDC_CA_FILE, WideFromUtf8(*picked).c_str());
}

BOOL CALLBACK UseFont(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return TRUE;
}

INT_PTR CALLBACK OriginDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Until WM_INITDIALOG stores the pointer the slot holds none; only WM_INITDIALOG and WM_COMMAND
  // use state, and WM_INITDIALOG is the one that sets it.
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
      // With FALSE as WPARAM, the cue text disappears once the field has the focus.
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
      // FALSE leaves every other command to the dialog manager's default handling.
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<window::OriginSettings> RunOriginDialog(HWND owner,
                                                      const window::OriginSettings& current) {
  // The font starts null, so a dialog that never reached WM_INITDIALOG leaves nothing to delete.
  DialogState state{current, nullptr};
  const INT_PTR rc = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ORIGINS),
                                     owner, OriginDialogProc, reinterpret_cast<LPARAM>(&state));
  if (state.font)
    DeleteObject(state.font);
  // DialogBoxParamW returns -1 when it cannot show the dialog, so a failure is answered like
  // キャンセル, with no values.
  if (rc != IDOK)
    return std::nullopt;
  return state.values;
}

}  // namespace mv::win32
