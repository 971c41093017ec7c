// The Win32 face driven by messages, as the user's clicks and the system reach it: every control
// of the right class, style and ID at its place; the selection's notifications reaching the
// window's logic; messages and the save and origin dialogs going through the seam; the worker's
// synchronised call reaching the window's thread. The rules themselves are the logic's tests.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h.
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "job/crawl_driver.h"
#include "job/office_output.h"
#include "officefile/office_record.h"
#include "platform/file_path.h"
#include "platform/wide_text_win.h"
#include "win32/dialogs.h"
#include "win32/frm_main.h"
#include "win32/origin_dialog.h"
#include "win32/resource_ids.h"
#include "win32/running_window.h"
#include "win32/win32_job_host.h"
#include "window/output_file_name.h"
#include "window/window_job_host.h"
#include "window/window_layout.h"

namespace mv::win32 {
namespace {

namespace fs = std::filesystem;
using window::Control;
using window::Message;
using window::MessageAnswer;
using window::MessageButtons;
using window::MessageIcon;

// Answers the window's dialogs from a script and keeps what it was shown; with `systemBoxes`
// the messages are the system's own boxes (answered by a BoxAnswerer).
class ScriptedDialogs : public Dialogs {
 public:
  std::vector<Message> shown;
  std::deque<MessageAnswer> answers;  // empty: OK / No
  bool systemBoxes = false;
  // The save dialog's answers in turn; none left: the dialog is cancelled.
  std::deque<window::SaveFileChoice> saveAnswers;
  std::vector<window::SaveFileRequest> saveRequested;
  std::optional<window::OriginSettings> originAnswer;
  int saveRequests = 0, originRequests = 0;
  // The open dialog's answers in turn (none left: cancelled) and what it was asked.
  std::deque<std::string> openAnswers;
  std::vector<window::OpenFileRequest> openRequests;
  std::vector<std::string> opened;

  MessageAnswer ShowMessage(HWND owner, const Message& m) override {
    shown.push_back(m);
    if (systemBoxes)
      return SystemDialogs().ShowMessage(owner, m);
    if (answers.empty())
      return m.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    const MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  void CloseOpenQuestions() override {}
  std::optional<window::SaveFileChoice> AskSaveFileName(HWND,
                                                        const window::SaveFileRequest& r) override {
    ++saveRequests;
    saveRequested.push_back(r);
    if (saveAnswers.empty())
      return std::nullopt;
    const window::SaveFileChoice a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
  }
  std::optional<std::string> AskOpenFileName(HWND, const window::OpenFileRequest& r) override {
    openRequests.push_back(r);
    if (openAnswers.empty())
      return std::nullopt;
    const std::string a = openAnswers.front();
    openAnswers.pop_front();
    return a;
  }
  std::optional<window::OriginSettings> AskOrigins(HWND, const window::OriginSettings&) override {
    ++originRequests;
    return originAnswer;
  }
  bool OpenFile(HWND, const std::string& path) override {
    opened.push_back(path);
    return true;
  }
};

// A system message box as the user saw it: its caption, text, the system's buttons on it
// (IDOK, IDYES, IDNO, IDCANCEL, in that order) and the default one.
struct SeenBox {
  std::wstring caption;
  std::wstring text;
  std::vector<int> buttons;
  int focused = 0;
};

// Answers this process's message boxes from a thread of its own, as a user would: each box is
// recorded and answered with the button its caption is given (kClose: the box is closed,
// WM_CLOSE); a box without an answer gets キャンセル, いいえ or OK, so a test never hangs on a box
// it did not expect.
class BoxAnswerer {
 public:
  static constexpr int kClose = -1;

