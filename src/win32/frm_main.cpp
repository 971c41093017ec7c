/*
 * Builds the main window with one child window for each `FormLayout` entry, sizes them from the
 * 96-DPI layout, and passes clicks and list changes to the `window::MainWindow` logic. The logic
 * is given `*this` and calls back through the setters, dialog and taskbar methods below; dialogs
 * go to the injected `Dialogs`. The constructor runs in this order: register the class, create the
 * window, install `WindowProc`, create the controls, apply the DPI, and create the logic last.
 * Calls from other threads arrive as heap `std::function`s on `kPostedCallMessage`; each is freed
 * when handled or by `DropPostedCalls`. `settingList_` is above zero while this code changes the
 * area list itself, which keeps the logic from hearing those changes.
 */
#include "win32/frm_main.h"

#include <commctrl.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>

#include "platform/wide_text_win.h"
#include "win32/form_fonts.h"
#include "window/window_layout.h"

namespace mv::win32 {

using window::Control;
using window::ControlKind;
using window::ControlLayout;

namespace {

// No WS_CLIPCHILDREN: a group box draws only its frame, the window's background shows through.
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// cmbArea shows 20 entries when open.
constexpr int kVisibleEntries = 20;
// Row height of the area list, and of each entry of cmbArea's open list, at 96 DPI.
constexpr int kListRowHeight = 16;

// The system class and style of each kind of control.
struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD exStyle;
};

// The fallback after the switch is reached only for a kind that has no case.
ControlClass ClassOf(const ControlLayout& c) {
  switch (c.kind) {
    case ControlKind::GroupBox:
      return {L"Button", BS_GROUPBOX, 0};
    case ControlKind::RadioButton:
      return {L"Button", BS_AUTORADIOBUTTON, 0};
    case ControlKind::Label:
      return {L"Static", SS_NOTIFY | SS_LEFT, 0};
    case ControlKind::CheckBox:
      return {L"Button", BS_AUTOCHECKBOX, 0};
    case ControlKind::DropDownList:
      return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL, 0};
    case ControlKind::CheckList:
      // Report view with one column and no header; the check boxes are added later, as an extended
      // style in CreateControls.
      return {WC_LISTVIEWW, LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
              WS_EX_CLIENTEDGE};
    case ControlKind::Button:
      return {L"Button", BS_PUSHBUTTON, 0};
    case ControlKind::StatusLabel:
      return {L"Static", SS_RIGHT | SS_NOPREFIX, 0};
    case ControlKind::ProgressBar:
      return {PROGRESS_CLASSW, 0, 0};
  }
  return {L"Static", 0, 0};
}

// The control's place in the main window's client area at 96 DPI: inside a group box, the box's
// left and top plus its own.
RECT ClientRect96(const ControlLayout& c) {
  // Example: a control at (8, 20) inside a group box at (12, 100) lands at (20, 120) in the client
  // area.
  int x = c.x, y = c.y;
  if (c.inGroup) {
    const ControlLayout& box = window::LayoutOf(c.group);
    x += box.x;
    y += box.y;
  }
  return RECT{x, y, x + c.width, y + c.height};
}

std::wstring W(const std::string& utf8) {
  return WideFromUtf8(utf8);
}

void RegisterWindowClass() {
  // The class is registered once per process, however many windows are made.
  static bool registered = false;
  if (registered)
    return;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  // While CreateWindowExW runs, messages go to DefWindowProcW; the constructor installs WindowProc
  // only after the window exists.
  wc.lpfnWndProc = DefWindowProcW;  // replaced per window in WM_NCCREATE
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The system-colour brush convention: the colour index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = FrmMain::kWindowClass;
  RegisterClassExW(&wc);
  registered = true;
}

}  // namespace

