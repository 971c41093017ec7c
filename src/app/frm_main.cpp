// The main window's controls, its start-up, the settings file and the close request.
#include "app/frm_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <algorithm>
#include <exception>

#include "app/click_label.h"
#include "app/japanese_ui.h"
#include "app/job_workers.h"
#include "app/prefecture_names.h"
#include "app/qt_job_host.h"
#include "areadb/area_db.h"
#include "settings/ini_file.h"
#include "desktop/taskbar_progress.h"
#include "desktop/vista_alt_fix.h"

namespace mv::app {

namespace {

// The status label's right edge: the text grows to the left from here.
constexpr int kStatusRight = 386;
// Only the left edge and width of the status label change; SetStatusText keeps this top and
// height.
constexpr int kStatusTop = 277;
constexpr int kStatusHeight = 12;

// Rows of the area list are 16 pixels high whatever the font's own line height.
class FixedRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Keeps the width the base delegate computes and replaces only the height.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 16);
  }
};

}  // namespace

// JobWorkers is created before the controls. Its workerEnded signal is queued, so
// UpdateStartEnabled runs later from this window's event loop. FormCreate runs last, once every
// control exists.
TFrmMain::TFrmMain(RuntimePaths paths, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), paths_(std::move(paths)), dialogs_(dialogs) {
  workers_ = new JobWorkers(*this, this);
  connect(workers_, &JobWorkers::workerEnded, this, &TFrmMain::UpdateStartEnabled,
          Qt::QueuedConnection);
  BuildControls();
  FSaveFile.clear();
  FThread = nullptr;
  FormCreate();
}

// The workers are stopped while the window's members still exist. The override cursor is restored
// only when gSaveCursor is set.
TFrmMain::~TFrmMain() {
  StopWorkers();
  if (gSaveCursor)
    QApplication::restoreOverrideCursor();
}