  explicit BoxAnswerer(std::map<std::wstring, int> answers)
      : answers_(std::move(answers)), thread_([this] { Run(); }) {}
  ~BoxAnswerer() { Stop(); }
  // Stops answering; what was seen is then in Seen().
  void Stop() {
    stop_ = true;
    if (thread_.joinable())
      thread_.join();
  }
  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  static BOOL CALLBACK Collect(HWND hwnd, LPARAM boxes) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    if (pid == GetCurrentProcessId() && std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd))
      reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(hwnd);
    return TRUE;
  }
  void Run() {
    while (!stop_) {
      std::vector<HWND> boxes;
      EnumWindows(Collect, reinterpret_cast<LPARAM>(&boxes));
      std::erase_if(answered_, [](HWND h) { return !IsWindow(h); });
      for (HWND box : boxes) {
        if (std::find(answered_.begin(), answered_.end(), box) == answered_.end())
          Answer(box);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  void Answer(HWND box) {
    // Shown: its buttons are made (a dialog has its caption before that).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SeenBox seen;
    wchar_t text[512] = {};
    GetWindowTextW(box, text, 512);
    seen.caption = text;
    GetDlgItemTextW(box, 0xFFFF, text, 512);  // the message's static text
    seen.text = text;
    for (int id : {IDOK, IDYES, IDNO, IDCANCEL}) {
      HWND button = GetDlgItem(box, id);
      if (!button || !IsWindowVisible(button))
        continue;
      seen.buttons.push_back(id);
      if ((GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        seen.focused = id;
    }
    const auto given = answers_.find(seen.caption);
    int id = given != answers_.end() ? given->second : 0;
    for (int fallback : {IDCANCEL, IDNO, IDOK}) {
      if (id == 0 &&
          std::find(seen.buttons.begin(), seen.buttons.end(), fallback) != seen.buttons.end())
        id = fallback;
    }
    if (id == kClose)
      PostMessageW(box, WM_CLOSE, 0, 0);
    else
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    answered_.push_back(box);
    seen_.push_back(std::move(seen));
  }

  std::map<std::wstring, int> answers_;
  std::vector<SeenBox> seen_;
  std::vector<HWND> answered_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

std::wstring ClassName(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

std::wstring Text(HWND hwnd) {
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return text;
}

std::wstring ListText(HWND list, int row) {
  wchar_t text[128] = {};
  ListView_GetItemText(list, row, 0, text, 128);
  return text;
}

// Handles the window's pending messages (posted ones included).
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// A portable folder of the test's own: the program's db\ with the area database.
class Win32Window : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) / ("window_" + std::to_string(++count_));
    fs::create_directories(folder_ / "db");
    fs::copy_file(MV_AREA_DB, folder_ / "db" / "mv_data.db");
    frm_ = std::make_unique<FrmMain>(PortablePaths(folder_.string()), dialogs_);
    frm_->Show(SW_SHOWNOACTIVATE);
    Pump();  // the deferred start-up
  }
  void TearDown() override {
    frm_.reset();
    Pump();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  HWND Ctl(Control c) const { return frm_->ControlHandle(c); }
  // A click as the control tells it to the window: a check box or radio button changes its own
  // tick first, then every button sends BN_CLICKED. (The notification is sent as the control
  // sends it: a simulated mouse click depends on Wine's pointer capture, which a busy machine
  // can lose.)
  void Click(Control c) {
    const LONG type = GetWindowLongW(Ctl(c), GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX)
      SendMessageW(Ctl(c), BM_SETCHECK, Checked(c) ? BST_UNCHECKED : BST_CHECKED, 0);
    if (type == BS_AUTORADIOBUTTON) {
      for (Control radio : {Control::rdSelCtgr1, Control::rdSelCtgr2})
        SendMessageW(Ctl(radio), BM_SETCHECK, radio == c ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    Notify(c, BN_CLICKED);
  }
  // A notification as the control sends it to the window.
  void Notify(Control c, int code) {
    SendMessageW(frm_->Handle(), WM_COMMAND, MAKEWPARAM(window::LayoutOf(c).controlId, code),
                 reinterpret_cast<LPARAM>(Ctl(c)));
    Pump();
  }
  bool Checked(Control c) const { return SendMessageW(Ctl(c), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  static inline int count_ = 0;
  fs::path folder_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<FrmMain> frm_;
};

TEST_F(Win32Window, FrameAndEveryControlAreWhereTheLayoutPutsThem) {
  HWND main = frm_->Handle();
  ASSERT_EQ(frm_->Dpi(), 96) << "the layout is checked at 96 DPI";
  EXPECT_EQ(Text(main), L"Miravel事業所取得ソフト");
  const LONG style = GetWindowLongW(main, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
            WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
  RECT client, outer;
  GetClientRect(main, &client);
  GetWindowRect(main, &outer);
  EXPECT_EQ(client.right, 393);
  EXPECT_EQ(client.bottom, 308);
  EXPECT_EQ(outer.left, 0);
  EXPECT_EQ(outer.top, 0);

  struct Expected {
    Control control;
    const wchar_t* cls;
    LONG typeStyle;  // BS_* / SS_* / CBS_* / LVS_* bits that must be set (0: none checked)
    LONG typeMask;
  };
  const Expected controls[] = {
      {Control::grpSelArea, L"Button", BS_GROUPBOX, BS_TYPEMASK},
      {Control::rdSelCtgr1, L"Button", BS_AUTORADIOBUTTON, BS_TYPEMASK},
      {Control::lblSelCtgr1, L"Static", SS_NOTIFY, SS_NOTIFY},
      {Control::rdSelCtgr2, L"Button", BS_AUTORADIOBUTTON, BS_TYPEMASK},
      {Control::lblSelCtgr2, L"Static", SS_NOTIFY, SS_NOTIFY},
      {Control::grpSelSubArea, L"Button", BS_GROUPBOX, BS_TYPEMASK},
      {Control::chkArea, L"Button", BS_AUTOCHECKBOX, BS_TYPEMASK},
      {Control::cmbArea, L"ComboBox", CBS_DROPDOWNLIST, 3},
      {Control::clstArea, L"SysListView32", LVS_REPORT | LVS_NOCOLUMNHEADER,
       LVS_TYPEMASK | LVS_NOCOLUMNHEADER},
      {Control::btnSites, L"Button", BS_PUSHBUTTON, BS_TYPEMASK & ~BS_DEFPUSHBUTTON},
      {Control::btnAction, L"Button", BS_PUSHBUTTON, BS_TYPEMASK & ~BS_DEFPUSHBUTTON},
      {Control::btnClear, L"Button", BS_PUSHBUTTON, BS_TYPEMASK & ~BS_DEFPUSHBUTTON},
      {Control::btnCancel, L"Button", BS_PUSHBUTTON, BS_TYPEMASK & ~BS_DEFPUSHBUTTON},
      {Control::lblStatus, L"Static", SS_RIGHT, SS_TYPEMASK},
      {Control::prgBar, L"msctls_progress32", 0, 0},
      {Control::btnUpdateArea, L"Button", BS_PUSHBUTTON, BS_TYPEMASK & ~BS_DEFPUSHBUTTON},
      {Control::btnUpdateArea2, L"Button", BS_PUSHBUTTON, BS_TYPEMASK & ~BS_DEFPUSHBUTTON},
      {Control::btnCompare, L"Button", BS_PUSHBUTTON, BS_TYPEMASK & ~BS_DEFPUSHBUTTON},
  };
  for (const Expected& e : controls) {
    const window::ControlLayout& c = window::LayoutOf(e.control);
    SCOPED_TRACE(c.name);
    HWND w = Ctl(e.control);
    EXPECT_EQ(GetParent(w), main) << "a direct child of the main window";
    EXPECT_EQ(GetDlgCtrlID(w), c.controlId);
    EXPECT_EQ(ClassName(w), e.cls);
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & e.typeMask, e.typeStyle);
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    int x = c.x, y = c.y;
    if (c.inGroup) {
      x += window::LayoutOf(c.group).x;
      y += window::LayoutOf(c.group).y;
    }
    if (e.control == Control::lblStatus) {
      EXPECT_EQ(r.right, window::kStatusRight);
      EXPECT_EQ(r.top, y);
      continue;
    }
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, y);
    EXPECT_EQ(r.right - r.left, c.width);
    if (e.control == Control::cmbArea)
      EXPECT_NEAR(r.bottom - r.top, c.height, 4) << "closed height";
    else
      EXPECT_EQ(r.bottom - r.top, c.height);
    EXPECT_EQ(IsWindowVisible(w) != FALSE, c.visible);
    EXPECT_EQ(IsWindowEnabled(w) != FALSE, c.enabled);
    // The system keeps the tab stop on the checked radio button of a group only.
    const bool tabStop =
        c.kind == window::ControlKind::RadioButton ? Checked(e.control) : c.tabStop;
    EXPECT_EQ((GetWindowLongW(w, GWL_STYLE) & WS_TABSTOP) != 0, tabStop);
  }
  HWND list = Ctl(Control::clstArea);
  EXPECT_EQ(ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  ASSERT_EQ(ListView_GetItemCount(list), 47);
  EXPECT_EQ(ListText(list, 0), L"北海道");
  EXPECT_EQ(ListText(list, 46), L"沖縄県");
  RECT row;
  ListView_GetItemRect(list, 0, &row, LVIR_BOUNDS);
  EXPECT_EQ(row.bottom - row.top, 16) << "rows 16 px high";
  EXPECT_EQ(SendMessageW(Ctl(Control::cmbArea), CB_GETCOUNT, 0, 0), 48);
  EXPECT_EQ(Text(Ctl(Control::btnAction)), L"取得開始 (&R)");
  EXPECT_EQ(Text(Ctl(Control::btnCompare)), L"前回と比較 (&P)");
}

// An office file of site `site` holding the offices with `codes`.
void WriteOffices(const fs::path& path, const std::vector<std::string>& codes, int site) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << CsvHeaderLine() << "\r\n";
  for (const std::string& code : codes) {
    OfficeRecord r;
    r.col[kColCompanyCode] = code;
    r.col[kColDetailUrl] = (site == 1 ? "http://127.0.0.1:8081/search/velkan/agent/"
                                      : "http://127.0.0.1:8081/agency/") +
                           code;
    out << FormatOfficeLine(r) << "\r\n";
  }
}

// 前回と比較: two open dialogs and the save dialog through the seam, the counts told with the
// offer to open the report, and a refusal's message; the button is disabled during a job.
TEST_F(Win32Window, TheCompareButtonAsksForTwoFilesAndTellsTheCounts) {
  WriteOffices(folder_ / "old.csv", {"1", "2"}, 1);
  WriteOffices(folder_ / "new.csv", {"2", "3"}, 1);
  WriteOffices(folder_ / "other.csv", {"2"}, 2);
  dialogs_.openAnswers = {(folder_ / "old.csv").string(), (folder_ / "new.csv").string()};
  dialogs_.saveAnswers = {{(folder_ / "report").string(), 1}};  // the CSV type adds ".csv"
  dialogs_.answers = {MessageAnswer::Yes};
  EXPECT_TRUE(IsWindowEnabled(Ctl(Control::btnCompare)));
  Click(Control::btnCompare);
  ASSERT_EQ(dialogs_.openRequests.size(), 2u);
  EXPECT_EQ(dialogs_.openRequests[0].title, "比較する前回のファイルを選択してください");
  EXPECT_EQ(dialogs_.openRequests[1].title, "比較する今回のファイルを選択してください");
  EXPECT_EQ(dialogs_.saveRequests, 1);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].caption, "前回と比較");
  EXPECT_EQ(dialogs_.shown[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(dialogs_.shown[0].text.rfind("新規: 1件\n掲載終了: 1件\n変更: 0件\n変更なし: 1件\n", 0),
            0u);
  ASSERT_EQ(dialogs_.opened.size(), 1u);
  EXPECT_EQ(dialogs_.opened[0], (folder_ / "report.csv").string());
  EXPECT_TRUE(fs::is_regular_file(folder_ / "report.csv"));

  dialogs_.openAnswers = {(folder_ / "old.csv").string(), (folder_ / "other.csv").string()};
  dialogs_.saveAnswers = {{(folder_ / "report2.csv").string(), 1}};
  Click(Control::btnCompare);
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].caption, "Error");
  EXPECT_EQ(dialogs_.shown[1].text,
            "サイトの異なるファイルは比較できません。\n前回: Miravel\n今回: Tesska");

  // During a job the button is disabled; it comes back with the idle window.
  window::MainWindow& logic = frm_->Logic();
  std::ofstream(folder_ / "db" / "mv.ini")
      << "[Sites]\nSite1Origin=http://127.0.0.1:9\nSite2Origin=http://127.0.0.1:9\n";
  std::atomic<bool> release{false};
  bool enabledDuringJob = true;
  const SiteCrawlers waitForTest{[&](CrawlDriver& w) {
                                   while (!release)
                                     std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                   w.Terminate();
                                 },
                                 [](CrawlDriver& w) { w.Terminate(); }};
  logic.SetSiteCrawlers(waitForTest);
  ListView_SetCheckState(Ctl(Control::clstArea), 0, TRUE);
  Pump();
  dialogs_.saveAnswers = {{(folder_ / "job.csv").string(), 0}};
  Click(Control::btnAction);
  enabledDuringJob = IsWindowEnabled(Ctl(Control::btnCompare)) != FALSE;
  release = true;
  for (int i = 0; i < 6000 && !(logic.Phase() == window::JobPhase::Idle &&
                                IsWindowEnabled(Ctl(Control::btnAction)));
       ++i) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(enabledDuringJob);
  EXPECT_TRUE(IsWindowEnabled(Ctl(Control::btnCompare)));
}

TEST_F(Win32Window, SelectionNotificationsReachTheLogic) {
  window::MainWindow& logic = frm_->Logic();
  HWND list = Ctl(Control::clstArea);

  // The select-all box: its click ticks every row.
  Click(Control::chkArea);
  EXPECT_EQ(ListView_GetCheckState(list, 0), TRUE);
  EXPECT_EQ(ListView_GetCheckState(list, 46), TRUE);
  // The user clears a row (the list view's own change): the logic hears it and clears the box.
  ListView_SetCheckState(list, 5, FALSE);
  Pump();
  EXPECT_FALSE(logic.AreaTicks()[5]);
  EXPECT_FALSE(Checked(Control::chkArea));
  // ... and ticks it again: every row ticked ticks the box.
  ListView_SetCheckState(list, 5, TRUE);
  Pump();
  EXPECT_TRUE(logic.AreaTicks()[5]);
  EXPECT_TRUE(Checked(Control::chkArea));

  // A pick in the drop-down list (CBN_SELCHANGE) loads that prefecture's cities; the
  // notifications after it change nothing.
  SendMessageW(Ctl(Control::cmbArea), CB_SETCURSEL, 13, 0);
  Notify(Control::cmbArea, CBN_SELCHANGE);
  EXPECT_EQ(logic.AreaIndex(), 13);
  EXPECT_EQ(ListText(list, 0), L"千代田区");
  const int cities = ListView_GetItemCount(list);
  ListView_SetCheckState(list, 1, TRUE);
  Pump();
  Notify(Control::cmbArea, CBN_SELENDOK);
  Notify(Control::cmbArea, CBN_CLOSEUP);
  EXPECT_EQ(ListView_GetItemCount(list), cities);
  EXPECT_TRUE(logic.AreaTicks()[1]) << "the ticks survive the later notifications";

  // A click on the label under a radio button checks that button (STN_CLICKED).
  Notify(Control::lblSelCtgr2, STN_CLICKED);
  EXPECT_EQ(SiteNumber(logic.ChosenSite()), 2);
  EXPECT_TRUE(Checked(Control::rdSelCtgr2));
  EXPECT_FALSE(Checked(Control::rdSelCtgr1));
  Click(Control::rdSelCtgr1);
  EXPECT_EQ(SiteNumber(logic.ChosenSite()), 1);
  EXPECT_FALSE(Checked(Control::rdSelCtgr2));
}

TEST_F(Win32Window, TheLaterPagesBoxSitsBesideTheAreaSelectionAndKeepsItsTick) {
  HWND box = Ctl(Control::chkAllPages);
  EXPECT_EQ(GetDlgCtrlID(box), 119);
  EXPECT_EQ(GetWindowLongW(box, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
  EXPECT_EQ(GetParent(box), frm_->Handle());
  wchar_t caption[64] = {};
  GetWindowTextW(box, caption, 64);
  EXPECT_EQ(std::wstring(caption), L"2ページ目以降も取得する");
  // Clear of every other visible control, and its caption fits its width.
  RECT mine{};
  GetWindowRect(box, &mine);
  for (const window::ControlLayout& c : window::FormLayout()) {
    HWND other = Ctl(c.id);
    if (other == box || !IsWindowVisible(other) || c.kind == window::ControlKind::GroupBox)
      continue;
    RECT theirs{}, overlap{};
    GetWindowRect(other, &theirs);
    EXPECT_FALSE(IntersectRect(&overlap, &mine, &theirs)) << c.name;
  }
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
  SIZE text{};
  GetTextExtentPoint32W(dc, caption, static_cast<int>(wcslen(caption)), &text);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  const int check = GetSystemMetricsForDpi(SM_CXMENUCHECK, GetDpiForWindow(box));
  EXPECT_LE(text.cx + check, mine.right - mine.left);

  Click(Control::chkAllPages);
  EXPECT_TRUE(frm_->Logic().AllPages());
  std::ifstream ini(folder_ / "db" / "mv.ini");
  const std::string stored((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_NE(stored.find("AllPages=1"), std::string::npos);
}

TEST_F(Win32Window, ButtonsAskThroughTheSeam) {
  // Start with nothing ticked: the notice, and no save dialog.
  Click(Control::btnAction);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].caption, "Error");
  EXPECT_EQ(dialogs_.shown[0].text, "取得するエリアは１つ以上を選択してください。");
  EXPECT_EQ(dialogs_.shown[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(dialogs_.saveRequests, 0);

  // Clear asks first; いいえ keeps the ticks.
  Click(Control::chkArea);
  Click(Control::btnClear);
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].caption, "変更確認");
  EXPECT_EQ(dialogs_.shown[1].buttons, MessageButtons::YesNo);
  EXPECT_TRUE(Checked(Control::chkArea));
  dialogs_.answers.push_back(MessageAnswer::Yes);
  Click(Control::btnClear);
  EXPECT_FALSE(Checked(Control::chkArea));
  EXPECT_EQ(ListView_GetCheckState(Ctl(Control::clstArea), 0), FALSE);

  // 接続先の設定 opens the origin dialog; Start with a tick but no origin opens it too, and
  // キャンセル there returns to idle without the save dialog.
  Click(Control::btnSites);
  EXPECT_EQ(dialogs_.originRequests, 1);
  ListView_SetCheckState(Ctl(Control::clstArea), 0, TRUE);
  Pump();
  Click(Control::btnAction);
  EXPECT_EQ(dialogs_.originRequests, 2);
  EXPECT_EQ(dialogs_.saveRequests, 0);
  EXPECT_TRUE(IsWindowEnabled(Ctl(Control::btnAction)));
}

// The questions about the chosen file as the system shows them over the window, each answered
// with each of its buttons, and what the logic then does: the resume question's はい resumes the
// job, いいえ starts it over, キャンセル opens the save dialog again; the replace question's はい
// starts the job, いいえ opens the save dialog again.
TEST_F(Win32Window, TheQuestionsAboutTheChosenFileAnswerWithEachButton) {
  window::MainWindow& logic = frm_->Logic();
  std::ofstream(folder_ / "db" / "mv.ini")
      << "[Sites]\nSite1Origin=http://127.0.0.1:9\nSite2Origin=http://127.0.0.1:9\n";
  std::atomic<int> crawls{0};
  std::atomic<bool> resumed{false};
  // Each job writes an office and stops in its first city: its file keeps an unfinished job of
  // the selection (a job that wrote no office would leave none).
  const SiteCrawlers stopAtOnce{[&](CrawlDriver& w) {
                                  ++crawls;
                                  resumed = w.Job().resume;
                                  OfficeRecord office;
                                  office[kColCompanyCode] = "1";
                                  WriteOfficeRecord(w.Job(), office);
                                  w.Terminate();
                                },
                                [](CrawlDriver& w) { w.Terminate(); }};
  logic.SetSiteCrawlers(stopAtOnce);
  ListView_SetCheckState(Ctl(Control::clstArea), 0, TRUE);
  Pump();
  const auto waitIdle = [&] {
    for (int i = 0; i < 6000; ++i) {  // a minute at most
      Pump();
      if (logic.Phase() == window::JobPhase::Idle && IsWindowEnabled(Ctl(Control::btnAction)))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  const std::string unfinished = (folder_ / "out.csv").string();
  dialogs_.saveAnswers = {{unfinished, 0}};
  Click(Control::btnAction);
  ASSERT_TRUE(waitIdle());
  ASSERT_EQ(crawls, 1);
  const std::string replaced = (folder_ / "other.csv").string();
  std::ofstream(replaced) << "old\r\n";

  dialogs_.systemBoxes = true;
  const struct {
    const char* name;
    std::string file;
    const wchar_t* caption;
    int press;
    std::vector<int> buttons;
    int focused;
    bool jobStarts;
    bool resumes;
  } cases[] = {
      {"resume: はい", unfinished, L"再開確認", IDYES, {IDYES, IDNO, IDCANCEL}, IDYES, true, true},
      {"resume: いいえ",
       unfinished,
       L"再開確認",
       IDNO,
       {IDYES, IDNO, IDCANCEL},
       IDYES,
       true,
       false},
      {"resume: キャンセル",
       unfinished,
       L"再開確認",
       IDCANCEL,
       {IDYES, IDNO, IDCANCEL},
       IDYES,
       false,
       false},
      {"replace: いいえ",
       replaced,
       L"名前を付けて保存の確認",
       IDNO,
       {IDYES, IDNO},
       IDNO,
       false,
       false},
      {"replace: はい",
       replaced,
       L"名前を付けて保存の確認",
       IDYES,
       {IDYES, IDNO},
       IDNO,
       true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    crawls = 0;
    dialogs_.saveRequests = 0;
    dialogs_.saveAnswers = {{c.file, 0}};  // a second dialog is cancelled
    {
      // The job's end (it wrote an office): 処理終了's "open the file?" is answered いいえ.
      BoxAnswerer user({{c.caption, c.press}});
      Click(Control::btnAction);
      EXPECT_TRUE(waitIdle());
      user.Stop();
      ASSERT_GE(user.Seen().size(), 1u);
      EXPECT_EQ(user.Seen()[0].caption, c.caption);
      EXPECT_EQ(user.Seen()[0].buttons, c.buttons);
      EXPECT_EQ(user.Seen()[0].focused, c.focused);
      // One question about the file; then only the job's end.
      for (std::size_t i = 1; i < user.Seen().size(); ++i)
        EXPECT_EQ(user.Seen()[i].caption, L"処理終了");
    }
    EXPECT_EQ(crawls, c.jobStarts ? 1 : 0);
    EXPECT_EQ(dialogs_.saveRequests, c.jobStarts ? 1 : 2);
    if (c.jobStarts) {
      EXPECT_EQ(resumed, c.resumes);
    }
  }
}

// The installed program's first save dialog opens in the user's Documents folder, never in the
// program's own folder (which is the working folder when it starts).
TEST_F(Win32Window, TheFirstSaveDialogOpensInTheUsersDocuments) {
  std::ofstream(folder_ / "db" / "mv.ini")
      << "[Sites]\nSite1Origin=http://127.0.0.1:9\nSite2Origin=http://127.0.0.1:9\n";
  ListView_SetCheckState(Ctl(Control::clstArea), 0, TRUE);
  Pump();
  Click(Control::btnAction);  // the dialog is cancelled
  ASSERT_EQ(dialogs_.saveRequested.size(), 1u);
  const fs::path opensIn = PathFromUtf8(dialogs_.saveRequested[0].folder);
  EXPECT_EQ(opensIn.filename(), L"Documents");
  std::error_code ec;
  EXPECT_TRUE(fs::is_directory(opensIn, ec));
  EXPECT_FALSE(fs::equivalent(opensIn, folder_, ec));
  EXPECT_EQ(dialogs_.saveRequested[0].type, 0);
}

TEST(Win32Dialogs, MessageBoxFlagsFollowTheMessage) {
  struct Case {
    Message message;
    UINT style;
  };
  const Case cases[] = {
      {{"Error", "x", MessageButtons::Ok, MessageIcon::Information, false, true},
       MB_OK | MB_ICONINFORMATION | MB_TOPMOST},
      {{"処理終了", "x", MessageButtons::YesNo, MessageIcon::Question, true, true},
       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST},
      {{"中断確認", "x", MessageButtons::YesNo, MessageIcon::Question, false, true},
       MB_YESNO | MB_ICONQUESTION | MB_TOPMOST},
      {{"再開確認", "x", MessageButtons::YesNoCancel, MessageIcon::Question, false, true},
       MB_YESNOCANCEL | MB_ICONQUESTION | MB_TOPMOST},
      {{"title", "x", MessageButtons::Ok, MessageIcon::None, false, false}, MB_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.caption);
    EXPECT_EQ(MessageBoxStyle(c.message) & ~MB_SETFOREGROUND, c.style);
  }
  window::SaveFileRequest save{"t", window::OutputFileTypes(), "", 0, ""};
  const wchar_t kFilter[] = L"CSVファイル (*.csv)\0*.csv\0Excelブック (*.xlsx)\0*.xlsx\0\0";
  EXPECT_EQ(FileDialogFilter(save.types), std::wstring(kFilter, std::size(kFilter) - 1));
}

// Finds this process's dialog with caption `caption` and hands it to `act`.
std::thread AnswerDialog(const std::wstring& caption, std::function<void(HWND)> act) {
  return std::thread([caption, act] {
    for (int i = 0; i < 12000; ++i) {  // up to two minutes on a busy machine
      // Shown: its controls are made and filled (a dialog has its caption before that).
      HWND dlg = FindWindowW(L"#32770", caption.c_str());
      if (dlg && IsWindowVisible(dlg)) {
        act(dlg);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
}

// True when a question box (one with はい) of this process is open: the save dialog's own
// overwrite prompt, which is then answered はい so the dialog can end.
bool AnswerAnOverwritePrompt() {
  struct Found {
    bool prompt = false;
  } found;
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        HWND yes = GetDlgItem(hwnd, IDYES);
        if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && yes && IsWindowVisible(yes)) {
          reinterpret_cast<Found*>(lp)->prompt = true;
          PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                       reinterpret_cast<LPARAM>(yes));
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.prompt;
}

// The system's save dialog as the window opens it: in the folder asked for, with the type asked
// for chosen, the proposed name and no read-only box; a name typed without an extension gets the
// chosen type's, an existing file is taken without a question of the dialog's own, and the type
// chosen comes back.
TEST(Win32Dialogs, TheSaveDialogOpensAsAskedAndAsksNothingItself) {
  const fs::path folder = fs::path(testing::TempDir()) / "save_dialog";
  fs::create_directories(folder);
  std::ofstream(folder / "old.csv") << "x\r\n";
  const struct {
    const char* name;
    int type;
    std::string proposed;
    std::wstring typed;
    fs::path chosen;
  } cases[] = {
      {"the workbook, a name without extension", 1, "Miravel事業所一覧.xlsx", L"list",
       folder / "list.xlsx"},
      {"an existing CSV file", 0, "Miravel事業所一覧.csv", L"old.csv", folder / "old.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const window::SaveFileRequest request{"取得情報の保存先を指定してください",
                                          window::OutputFileTypes(), c.proposed, c.type,
                                          PathToUtf8(folder)};
    std::wstring openedIn, shownName;
    LRESULT typeShown = -1;
    bool readOnlyBox = true, prompted = false;
    std::thread user = AnswerDialog(L"取得情報の保存先を指定してください", [&](HWND dlg) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its folder is listed
      wchar_t text[MAX_PATH] = {};
      SendMessageW(dlg, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(text));
      openedIn = text;
      typeShown = SendMessageW(GetDlgItem(dlg, cmb1), CB_GETCURSEL, 0, 0);
      HWND readOnly = GetDlgItem(dlg, chx1);
      readOnlyBox = readOnly && IsWindowVisible(readOnly);
      HWND name = GetDlgItem(dlg, cmb13) ? GetDlgItem(dlg, cmb13) : GetDlgItem(dlg, edt1);
      GetWindowTextW(name, text, MAX_PATH);
      shownName = text;
      SetWindowTextW(name, c.typed.c_str());
      PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
      for (int i = 0; i < 100 && IsWindow(dlg); ++i) {
        prompted = AnswerAnOverwritePrompt() || prompted;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    const std::optional<window::SaveFileChoice> got =
        SystemDialogs().AskSaveFileName(nullptr, request);
    user.join();
    EXPECT_TRUE(fs::equivalent(openedIn, folder)) << PathToUtf8(openedIn);
    EXPECT_EQ(typeShown, c.type);
    EXPECT_FALSE(readOnlyBox);
    EXPECT_EQ(shownName, WideFromUtf8(c.proposed));
    EXPECT_FALSE(prompted) << "the dialog asked about the existing file itself";
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(PathFromUtf8(got->path), c.chosen);
    EXPECT_EQ(got->type, c.type);
  }
}

// Each kind of message the window asks for, shown by the system and answered with each of its
// buttons (and closed, where the system lets a box be closed): the buttons it has, the one with
// the focus, and the answer the logic gets.
// The system's open dialog with its title, opened on the proposed file: OK gives that file,
// キャンセル nothing.
TEST(Win32Dialogs, TheOpenDialogGivesTheChosenFile) {
  const fs::path file = fs::path(testing::TempDir()) / "open_dialog.csv";
  std::ofstream(file) << "x\r\n";
  const window::OpenFileRequest request{"比較する今回のファイルを選択してください",
                                        {{"CSVファイル (*.csv)", "*.csv", ".csv"}},
                                        file.string(),
                                        file.parent_path().string()};
  for (const int press : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(press);
    std::atomic<bool> seen{false};
    std::thread user([&] {
      const std::wstring title = WideFromUtf8(request.title);
      for (int i = 0; i < 3000 && !seen; ++i) {
        if (HWND dlg = FindWindowW(L"#32770", title.c_str())) {
          seen = true;
          PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(dlg, press)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    const std::optional<std::string> chosen = SystemDialogs().AskOpenFileName(nullptr, request);
    user.join();
    EXPECT_TRUE(seen);
    if (press == IDOK) {
      ASSERT_TRUE(chosen.has_value());
      EXPECT_TRUE(fs::equivalent(fs::path(*chosen), file));
    } else {
      EXPECT_FALSE(chosen.has_value());
    }
  }
}

TEST(Win32Dialogs, EachKindOfMessageShowsItsButtonsAndGivesTheirAnswers) {
  const Message resume{"再開確認",
                       "前回中断した取得の続きから再開しますか？\n\nはい：続きから再開します",
                       MessageButtons::YesNoCancel,
                       MessageIcon::Question,
                       false,
                       true};
  const Message replace{"名前を付けて保存の確認",
                        "a.csv は既に存在します。\n置き換えますか？",
                        MessageButtons::YesNo,
                        MessageIcon::Question,
                        true,
                        true};
  const Message stop{"中断確認",
                     "取得処理を中断します。\nよろしいですか？",
                     MessageButtons::YesNo,
                     MessageIcon::Question,
                     false,
                     true};
  const Message notice{"Error",
                       "取得するエリアは１つ以上を選択してください。",
                       MessageButtons::Ok,
                       MessageIcon::Information,
                       false,
                       true};
  const Message plain{"Miravel事業所取得ソフト",
                      "更新しました。",
                      MessageButtons::Ok,
                      MessageIcon::None,
                      false,
                      false};
  const Message compared{
      "前回と比較",
      "新規: 1件\n掲載終了: 0件\n変更: 0件\n変更なし: 3件\n\n比較結果を保存しました。"
      "\nC:\\r.xlsx\n\nファイルを開きますか？",
      MessageButtons::YesNo,
      MessageIcon::Question,
      true,
      true};
  const std::vector<int> yesNoCancel{IDYES, IDNO, IDCANCEL}, yesNo{IDYES, IDNO}, ok{IDOK};
  const struct {
    const char* name;
    const Message& message;
    std::vector<int> buttons;
    int focused;
    int press;  // BoxAnswerer::kClose: the box is closed
    MessageAnswer answer;
  } cases[] = {
      {"resume: はい", resume, yesNoCancel, IDYES, IDYES, MessageAnswer::Yes},
      {"resume: いいえ", resume, yesNoCancel, IDYES, IDNO, MessageAnswer::No},
      {"resume: キャンセル", resume, yesNoCancel, IDYES, IDCANCEL, MessageAnswer::Cancel},
      {"resume: closed", resume, yesNoCancel, IDYES, BoxAnswerer::kClose, MessageAnswer::Cancel},
      {"replace: はい", replace, yesNo, IDNO, IDYES, MessageAnswer::Yes},
      {"replace: いいえ", replace, yesNo, IDNO, IDNO, MessageAnswer::No},
      {"compared: はい", compared, yesNo, IDNO, IDYES, MessageAnswer::Yes},
      {"compared: いいえ", compared, yesNo, IDNO, IDNO, MessageAnswer::No},
      {"stop: はい", stop, yesNo, IDYES, IDYES, MessageAnswer::Yes},
      {"stop: いいえ", stop, yesNo, IDYES, IDNO, MessageAnswer::No},
      {"notice: OK", notice, ok, IDOK, IDOK, MessageAnswer::Ok},
      {"notice: closed", notice, ok, IDOK, BoxAnswerer::kClose, MessageAnswer::Ok},
      {"plain: OK", plain, ok, IDOK, IDOK, MessageAnswer::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring caption = WideFromUtf8(c.message.caption);
    BoxAnswerer user({{caption, c.press}});
    const MessageAnswer got = SystemDialogs().ShowMessage(nullptr, c.message);
    user.Stop();
    EXPECT_EQ(got, c.answer);
    ASSERT_EQ(user.Seen().size(), 1u);
    const SeenBox& box = user.Seen()[0];
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.text, WideFromUtf8(c.message.text));
    EXPECT_EQ(box.buttons, c.buttons);
    EXPECT_EQ(box.focused, c.focused);
  }
}

// The dialog as the user meets it: the stored values, the example of an origin, the CA file
// picked through the browse button's open dialog, OK and キャンセル.
TEST(Win32Dialogs, TheOriginDialogHasItsFieldsAndReturnsWhatWasEntered) {
  const fs::path picked = fs::path(testing::TempDir()) / "proxy-ca.pem";
  {
    std::FILE* f = _wfopen(picked.wstring().c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  std::wstring example, browseText, pickedShown;
  std::thread pick = AnswerDialog(L"CAファイルの選択", [&](HWND open) {
    // The file name's field: a combo box in the Explorer-style dialog, an edit in the old one.
    for (int id : {0x47c /* cmb13 */, 0x480 /* edt1 */}) {
      if (HWND field = GetDlgItem(open, id))
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(picked.wstring().c_str()));
    }
    PostMessageW(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  std::thread answer = AnswerDialog(L"接続先の設定", [&](HWND dlg) {
    wchar_t text[128] = {};
    GetDlgItemTextW(dlg, IDC_SITE2_ORIGIN, text, 128);
    EXPECT_EQ(std::wstring(text), L"http://127.0.0.1:8082");
    EXPECT_NE(GetDlgItem(dlg, IDOK), nullptr);
    EXPECT_NE(GetDlgItem(dlg, IDCANCEL), nullptr);
    example = Text(GetDlgItem(dlg, IDC_ORIGIN_EXAMPLE));
    HWND browse = GetDlgItem(dlg, IDC_CA_BROWSE);
    EXPECT_EQ(ClassName(browse), L"Button");
    browseText = Text(browse);
    SendMessageW(GetDlgItem(dlg, IDC_SITE1_ORIGIN), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"https://site1.example"));
    // The browse button's open dialog runs inside this click; the field holds its answer after.
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_CA_BROWSE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(browse));
    pickedShown = Text(GetDlgItem(dlg, IDC_CA_FILE));
    PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  const std::optional<window::OriginSettings> got =
      RunOriginDialog(nullptr, window::OriginSettings{"", "http://127.0.0.1:8082", "C:\\ca.pem"});
  answer.join();
  pick.join();
  EXPECT_EQ(example, L"例: https://example.jp");
  EXPECT_EQ(browseText, L"参照...");
  EXPECT_EQ(pickedShown, picked.wstring());
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->site1, "https://site1.example");
  EXPECT_EQ(got->site2, "http://127.0.0.1:8082");
  EXPECT_EQ(got->caFile, Utf8FromWide(picked.wstring()));
  fs::remove(picked);

  std::thread cancel = AnswerDialog(L"接続先の設定", [](HWND dlg) {
    PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_FALSE(RunOriginDialog(nullptr, window::OriginSettings{}).has_value());
  cancel.join();
}

// A second start finds the running window and brings it back from the taskbar.
TEST_F(Win32Window, ASecondStartBringsTheRunningWindowToTheFront) {
  ShowWindow(frm_->Handle(), SW_MINIMIZE);
  Pump();
  ASSERT_TRUE(IsIconic(frm_->Handle()));
  EXPECT_TRUE(BringRunningWindowToFront());
  Pump();
  EXPECT_FALSE(IsIconic(frm_->Handle()));
  EXPECT_TRUE(IsWindowVisible(frm_->Handle()));
}

TEST(Win32RunningWindow, NoRunningWindowIsNoneToBringToTheFront) {
  EXPECT_FALSE(BringRunningWindowToFront());
}

// Runs `work` on a thread of its own while the window's thread handles its messages.
void OnWorkerWhilePumping(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  while (!done) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
}

TEST_F(Win32Window, AWorkersCallRunsOnTheWindowsThreadWhileTheWorkerWaits) {
  std::unique_ptr<window::WindowJobHost> host = frm_->CreateJobHost(frm_->Logic(), 7);
  const DWORD windowThread = GetCurrentThreadId();
  DWORD ranOn = 0;
  OnWorkerWhilePumping([&] { host->Synchronize([&] { ranOn = GetCurrentThreadId(); }); });
  EXPECT_EQ(ranOn, windowThread);

  // An error of the call reaches the worker.
  bool thrown = false;
  OnWorkerWhilePumping([&] {
    try {
      host->Synchronize([] { throw std::runtime_error("db"); });
    } catch (const std::runtime_error&) {
      thrown = true;
    }
  });
  EXPECT_TRUE(thrown);

  // A call dropped unrun, as when the window goes away, releases its worker with
  // WindowClosedError.
  std::atomic<bool> dropped{false};
  std::thread waiting([&] {
    try {
      host->Synchronize([] {});
    } catch (const window::WindowClosedError&) {
      dropped = true;
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // posted, not handled yet
  host->DropPendingCalls();
  waiting.join();
  EXPECT_TRUE(dropped);
  Pump();  // the message arrives and finds nothing waiting
}

}  // namespace
}  // namespace mv::win32