FrmMain::FrmMain(RuntimePaths paths, Dialogs& dialogs) : dialogs_(dialogs) {
  RegisterWindowClass();
  const std::wstring title = W(window::kAppTitle);
  // The window is created at the 96-DPI client size; ApplyDpi then resizes it to the outer frame
  // size for the real DPI.
  hwnd_ =
      CreateWindowExW(0, kWindowClass, title.c_str(), kFrameStyle, 0, 0, window::kClientWidth,
                      window::kClientHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // `this` is stored before the procedure is swapped, so WindowProc finds the object from its
  // first message on.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrmMain::WindowProc));
  CreateControls();
  ApplyDpi(static_cast<int>(GetDpiForWindow(hwnd_)));
  // logic_ stays null until here. The posted-call case checks for it; the deferred start and
  // WM_CLOSE cases use it directly.
  logic_ = std::make_unique<window::MainWindow>(std::move(paths), *this);
}

FrmMain::~FrmMain() {
  // The logic stops and waits for its workers while the view is still there to tell a file that
  // could not be written; the window's controls no longer reach it.
  logic_.reset();
  if (hwnd_ && IsWindow(hwnd_)) {
    // With the pointer cleared, WindowProc sends WM_DESTROY to DefWindowProcW, so Handle does not
    // run on an object being destroyed. That is why queued calls are dropped explicitly next, and
    // no quit message is posted from here.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  // Frees any posted std::function still in the queue, without running it.
  DropPostedCalls();
  if (formFont_)
    DeleteObject(formFont_);
  if (listFont_)
    DeleteObject(listFont_);
  if (rowHeight_)
    ImageList_Destroy(rowHeight_);
}

void FrmMain::CreateControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Every child is created at zero size; ApplyDpi places and sizes them.
  for (const ControlLayout& c : window::FormLayout()) {
    const ControlClass cls = ClassOf(c);
    DWORD style = WS_CHILD | cls.style;
    if (c.visible)
      style |= WS_VISIBLE;
    if (!c.enabled)
      style |= WS_DISABLED;
    if (c.tabStop)
      style |= WS_TABSTOP;
    // Each control is its own group for the arrow keys, but for the two radio buttons, which are
    // one group (the labels between them take no focus).
    if (c.id != Control::rdSelCtgr2 && c.id != Control::lblSelCtgr1 && c.id != Control::lblSelCtgr2)
      style |= WS_GROUP;
    const std::wstring caption = W(c.caption);
    // The layout's controlId becomes the child ID; WM_COMMAND and WM_NOTIFY match against the same
    // value.
    HWND child = CreateWindowExW(cls.exStyle, cls.name, caption.c_str(), style, 0, 0, 0, 0, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.controlId)),
                                 instance, nullptr);
    // controls_ holds only controls listed in FormLayout; controls_.at throws for any other
    // Control.
    controls_[c.id] = child;
  }
  HWND list = controls_.at(Control::clstArea);
  // LVS_EX_CHECKBOXES gives every row a state image: 1 for unticked and 2 for ticked, which
  // OnListNotify reads.
  ListView_SetExtendedListViewStyle(list,
                                    LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  LVCOLUMNW column = {};
  column.mask = LVCF_WIDTH;
  // A provisional width; ApplyDpi sets the column to the list's client width.
  column.cx = 100;
  ListView_InsertColumn(list, 0, &column);
  SendMessageW(controls_.at(Control::cmbArea), CB_SETMINVISIBLE, kVisibleEntries, 0);
  // Range 0..100 until SetProgress sets its own.
  SendMessageW(controls_.at(Control::prgBar), PBM_SETRANGE32, 0, 100);
  // Seeds the status text so that PlaceStatusLabel, called from ApplyDpi, has something to
  // measure.
  statusText_ = W(window::LayoutOf(Control::lblStatus).caption);
}

