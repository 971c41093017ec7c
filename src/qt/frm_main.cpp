/*
 * Builds the main window's widgets from window::FormLayout(), forwards their signals to the
 * window::MainWindow logic, and implements the WindowView calls through which that logic draws the
 * form and asks its questions. The constructor's order matters: widgets first, then the logic with
 * this object as its view, then the save dialog's defaults taken from the logic, and only then the
 * signal connections, whose lambdas need the logic to exist. The setters that change a check, a
 * list or a selection block the widget's signals, so the logic's own drawing never comes back to
 * it as a user action. Dialogs go through the injected Dialogs object, with strings converted
 * between UTF-8 std::string and QString.
 */
#include "qt/frm_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <algorithm>

#include "qt/click_label.h"
#include "qt/japanese_ui.h"
#include "qt/qt_job_host.h"
#include "qt/taskbar_progress.h"
#include "window/window_layout.h"

namespace mv::qt {

using window::Control;
using window::ControlKind;
using window::ControlLayout;

namespace {

// Rows of the area list are 16 pixels high whatever the font's own line height.
class FixedRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Keeps the width the base delegate computes and replaces only the height with 16.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 16);
  }
};

// Every string coming from the logic passes through here and is read as UTF-8.
QString Q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

}  // namespace

FrmMain::FrmMain(RuntimePaths paths, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
  BuildControls();
  // The widgets already exist when the logic receives `*this` as its view, so any view call it
  // makes from its constructor finds them.
  logic_ = std::make_unique<window::MainWindow>(std::move(paths), *this);
  const window::SaveFileRequest save = logic_->SaveDialog();
  saveDlg.title = Q(save.title);
  QStringList types;
  for (const window::FileType& t : save.types)
    types << Q(t.description);
  // Qt's file dialogs separate filter entries with ";;"; two descriptions A and B become "A;;B".
  // The suffixes stay empty here because AskSaveFileName rebuilds them on each request.
  saveDlg.filter = types.join(QStringLiteral(";;"));
  // Connected last, because every lambda captures the raw logic pointer that was created just
  // above.
  ConnectControls();
}

FrmMain::~FrmMain() {
  // The logic stops and waits for its workers while the view is still there to tell a file
  // that could not be written; the controls no longer reach it.
  for (const auto& [id, w] : widgets_)
    w->disconnect(this);
  // Reset in the body, so the logic ends while dialogs_ and the child widgets are still alive; the
  // QWidget base destructor deletes the children only after this.
  logic_.reset();
}