// The window has a fixed size of 393 by 308 at the screen's top-left corner, and every control has
// an absolute pixel position.
void TFrmMain::BuildControls() {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(AppTitle());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFont(FormFont());
  setFixedSize(393, 308);
  move(0, 0);

  const auto named = [](QWidget* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
  };

  grpSelArea = new QGroupBox(QStringLiteral(" サイトの選択 "), this);
  named(grpSelArea, "grpSelArea", 8, 10, 150, 120);
  rdSelCtgr1 = new QRadioButton(QStringLiteral("Miravel "), grpSelArea);
  named(rdSelCtgr1, "rdSelCtgr1", 12, 24, 125, 17);
  rdSelCtgr1->setChecked(true);
  lblSelCtgr1 = new ClickLabel(QStringLiteral("（見本宅建会）"), grpSelArea);
  named(lblSelCtgr1, "lblSelCtgr1", 28, 44, 84, 12);
  rdSelCtgr2 = new QRadioButton(QStringLiteral("Tesska "), grpSelArea);
  named(rdSelCtgr2, "rdSelCtgr2", 12, 70, 130, 17);
  lblSelCtgr2 = new ClickLabel(QStringLiteral("（全日本見本協会）"), grpSelArea);
  named(lblSelCtgr2, "lblSelCtgr2", 28, 90, 108, 12);

  grpSelSubArea = new QGroupBox(QStringLiteral(" エリアの選択 "), this);
  named(grpSelSubArea, "grpSelSubArea", 165, 10, 220, 264);
  chkArea = new QCheckBox(QStringLiteral(" 全指定"), grpSelSubArea);
  named(chkArea, "chkArea", 13, 21, 68, 17);
  cmbArea = new QComboBox(grpSelSubArea);
  named(cmbArea, "cmbArea", 100, 18, 110, 20);
  cmbArea->setEditable(false);
  cmbArea->setMaxVisibleItems(20);
  cmbArea->addItem(AllPrefecturesEntry());
  cmbArea->addItems(PrefectureNames());
  cmbArea->setCurrentIndex(0);
  // The area list uses its own font with uniform 16-pixel rows, allows one current row at a time,
  // and ignores input-method text.
  clstArea = new QListWidget(grpSelSubArea);
  named(clstArea, "clstArea", 10, 42, 200, 212);
  clstArea->setFont(ListFont());
  clstArea->setUniformItemSizes(true);
  clstArea->setItemDelegate(new FixedRowDelegate(clstArea));
  clstArea->setSelectionMode(QAbstractItemView::SingleSelection);
  clstArea->setAttribute(Qt::WA_InputMethodEnabled, false);
  {
    // The list starts with the prefecture names, not read from the database; LoadSettings may
    // later replace them through LoadAreaList.
    std::vector<SjisText> rows;
    for (const QString& name : PrefectureNames())
      rows.push_back(Utf8ToSjis(name.toStdString()));
    AddAreaRows(rows);
  }

  btnSites = new QPushButton(QStringLiteral("接続先の設定 (&S)"), this);
  named(btnSites, "btnSites", 8, 138, 150, 26);
  btnAction = new QPushButton(QStringLiteral("取得開始 (&R)"), this);
  named(btnAction, "btnAction", 8, 170, 150, 30);
  btnClear = new QPushButton(QStringLiteral("クリア (&N)"), this);
  named(btnClear, "btnClear", 8, 202, 150, 30);
  btnCancel = new QPushButton(QStringLiteral("キャンセル (&C)"), this);
  named(btnCancel, "btnCancel", 8, 234, 150, 30);
  btnCancel->setEnabled(false);

  // The status label starts 16 pixels wide at x 370, so its right edge is already at kStatusRight.
  lblStatus = new QLabel(QStringLiteral("　　"), this);
  named(lblStatus, "lblStatus", 370, kStatusTop, 16, kStatusHeight);
  lblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  prgBar = new QProgressBar(this);
  named(prgBar, "prgBar", 0, 290, 393, 18);
  prgBar->setRange(0, 100);
  prgBar->setValue(0);
  prgBar->setTextVisible(false);

  // The two maintenance buttons are hidden, disabled and skipped by focus. They sit partly above
  // the window's top edge at y -5.
  btnUpdateArea = new QPushButton(QStringLiteral("mira"), this);
  named(btnUpdateArea, "btnUpdateArea", 88, -5, 35, 17);
  btnUpdateArea2 = new QPushButton(QStringLiteral("tes"), this);
  named(btnUpdateArea2, "btnUpdateArea2", 124, -5, 35, 17);
  for (QPushButton* b : {btnUpdateArea, btnUpdateArea2}) {
    b->setVisible(false);
    b->setEnabled(false);
    b->setFocusPolicy(Qt::NoFocus);
  }

  saveDlg.title = QStringLiteral("取得情報の保存先を指定してください");
  saveDlg.filter = QStringLiteral("CSVファイル (*.csv)");

  // Tab order: the site box, the area box, then the buttons from the top.
  grpSelArea->setFocusPolicy(Qt::NoFocus);
  grpSelSubArea->setFocusPolicy(Qt::NoFocus);
  QWidget::setTabOrder(rdSelCtgr1, rdSelCtgr2);
  QWidget::setTabOrder(rdSelCtgr2, chkArea);
  QWidget::setTabOrder(chkArea, cmbArea);
  QWidget::setTabOrder(cmbArea, clstArea);
  QWidget::setTabOrder(clstArea, btnSites);
  QWidget::setTabOrder(btnSites, btnAction);
  QWidget::setTabOrder(btnAction, btnClear);
  QWidget::setTabOrder(btnClear, btnCancel);

  // Every handler runs inside Guarded, so a std::exception thrown by a handler becomes a message
  // box instead of escaping the slot.
  const auto on = [this](auto* sender, auto signal, void (TFrmMain::*handler)()) {
    connect(sender, signal, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  on(lblSelCtgr1, &ClickLabel::clicked, &TFrmMain::lblSelCtgr1Click);
  on(lblSelCtgr2, &ClickLabel::clicked, &TFrmMain::lblSelCtgr2Click);
  on(cmbArea, &QComboBox::activated, &TFrmMain::cmbAreaClick);
  on(btnSites, &QPushButton::clicked, &TFrmMain::btnSitesClick);
  on(btnAction, &QPushButton::clicked, &TFrmMain::btnActionClick);
  on(btnClear, &QPushButton::clicked, &TFrmMain::btnClearClick);
  on(btnCancel, &QPushButton::clicked, &TFrmMain::btnCancelClick);
  on(btnUpdateArea, &QPushButton::clicked, &TFrmMain::btnUpdateAreaClick);
  on(btnUpdateArea2, &QPushButton::clicked, &TFrmMain::btnUpdateArea2Click);
  // While settingRows_ is set, changes made by code are ignored, so only ticks made by the user
  // update the select-all box.
  connect(clstArea, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    if (!settingRows_)
      Guarded([this] { clstAreaClickCheck(); });
  });
  // chkArea's toggled signal gets a connection of its own, kept in chkAreaHandler_, so
  // clstAreaClickCheck can detach it and attach it again.
  AttachChkAreaHandler();
}

void TFrmMain::AttachChkAreaHandler() {
  chkAreaHandler_ =
      connect(chkArea, &QCheckBox::toggled, this, [this] { Guarded([this] { chkAreaClick(); }); });
}

void TFrmMain::DetachChkAreaHandler() {
  disconnect(chkAreaHandler_);
}

// Only std::exception is caught and shown; any other exception still leaves the handler.
void TFrmMain::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    dialogs_.Information(this, AppTitle(), QString::fromUtf8(e.what()));
  }
}