void FrmMain::ApplyDpi(int dpi) {
  // A zero or negative DPI is treated as 96.
  dpi_ = dpi > 0 ? dpi : 96;
  if (formFont_)
    DeleteObject(formFont_);
  if (listFont_)
    DeleteObject(listFont_);
  formFont_ = CreateFormFont(dpi_);
  listFont_ = CreateListFont(dpi_);

  // The 96-DPI client size is scaled, then grown by AdjustWindowRectExForDpi to the outer window
  // size that gives that client area at this DPI.
  RECT frame{0, 0, Scale(window::kClientWidth), Scale(window::kClientHeight)};
  AdjustWindowRectExForDpi(&frame, kFrameStyle, FALSE, 0, static_cast<UINT>(dpi_));
  SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  for (const ControlLayout& c : window::FormLayout()) {
    HWND child = controls_.at(c.id);
    const RECT r = ClientRect96(c);
    // For a drop-down list, the open list is added: 20 × 16 = 320 pixels at 96 DPI.
    int height = Scale(r.bottom - r.top);
    // A drop-down list's window height includes its open list.
    if (c.kind == ControlKind::DropDownList)
      height += Scale(kVisibleEntries * kListRowHeight);
    SetWindowPos(child, nullptr, Scale(r.left), Scale(r.top), Scale(r.right - r.left), height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The area list gets the list font and every other control gets the form font; TRUE redraws
    // the control at once.
    SendMessageW(child, WM_SETFONT,
                 reinterpret_cast<WPARAM>(c.kind == ControlKind::CheckList ? listFont_ : formFont_),
                 TRUE);
  }
  HWND list = controls_.at(Control::clstArea);
  // The rows' height follows the tallest image of the list, plus one pixel of padding: an empty
  // image one pixel lower than the row.
  if (rowHeight_)
    ImageList_Destroy(rowHeight_);
  // A 1-pixel-wide image, scaled 16 minus 1 pixels tall (15 at 96 DPI), so the rows get the scaled
  // row height. A new image list is made on each DPI change, and the old one is destroyed first.
  rowHeight_ = ImageList_Create(1, Scale(kListRowHeight) - 1, ILC_COLOR32, 1, 0);
  ListView_SetImageList(list, rowHeight_, LVSIL_SMALL);
  RECT client;
  GetClientRect(list, &client);
  // The column is narrower than the client area by one vertical scroll bar, so the row still fits
  // when that bar shows.
  ListView_SetColumnWidth(list, 0, client.right - GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_));
  // Runs after the fonts are replaced, because it measures the status text with formFont_.
  PlaceStatusLabel();
}

HWND FrmMain::ControlHandle(Control control) const {
  return controls_.at(control);
}

void FrmMain::Show(int showCommand) {
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
  // Only the first Show posts the deferred start; AfterShown runs when the message loop reaches
  // that message, after UpdateWindow has painted the window.
  if (!shownOnce_) {
    shownOnce_ = true;
    // The rest of the start-up runs once the window is on the screen.
    PostMessageW(hwnd_, kDeferredStartMessage, 0, 0);
  }
}

bool FrmMain::PreTranslate(MSG& msg) {
  if (!hwnd_ || !IsWindow(hwnd_))
    return false;
  // Handles Tab and arrow keys between the children, using WS_TABSTOP and WS_GROUP; true means the
  // message was used up and must not be dispatched.
  return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

// --- the window's messages ---

LRESULT CALLBACK FrmMain::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Null only after the destructor has cleared the pointer.
  auto* self = reinterpret_cast<FrmMain*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self)
    return DefWindowProcW(hwnd, msg, wp, lp);
  return self->Handle(msg, wp, lp);
}