void FrmMain::BuildControls() {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(AppTitle());
  // No maximize button and a fixed-size hint, matching the fixed client size set next.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFont(FormFont());
  setFixedSize(window::kClientWidth, window::kClientHeight);
  move(0, 0);

  for (const ControlLayout& c : window::FormLayout()) {
    // A control inside a group takes the group widget as parent, so its x and y are relative to
    // the group; widgets_.at() throws std::out_of_range unless the group comes earlier in the
    // table.
    QWidget* parent = c.inGroup ? widgets_.at(c.group) : this;
    const QString caption = Q(c.caption);
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlKind::GroupBox:
        w = new QGroupBox(caption, parent);
        // Group boxes never take focus, which also keeps them out of the tab chain built below.
        w->setFocusPolicy(Qt::NoFocus);
        break;
      case ControlKind::RadioButton:
        w = new QRadioButton(caption, parent);
        break;
      case ControlKind::Label:
        w = new ClickLabel(caption, parent);
        break;
      case ControlKind::CheckBox:
        w = new QCheckBox(caption, parent);
        break;
      case ControlKind::DropDownList: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        // The drop-down shows up to 20 entries before it scrolls.
        combo->setMaxVisibleItems(20);
        w = combo;
        break;
      }
      case ControlKind::CheckList: {
        auto* list = new QListWidget(parent);
        list->setFont(ListFont());
        // Uniform item sizes together with FixedRowDelegate give every row the same 16-pixel
        // height.
        list->setUniformItemSizes(true);
        list->setItemDelegate(new FixedRowDelegate(list));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setAttribute(Qt::WA_InputMethodEnabled, false);
        w = list;
        break;
      }
      case ControlKind::Button:
        w = new QPushButton(caption, parent);
        break;
      case ControlKind::StatusLabel: {
        auto* label = new QLabel(caption, parent);
        // Right-aligned text; SetStatusText also moves the label so its right edge stays fixed.
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w = label;
        break;
      }
      case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        // Starts empty on a 0–100 scale; SetProgress replaces the range whenever the logic reports
        // progress.
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        w = bar;
        break;
      }
    }
    w->setObjectName(QString::fromLatin1(c.name));
    w->setGeometry(c.x, c.y, c.width, c.height);
    w->setEnabled(c.enabled);
    // Widgets are only hidden here; visible ones appear together with the window.
    if (!c.visible)
      w->setVisible(false);
    // A false tabStop removes focus only from buttons; other kinds keep their focus policy but are
    // still skipped by the tab-order loop.
    if (!c.tabStop && c.kind == ControlKind::Button)
      w->setFocusPolicy(Qt::NoFocus);
    // Keyed by the control's id; a second entry with the same id would replace the first.
    widgets_[c.id] = w;
  }
  // static_cast is unchecked: each id must have the kind in the layout table that matches the
  // pointer type it is cast to.
  grpSelArea = static_cast<QGroupBox*>(widgets_.at(Control::grpSelArea));
  rdSelCtgr1 = static_cast<QRadioButton*>(widgets_.at(Control::rdSelCtgr1));
  lblSelCtgr1 = static_cast<ClickLabel*>(widgets_.at(Control::lblSelCtgr1));
  rdSelCtgr2 = static_cast<QRadioButton*>(widgets_.at(Control::rdSelCtgr2));
  lblSelCtgr2 = static_cast<ClickLabel*>(widgets_.at(Control::lblSelCtgr2));
  grpSelSubArea = static_cast<QGroupBox*>(widgets_.at(Control::grpSelSubArea));
  chkArea = static_cast<QCheckBox*>(widgets_.at(Control::chkArea));
  cmbArea = static_cast<QComboBox*>(widgets_.at(Control::cmbArea));
  clstArea = static_cast<QListWidget*>(widgets_.at(Control::clstArea));
  btnSites = static_cast<QPushButton*>(widgets_.at(Control::btnSites));
  btnAction = static_cast<QPushButton*>(widgets_.at(Control::btnAction));
  btnClear = static_cast<QPushButton*>(widgets_.at(Control::btnClear));
  btnCancel = static_cast<QPushButton*>(widgets_.at(Control::btnCancel));
  lblStatus = static_cast<QLabel*>(widgets_.at(Control::lblStatus));
  prgBar = static_cast<QProgressBar*>(widgets_.at(Control::prgBar));
  btnUpdateArea = static_cast<QPushButton*>(widgets_.at(Control::btnUpdateArea));
  btnUpdateArea2 = static_cast<QPushButton*>(widgets_.at(Control::btnUpdateArea2));
  chkAllPages = static_cast<QCheckBox*>(widgets_.at(Control::chkAllPages));
  btnCompare = static_cast<QPushButton*>(widgets_.at(Control::btnCompare));

  // Tab order: the table's order, group boxes left out.
  QWidget* previous = nullptr;
  for (const ControlLayout& c : window::FormLayout()) {
    QWidget* w = widgets_.at(c.id);
    // Skips entries without a tab stop and any widget that cannot take focus, such as group boxes
    // and buttons set to NoFocus. For A, a group box, B in table order, the chain becomes A then
    // B.
    if (!c.tabStop || w->focusPolicy() == Qt::NoFocus)
      continue;
    if (previous)
      QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

void FrmMain::ConnectControls() {
  // The raw pointer stays valid because the destructor disconnects every widget before it resets
  // logic_.
  window::MainWindow* logic = logic_.get();
  connect(lblSelCtgr1, &ClickLabel::clicked, this, [logic] { logic->ClickSite1Label(); });
  connect(lblSelCtgr2, &ClickLabel::clicked, this, [logic] { logic->ClickSite2Label(); });
  // toggled fires both for the button turning off and the one turning on; only the latter is
  // forwarded, so one switch of site gives one ChooseSite call.
  connect(rdSelCtgr1, &QRadioButton::toggled, this, [logic](bool on) {
    if (on)
      logic->ChooseSite(1);
  });
  connect(rdSelCtgr2, &QRadioButton::toggled, this, [logic](bool on) {
    if (on)
      logic->ChooseSite(2);
  });
  // activated fires only on the user's choice, not on SetCurrentIndex, so the logic sees only real
  // picks.
  connect(cmbArea, &QComboBox::activated, this, [logic](int index) { logic->PickArea(index); });
  connect(chkArea, &QCheckBox::toggled, this, [logic](bool on) { logic->TickAllRows(on); });
  connect(chkAllPages, &QCheckBox::toggled, this, [logic](bool on) { logic->TickAllPages(on); });
  // itemChanged fires for any change to an item, text included; the row and its current check
  // state are sent each time. SetItems and SetItemChecked block the list's signals, so their
  // changes never arrive here.
  connect(clstArea, &QListWidget::itemChanged, this, [this, logic](QListWidgetItem* item) {
    logic->TickRow(clstArea->row(item), item->checkState() == Qt::Checked);
  });
  connect(clstArea, &QListWidget::currentRowChanged, this,
          [logic](int row) { logic->HighlightRow(row); });
  connect(btnSites, &QPushButton::clicked, this, [logic] { logic->EditOrigins(); });
  connect(btnAction, &QPushButton::clicked, this, [logic] { logic->Start(); });
  connect(btnClear, &QPushButton::clicked, this, [logic] { logic->Clear(); });
  connect(btnCancel, &QPushButton::clicked, this, [logic] { logic->Cancel(); });
  connect(btnUpdateArea, &QPushButton::clicked, this, [logic] { logic->UpdateSite1Cities(); });
  connect(btnUpdateArea2, &QPushButton::clicked, this, [logic] { logic->UpdateSite2Cities(); });
  connect(btnCompare, &QPushButton::clicked, this, [logic] { logic->CompareRuns(); });
}

// Throws std::out_of_range for an id not present in the layout table.
QWidget* FrmMain::Widget(Control control) const {
  return widgets_.at(control);
}

// --- the window's life ---

void FrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shownOnce_) {
    shownOnce_ = true;
    // The rest of the start-up runs once the window is on the screen.
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(kDeferredStartEvent)));
  }
}