void TFrmMain::FormCreate() {
  altFix_ = new desktop::TVistaAltFix(this);
  FTaskbarReady = false;
  gDbReady = false;
  FTaskbarReady = desktop::InitializeTaskbarAPI();
  // The database is opened with the first query; an installed program copies its shipped
  // database into the user's data folder first.
  std::string dbError;
  gDbReady = PrepareAreaDb(paths_, dbError);
}

// showEvent runs each time the window is shown; shownOnce_ makes the start-up in FormShow run only
// the first time.
void TFrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shownOnce_) {
    shownOnce_ = true;
    FormShow();
  }
}

void TFrmMain::FormShow() {
  // The rest of the start-up runs once the window is on the screen.
  QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(kDeferredStartEvent)));
}

// startupFinished is emitted even when WMDeferredStart threw a std::exception, because Guarded
// catches it and shows the message first.
void TFrmMain::customEvent(QEvent* event) {
  if (event->type() == static_cast<QEvent::Type>(kDeferredStartEvent)) {
    Guarded([this] { WMDeferredStart(); });
    emit startupFinished();
    return;
  }
  QWidget::customEvent(event);
}

// Without a database, an error is shown and TerminateApplication sets closeAllowed_. closeEvent
// then accepts at once, and settings are not saved.
void TFrmMain::WMDeferredStart() {
  if (gDbReady) {
    LoadSettings();
    return;
  }
  dialogs_.Information(
      this, QStringLiteral("設定エラー"),
      QStringLiteral("DBファイルの設定が正しくありません。\n管理者に確認してください。"));
  TerminateApplication();
}

std::string TFrmMain::IniPath() const {
  return paths_.settingsFile;
}

// Without a settings file, only the first row becomes current.
void TFrmMain::LoadSettings() {
  const std::string path = IniPath();
  if (!QFileInfo::exists(QString::fromStdString(path))) {
    if (clstArea->count() > 0)
      clstArea->setCurrentRow(0);
    return;
  }
  // Values outside their range are ignored: the control keeps its state.
  const int selMode = ReadIniInt(path, "Config", "SelMode", 0);
  // Only the value 1 selects the second site; any other value leaves the first site checked.
  if (selMode == 1)
    rdSelCtgr2->setChecked(true);
  // An Area that is not one of the list's items is ignored, and with it SelArea, which described
  // the ticks of that area's list, not of the list shown now.
  const int area = ReadIniInt(path, "Config", "Area", -1);
  const bool areaRejected =
      !ReadIniString(path, "Config", "Area").empty() && (area < 0 || area >= cmbArea->count());
  // With Area 3 the combo moves to index 3 and the list is reloaded. With Area 0 the rows already
  // built are kept. An Area that is present but outside the combo, such as -3, sets areaRejected.
  if (area > 0 && area < cmbArea->count()) {
    cmbArea->setCurrentIndex(area);
    LoadAreaList();
  }
  const std::string selArea =
      areaRejected ? std::string() : ReadIniString(path, "Config", "SelArea");
  // SelArea holds one character per row, and '1' ticks that row. For example, "0110" ticks rows 1
  // and 2. Rows past the string's end stay unticked, and extra characters are ignored.
  int checked = 0;
  if (!selArea.empty()) {
    settingRows_ = true;
    for (int i = 0; i < clstArea->count() && static_cast<std::size_t>(i) < selArea.size(); ++i) {
      if (selArea[static_cast<std::size_t>(i)] == '1') {
        clstArea->item(i)->setCheckState(Qt::Checked);
        ++checked;
      }
    }
    settingRows_ = false;
  }
  // Ticking the box fires its toggled handler, which runs chkAreaClick and ticks every row again.
  if (clstArea->count() > 0 && checked == clstArea->count())
    chkArea->setChecked(true);
  // The current row becomes the first ticked row, or row 0 when none is ticked.
  int first = 0;
  for (int i = 0; i < clstArea->count(); ++i) {
    if (clstArea->item(i)->checkState() == Qt::Checked) {
      first = i;
      break;
    }
  }
  if (clstArea->count() > 0)
    clstArea->setCurrentRow(first);
}