LRESULT FrmMain::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kDeferredStartMessage:
      // startupFinished_ is optional and runs after the logic's start-up.
      logic_->AfterShown();
      if (startupFinished_)
        startupFinished_();
      return 0;
    case Win32JobHost::kSyncMessage:
      // lp carries the JobId; hosts_ runs the call queued for that job.
      hosts_.RunPendingCall(static_cast<window::JobId>(lp));
      return 0;
    case kPostedCallMessage: {
      // The unique_ptr takes ownership, so the function is freed even when the logic is gone and
      // the call is not run.
      std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lp));
      if (logic_)
        (*call)();
      return 0;
    }
    case WM_COMMAND:
      // Only notifications from controls carry a window handle in lp; menu and accelerator
      // commands, with lp zero, are ignored.
      if (lp)
        OnCommand(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      // Only the area list's notifications are handled.
      if (header->idFrom == static_cast<UINT_PTR>(window::LayoutOf(Control::clstArea).controlId))
        OnListNotify(*header);
      return 0;
    }
    case WM_PRINTCLIENT: {
      // Themed controls draw the window's background behind them through this message.
      RECT client;
      GetClientRect(hwnd_, &client);
      FillRect(reinterpret_cast<HDC>(wp), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Labels, group boxes, radio buttons and the check box on the form's own face colour.
      HDC dc = reinterpret_cast<HDC>(wp);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      // The system brush returned here paints the control's background; it is never deleted.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR:
      // Returning TRUE keeps the busy cursor over every child; otherwise DefWindowProcW sets the
      // usual cursor.
      if (busy_) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      break;
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lp);
      // HIWORD is the new vertical DPI. ApplyDpi sizes the window first, then the system's
      // suggested rectangle sets both the final place and the final size.
      ApplyDpi(HIWORD(wp));
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      // When the logic refuses, the window stays open.
      if (logic_->CloseRequested())
        DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      // Queued calls are freed before PostQuitMessage ends the message loop.
      DropPostedCalls();
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void FrmMain::OnCommand(int id, int code) {
  window::MainWindow& logic = *logic_;
  auto is = [id](Control c) { return id == window::LayoutOf(c).controlId; };
  if (is(Control::cmbArea)) {
    // Only a new pick runs the handler: CBN_SELENDOK and CBN_CLOSEUP after it change nothing.
    if (code == CBN_SELCHANGE) {
      // CB_GETCURSEL returns a negative value when no entry is selected, and then nothing is
      // picked.
      const auto index = SendMessageW(controls_.at(Control::cmbArea), CB_GETCURSEL, 0, 0);
      if (index >= 0)
        logic.PickArea(static_cast<int>(index));
    }
    return;
  }
  if (is(Control::lblSelCtgr1) || is(Control::lblSelCtgr2)) {
    // The labels report clicks only because ClassOf gives them SS_NOTIFY.
    if (code == STN_CLICKED) {
      if (is(Control::lblSelCtgr1))
        logic.ClickSite1Label();
      else
        logic.ClickSite2Label();
    }
    return;
  }
  if (code != BN_CLICKED)
    return;
  if (is(Control::rdSelCtgr1) || is(Control::rdSelCtgr2)) {
    HWND radio = controls_.at(is(Control::rdSelCtgr1) ? Control::rdSelCtgr1 : Control::rdSelCtgr2);
    // Only a radio button that is now checked chooses its site. A click on the one already checked
    // reports that site again.
    if (SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED)
      logic.ChooseSite(is(Control::rdSelCtgr1) ? 1 : 2);
  } else if (is(Control::chkArea)) {
    // An auto check box has already toggled itself, so this reads the new state.
    logic.TickAllRows(SendMessageW(controls_.at(Control::chkArea), BM_GETCHECK, 0, 0) ==
                      BST_CHECKED);
  } else if (is(Control::chkAllPages)) {
    logic.TickAllPages(SendMessageW(controls_.at(Control::chkAllPages), BM_GETCHECK, 0, 0) ==
                       BST_CHECKED);
  } else if (is(Control::btnSites)) {
    logic.EditOrigins();
  } else if (is(Control::btnAction)) {
    logic.Start();
  } else if (is(Control::btnClear)) {
    logic.Clear();
  } else if (is(Control::btnCancel)) {
    logic.Cancel();
  } else if (is(Control::btnUpdateArea)) {
    logic.UpdateSite1Cities();
  } else if (is(Control::btnUpdateArea2)) {
    logic.UpdateSite2Cities();
  } else if (is(Control::btnCompare)) {
    logic.CompareRuns();
  }
}

void FrmMain::OnListNotify(const NMHDR& header) {
  // While settingList_ is above zero, the change comes from SetItems, SetItemChecked or
  // SetCurrentIndex, so the logic hears only the user's changes.
  if (header.code != LVN_ITEMCHANGED || settingList_ > 0)
    return;
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  if (change.iItem < 0 || !(change.uChanged & LVIF_STATE))
    return;
  // A tick the user changed, told by the notification itself: the row's check-box image went
  // from one state to the other (image 0 is a row that has no check box yet).
  const UINT oldImage = (change.uOldState & LVIS_STATEIMAGEMASK) >> 12;
  // The state image index sits in bits 12 to 15. Example: 1→2 calls TickRow(i, true) and 2→1 calls
  // TickRow(i, false), while 0→1, a check box appearing at insertion, is ignored.
  const UINT newImage = (change.uNewState & LVIS_STATEIMAGEMASK) >> 12;
  if (oldImage != 0 && newImage != 0 && oldImage != newImage)
    logic_->TickRow(change.iItem, newImage == 2);
  // Only a newly gained selection is reported; losing the selection is not.
  if ((change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED))
    logic_->HighlightRow(change.iItem);
}

void FrmMain::DropPostedCalls() {
  if (!hwnd_)
    return;
  MSG msg;
  // Removes only this window's posted-call messages and frees each function without running it.
  while (PeekMessageW(&msg, hwnd_, kPostedCallMessage, kPostedCallMessage, PM_REMOVE))
    delete reinterpret_cast<std::function<void()>*>(msg.lParam);
}

// --- controls ---

void FrmMain::PlaceStatusLabel() {
  // Right-aligned with its right edge fixed: the label is as wide as its text.
  HWND label = controls_.at(Control::lblStatus);
  HDC dc = GetDC(label);
  const HGDIOBJ old = SelectObject(dc, formFont_);
  SIZE size{};
  GetTextExtentPoint32W(dc, statusText_.c_str(), static_cast<int>(statusText_.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  const ControlLayout& c = window::LayoutOf(Control::lblStatus);
  const int right = Scale(window::kStatusRight);
  // Example: a right edge at 400 and text 120 pixels wide give left 280 and width 120. Left never
  // goes below 0.
  const int left = std::max(0, right - static_cast<int>(size.cx));
  SetWindowPos(label, nullptr, left, Scale(c.y), right - left, Scale(c.height),
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextW(label, statusText_.c_str());
}

void FrmMain::SetText(Control control, const std::string& text) {
  // The status text is kept so that ApplyDpi can measure it again at a new DPI.
  if (control == Control::lblStatus) {
    statusText_ = W(text);
    PlaceStatusLabel();
    return;
  }
  // The temporary wide string lives until SetWindowTextW returns.
  SetWindowTextW(controls_.at(control), W(text).c_str());
}

void FrmMain::SetEnabled(Control control, bool enabled) {
  EnableWindow(controls_.at(control), enabled);
}

void FrmMain::SetChecked(Control control, bool checked) {
  SendMessageW(controls_.at(control), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void FrmMain::SetItems(Control control, const std::vector<std::string>& items) {
  HWND w = controls_.at(control);
  // The combo box has no CBS_SORT, so entries keep the order of `items`.
  if (control == Control::cmbArea) {
    SendMessageW(w, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
      SendMessageW(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item).c_str()));
    return;
  }
  // Redraw is off while rows are deleted and inserted, and every notification these steps raise is
  // ignored.
  ++settingList_;
  SendMessageW(w, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(w);
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::wstring text = W(items[i]);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    // The row's text points into `text`, which lives until the insert call returns.
    item.pszText = text.data();
    ListView_InsertItem(w, &item);
  }
  SendMessageW(w, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(w, nullptr, TRUE);
  --settingList_;
}

void FrmMain::SetItemChecked(Control control, int index, bool checked) {
  ++settingList_;
  // Ticking from code raises LVN_ITEMCHANGED, which OnListNotify ignores while the counter is
  // raised.
  ListView_SetCheckState(controls_.at(control), index, checked);
  --settingList_;
}

void FrmMain::SetCurrentIndex(Control control, int index) {
  HWND w = controls_.at(control);
  if (control == Control::cmbArea) {
    // An index of -1 clears the combo box's selection.
    SendMessageW(w, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return;
  }
  ++settingList_;
  // Item -1 clears selection and focus from every row; then a row at index 0 or above is selected,
  // focused and scrolled into view.
  ListView_SetItemState(w, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (index >= 0) {
    ListView_SetItemState(w, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(w, index, FALSE);
  }
  --settingList_;
}

void FrmMain::SetFocus(Control control) {
  ::SetFocus(controls_.at(control));
}

void FrmMain::SetProgress(int position, int maximum) {
  HWND bar = controls_.at(Control::prgBar);
  // The range is set again on every call, so `maximum` can change from one call to the next.
  SendMessageW(bar, PBM_SETRANGE32, 0, maximum);
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void FrmMain::SetBusyCursor(bool busy) {
  // SetCursor changes the cursor now; busy_ stops WM_SETCURSOR from putting the arrow back.
  busy_ = busy;
  SetCursor(LoadCursorW(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
}

void FrmMain::RepaintNow() {
  // RDW_UPDATENOW paints at once, children included, before the function returns.
  RedrawWindow(hwnd_, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void FrmMain::ProcessPendingEvents() {
  MSG msg;
  // Dispatches every message queued for this thread, passing them through PreTranslate first.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // WM_QUIT is posted again, so an outer loop still sees it, and pumping stops.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (!PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void FrmMain::CloseWindow() {
  // As the user's close request: the logic is asked, and the window goes when it agrees.
  if (hwnd_ && IsWindow(hwnd_))
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

// --- dialogs ---

static HWND OwnerOf(HWND hwnd) {
  // When the window is gone, dialogs are shown without an owner.
  return hwnd && IsWindow(hwnd) ? hwnd : nullptr;
}

window::MessageAnswer FrmMain::ShowMessage(const window::Message& message) {
  return dialogs_.ShowMessage(OwnerOf(hwnd_), message);
}

void FrmMain::CloseOpenQuestions() {
  dialogs_.CloseOpenQuestions();
}

std::optional<window::SaveFileChoice> FrmMain::AskSaveFileName(
    const window::SaveFileRequest& request) {
  return dialogs_.AskSaveFileName(OwnerOf(hwnd_), request);
}

std::optional<std::string> FrmMain::AskOpenFileName(const window::OpenFileRequest& request) {
  return dialogs_.AskOpenFileName(OwnerOf(hwnd_), request);
}

std::string FrmMain::DocumentsFolder() {
  PWSTR documents = nullptr;
  std::string folder;
  // The folder path returned by the system is freed even when the call fails, as the API requires;
  // freeing a null pointer does nothing.
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents)) && documents)
    folder = Utf8FromWide(documents);
  CoTaskMemFree(documents);
  if (folder.empty()) {
    // Falls back to USERPROFILE, and to an empty string when that is not set either.
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    folder = profile ? Utf8FromWide(profile) : std::string();
  }
  return folder;
}

std::optional<window::OriginSettings> FrmMain::AskOrigins(const window::OriginSettings& current) {
  return dialogs_.AskOrigins(OwnerOf(hwnd_), current);
}

bool FrmMain::OpenFile(const std::string& path) {
  return dialogs_.OpenFile(OwnerOf(hwnd_), path);
}

// --- desktop ---

void FrmMain::Beep() {
  MessageBeep(MB_ICONQUESTION);
}

void FrmMain::FlashTaskbarButton() {
  FLASHWINFO flash = {};
  flash.cbSize = sizeof flash;
  flash.hwnd = hwnd_;
  // Flashes the caption and the taskbar button, up to 30 times and 700 ms apart; FLASHW_TIMERNOFG
  // stops the flashing once the window comes to the foreground.
  flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  flash.uCount = 30;
  flash.dwTimeout = 700;
  FlashWindowEx(&flash);
}

bool FrmMain::InitializeTaskbar() {
  return taskbar_.Initialize(hwnd_);
}

bool FrmMain::SetTaskbarProgressState(window::TaskbarState state) {
  return taskbar_.SetState(state);
}

bool FrmMain::SetTaskbarProgressValue(std::int64_t current, std::int64_t maximum) {
  return taskbar_.SetValue(current, maximum);
}

// --- the window's thread ---

std::unique_ptr<window::WindowJobHost> FrmMain::CreateJobHost(window::MainWindow& window,
                                                              window::JobId id) {
  // Every job host shares hosts_ and this window's handle; the calls it queues run in Handle on
  // Win32JobHost::kSyncMessage.
  return std::make_unique<Win32JobHost>(window, id, hwnd_, hosts_);
}

void FrmMain::PostToWindowThread(std::function<void()> call) {
  // The heap copy belongs to the queued message: Handle or DropPostedCalls frees it, or this
  // function frees it when posting fails.
  auto* posted = new std::function<void()>(std::move(call));
  if (!PostMessageW(hwnd_, kPostedCallMessage, 0, reinterpret_cast<LPARAM>(posted)))
    delete posted;  // the window is gone: the call is dropped
}

}  // namespace mv::win32