void FrmMain::customEvent(QEvent* event) {
  if (event->type() == static_cast<QEvent::Type>(kDeferredStartEvent)) {
    logic_->AfterShown();
    // Emitted only after AfterShown has returned, so listeners see the finished start-up.
    emit startupFinished();
    return;
  }
  QWidget::customEvent(event);
}

void FrmMain::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open; the logic alone decides.
  if (logic_->CloseRequested())
    event->accept();
  else
    event->ignore();
}

// --- controls ---

void FrmMain::SetStatusText(const QString& text) {
  const ControlLayout& layout = window::LayoutOf(Control::lblStatus);
  lblStatus->setText(text);
  const int width = lblStatus->fontMetrics().horizontalAdvance(text);
  // With a right edge of 500 and text 120 pixels wide, the label spans x 380 to 500; text wider
  // than the right edge starts at 0 and is clipped to that width.
  const int left = std::max(0, window::kStatusRight - width);
  lblStatus->setGeometry(left, layout.y, window::kStatusRight - left, layout.height);
}

void FrmMain::SetText(Control control, const std::string& text) {
  QWidget* w = Widget(control);
  // lblStatus is checked first so its text always goes through SetStatusText; the rest is chosen
  // by widget class, and combo boxes, lists and progress bars ignore the text.
  if (control == Control::lblStatus)
    SetStatusText(Q(text));
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(Q(text));
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(Q(text));
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(Q(text));
}

void FrmMain::SetEnabled(Control control, bool enabled) {
  Widget(control)->setEnabled(enabled);
}

void FrmMain::SetChecked(Control control, bool checked) {
  if (auto* b = qobject_cast<QAbstractButton*>(Widget(control))) {
    // Blocked so the logic's own change does not come back as a toggled signal to ChooseSite or
    // TickAllRows; widgets that are not buttons are left alone.
    const QSignalBlocker quiet(b);
    b->setChecked(checked);
  }
}

void FrmMain::SetItems(Control control, const std::vector<std::string>& items) {
  // Only cmbArea is handled apart; any other control fills clstArea.
  if (control == Control::cmbArea) {
    const QSignalBlocker quiet(cmbArea);
    cmbArea->clear();
    for (const std::string& item : items)
      cmbArea->addItem(Q(item));
    return;
  }
  // Blocked so clearing and refilling emit no itemChanged or currentRowChanged into the logic.
  const QSignalBlocker quiet(clstArea);
  clstArea->clear();
  for (const std::string& row : items) {
    auto* item = new QListWidgetItem(Q(row));
    // Every row is added as checkable and unchecked; the logic ticks rows afterwards through
    // SetItemChecked.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    clstArea->addItem(item);
  }
}