// Nothing is written when the settings folder cannot be prepared. The three keys use the format
// LoadSettings reads.
void TFrmMain::SaveSettings() {
  const std::string path = IniPath();
  if (!PrepareSettingsFolder(paths_))
    return;
  std::string selArea;
  for (int i = 0; i < clstArea->count(); ++i)
    selArea += clstArea->item(i)->checkState() == Qt::Checked ? '1' : '0';
  // A combo with no current item is saved as index 0.
  WriteIniString(path, "Config", "Area", std::to_string(std::max(cmbArea->currentIndex(), 0)));
  WriteIniString(path, "Config", "SelArea", selArea);
  WriteIniString(path, "Config", "SelMode", rdSelCtgr2->isChecked() ? "1" : "0");
}

// When idle, the settings are saved and the close goes ahead. During a job the user is asked; a
// close accepted while the job is under way leaves closeAllowed_ to decide, and this path saves no
// settings.
bool TFrmMain::FormCloseQuery() {
  if (phase_ == JobPhase::Idle) {
    SaveSettings();
    return true;
  }
  // A job that ends while the question is open closes it as いいえ (JobFinished).
  if (dialogs_.Question(this, QStringLiteral("終了確認"),
                        QStringLiteral("取得処理の実行中ですが終了しますか？")) &&
      JobUnderWay()) {
    // A first accepted request sets kEndCloseRequested, and a second request while it is set moves
    // to kEndCloseSent. Cancel is then pressed as if clicked.
    gEndCode = gEndCode == kEndCloseRequested ? kEndCloseSent : kEndCloseRequested;
    btnCancelClick();
  }
  // The program ends once the job has ended; when that already happened just now, the close
  // goes ahead.
  return closeAllowed_;
}

// During a city rebuild, the close becomes a stop request. UpdateCityTable sees closeAfterRebuild_
// when the run returns and calls close() again.
void TFrmMain::closeEvent(QCloseEvent* event) {
  if (rebuilding_) {
    rebuildStop_.Set();
    closeAfterRebuild_ = true;
    event->ignore();
    return;
  }
  if (closeAllowed_) {
    event->accept();
    return;
  }
  bool canClose = false;
  // If FormCloseQuery throws, canClose stays false and the window stays open.
  Guarded([&] { canClose = FormCloseQuery(); });
  if (canClose)
    event->accept();
  else
    event->ignore();
}

void TFrmMain::TerminateApplication() {
  closeAllowed_ = true;
  close();
}

// The label grows leftwards from kStatusRight and is clamped at x 0. For example, 100 pixels of
// text give left 286 and width 100, while 500 pixels give left 0 and width 386.
void TFrmMain::SetStatusText(const QString& text) {
  lblStatus->setText(text);
  const int width = lblStatus->fontMetrics().horizontalAdvance(text);
  const int left = std::max(0, kStatusRight - width);
  lblStatus->setGeometry(left, kStatusTop, kStatusRight - left, kStatusHeight);
}

// The AreaDb is created on first use and kept in Adocn, so every later caller gets the same
// instance.
AreaDb& TFrmMain::Database() {
  if (!Adocn)
    Adocn = std::make_unique<AreaDb>(paths_.areaDb);
  return *Adocn;
}

}  // namespace mv::app