// The control is ignored and clstArea is always used; an index with no item gets a null pointer
// and changes nothing.
void FrmMain::SetItemChecked(Control, int index, bool checked) {
  const QSignalBlocker quiet(clstArea);
  if (QListWidgetItem* item = clstArea->item(index))
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void FrmMain::SetCurrentIndex(Control control, int index) {
  if (control == Control::cmbArea) {
    const QSignalBlocker quiet(cmbArea);
    cmbArea->setCurrentIndex(index);
    return;
  }
  // Any control other than cmbArea sets the current row of clstArea.
  const QSignalBlocker quiet(clstArea);
  clstArea->setCurrentRow(index);
}

void FrmMain::SetFocus(Control control) {
  Widget(control)->setFocus();
}

void FrmMain::SetProgress(int position, int maximum) {
  // The range is set first because QProgressBar ignores a value outside its current range; a
  // maximum of 0 with position 0 shows the busy indicator.
  prgBar->setRange(0, maximum);
  prgBar->setValue(position);
}

void FrmMain::SetBusyCursor(bool busy) {
  // Override cursors stack: every call with true needs a matching call with false, and each false
  // removes one level.
  if (busy)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

void FrmMain::RepaintNow() {
  // Draws at once instead of waiting for the event loop to paint.
  repaint();
}

void FrmMain::ProcessPendingEvents() {
  // Pending events, user clicks included, run inside the caller, so the logic can be entered again
  // before the call returns.
  QCoreApplication::processEvents();
}

void FrmMain::CloseWindow() {
  // Goes through closeEvent, so CloseRequested still decides whether the window closes.
  close();
}

// --- dialogs ---

window::MessageAnswer FrmMain::ShowMessage(const window::Message& m) {
  return dialogs_.ShowMessage(this, m);
}

void FrmMain::CloseOpenQuestions() {
  dialogs_.CloseOpenQuestions();
}

std::optional<window::SaveFileChoice> FrmMain::AskSaveFileName(
    const window::SaveFileRequest& request) {
  // Starts from saveDlg and replaces every field from the request, so each call carries only this
  // request's types.
  SaveFileRequest r = saveDlg;
  r.title = Q(request.title);
  QStringList types;
  r.suffixes.clear();
  for (const window::FileType& t : request.types) {
    types << Q(t.description);
    // mid(1) drops the first character: ".csv" becomes "csv".
    r.suffixes << Q(t.extension).mid(1);  // without its dot
  }
  r.filter = types.join(QStringLiteral(";;"));
  r.fileName = Q(request.fileName);
  r.folder = Q(request.folder);
  r.type = request.type;
  const std::optional<SaveFileChoice> chosen = dialogs_.SaveFileName(this, r);
  if (!chosen)
    return std::nullopt;
  // The chosen path goes back as UTF-8, with the type index as the dialog returned it.
  return window::SaveFileChoice{chosen->path.toStdString(), chosen->type};
}

std::optional<std::string> FrmMain::AskOpenFileName(const window::OpenFileRequest& request) {
  QStringList types;
  for (const window::FileType& t : request.types)
    types << Q(t.description);
  // Built positionally in the struct's field order: title, filter, proposed file, folder.
  const std::optional<QString> chosen = dialogs_.OpenFileName(
      this, OpenFileRequest{Q(request.title), types.join(QStringLiteral(";;")), Q(request.fileName),
                            Q(request.folder)});
  if (!chosen)
    return std::nullopt;
  return chosen->toStdString();
}

std::string FrmMain::DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The documents folder is used only when Qt names one and it exists; otherwise the home folder.
  if (!documents.isEmpty() && QDir(documents).exists())
    return documents.toStdString();
  return QDir::homePath().toStdString();
}

std::optional<window::OriginSettings> FrmMain::AskOrigins(const window::OriginSettings& current) {
  const std::optional<SiteOrigins> answer = dialogs_.EditOrigins(
      this, SiteOrigins{Q(current.site1), Q(current.site2), Q(current.caFile), current.focusSite});
  if (!answer)
    return std::nullopt;
  // Only the three texts are carried back; the answer's focusSite is not part of the returned
  // settings.
  return window::OriginSettings{answer->site1.toStdString(), answer->site2.toStdString(),
                                answer->caFile.toStdString()};
}

// --- desktop ---

void FrmMain::Beep() {
  QApplication::beep();
}

void FrmMain::FlashTaskbarButton() {
  QApplication::alert(this, 0);  // flashes until the window comes to the front
}

bool FrmMain::InitializeTaskbar() {
  return InitializeTaskbarAPI();
}

bool FrmMain::SetTaskbarProgressState(window::TaskbarState state) {
  // The state is passed on by its numeric value into the platform's enum.
  return qt::SetTaskbarProgressState(static_cast<TaskbarProgressState>(state));
}

bool FrmMain::SetTaskbarProgressValue(std::int64_t current, std::int64_t maximum) {
  return qt::SetTaskbarProgressValue(current, maximum);
}

bool FrmMain::OpenFile(const std::string& path) {
  return dialogs_.OpenFile(Q(path));
}

// --- the window's thread ---

std::unique_ptr<window::WindowJobHost> FrmMain::CreateJobHost(window::MainWindow& window,
                                                              window::JobId id) {
  // Each job gets its own host, bound to the window's logic and to the job's id.
  return std::make_unique<QtJobHost>(window, id);
}

void FrmMain::PostToWindowThread(std::function<void()> call) {
  // The call is queued and runs later from the event loop on this object's thread, even when
  // posted from that same thread.
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

}  // namespace mv::qt
