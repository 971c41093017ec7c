// The main window's layout, its start-up, the area selection and the settings file.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>
#include <memory>

#include "app_test_support.h"
#include "areadb/area_db.h"
#include "officefile/office_record.h"
#include "qt/click_label.h"
#include "qt/frm_main.h"
#include "window/window_layout.h"

using namespace mv;
using namespace mv::qt;
using namespace mv::window;
using namespace mv::qt::test;

namespace {

// Returns a widget's visible caption according to its kind: a button's text, a group box's title
// or a label's text. Any other widget, such as a list, combo box or progress bar, yields an empty
// string, which is why the table gives those rows an empty caption. The button cast comes first,
// so check boxes and radio buttons are read as buttons.
QString CaptionOf(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w))
    return b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w))
    return g->title();
  if (auto* l = qobject_cast<const QLabel*>(w))
    return l->text();
  return {};
}

// Collects each row's text in list order, so a whole list can be compared in one QCOMPARE. An
// empty list gives an empty QStringList.
QStringList Rows(const QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i)
    rows << list->item(i)->text();
  return rows;
}

// Encodes every row's tick as one character: '1' for Checked and '0' for anything else, so a
// partially checked row also reads '0'. A 47-row list with rows 0 and 2 ticked reads "101"
// followed by 44 zeros, the same form the settings tests write as SelArea.
QString Ticks(const QListWidget* list) {
  QString t;
  for (int i = 0; i < list->count(); ++i)
    t += list->item(i)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
  return t;
}

// What a user's click on a row's check box does: the row's tick changes.
void UserTick(QListWidget* list, int row, bool on) {
  // Sets the check state directly rather than clicking. The tests that follow expect the window to
  // react to the item change itself, ticking or clearing chkArea.
  list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The 47 prefectures in the order of their codes.
QStringList Prefectures() {
  // Keeps the order PrefectureNames gives. The tests compare the result with the combo box entries
  // after its first one, and with the list rows in all-prefectures mode.
  QStringList names;
  for (const std::string& n : mv::window::PrefectureNames())
    names << QString::fromStdString(n);
  return names;
}

// Opens the area database at dbPath and converts each city name of areaCode through SjisToUtf8.
// The result is the rows the list must show once that prefecture is picked.
QStringList CityNames(const QString& dbPath, int areaCode) {
  AreaDb db(dbPath.toStdString());
  QStringList names;
  for (const SjisText& n : db.SelectCityNames(areaCode))
    names << QString::fromStdString(SjisToUtf8(n));
  return names;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Builds the window over `folder`, shows it and waits for the deferred start-up.
  std::unique_ptr<FrmMain> Open(const AppFolder& folder) {
    // Hands the window the shared dialogs_ fake, so each dialog it raises is logged and answered
    // there instead of shown.
    auto frm = std::make_unique<FrmMain>(folder.Paths(), dialogs_);
    // The spy is created before show(), so a startupFinished emitted during show() is still
    // caught. In that case isEmpty() is false and no wait happens.
    QSignalSpy started(frm.get(), &FrmMain::startupFinished);
    frm->show();
    // Making the window active lets checks such as QApplication::focusWidget() in the area tests
    // see which control holds focus.
    QApplication::setActiveWindow(frm.get());
    // If start-up does not finish within 5000 ms, the function returns nullptr, and each caller
    // turns that into a failed QVERIFY(frm).
    if (started.isEmpty() && !started.wait(5000))
      return nullptr;
    return frm;
  }

  // Reset in init() before every test, so answers and log entries never carry over from one test
  // to the next.
  FakeDialogs dialogs_;

 private slots:
  void init() { dialogs_ = FakeDialogs(); }

  void controlTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    // Adds one data row per control. visible and enabled default to true, so only hidden or
    // disabled controls pass them explicitly.
    const auto row = [](const char* name, const QString& caption, QRect g, bool visible = true,
                        bool enabled = true) {
      QTest::newRow(name) << QString::fromLatin1(name) << caption << g << visible << enabled;
    };
    row("grpSelArea", QStringLiteral(" サイトの選択 "), QRect(8, 10, 150, 120));
    row("rdSelCtgr1", QStringLiteral("Miravel "), QRect(12, 24, 125, 17));
    row("lblSelCtgr1", QString(), QRect(28, 44, 84, 12));
    row("rdSelCtgr2", QStringLiteral("Tesska "), QRect(12, 70, 130, 17));
    row("lblSelCtgr2", QString(), QRect(28, 90, 108, 12));
    row("grpSelSubArea", QStringLiteral(" エリアの選択 "), QRect(165, 10, 220, 264));
    row("chkArea", QStringLiteral(" 全指定"), QRect(13, 21, 68, 17));
    row("cmbArea", QString(), QRect(100, 18, 110, 20));
    row("clstArea", QString(), QRect(10, 42, 200, 212));
    row("btnAction", QStringLiteral("取得開始 (&R)"), QRect(8, 170, 150, 30));
    row("btnClear", QStringLiteral("クリア (&N)"), QRect(8, 202, 150, 30));
    // btnCancel is shown but disabled while no job runs.
    row("btnCancel", QStringLiteral("キャンセル (&C)"), QRect(8, 234, 150, 30), true, false);
    row("chkAllPages", QStringLiteral("2ページ目以降も取得する"), QRect(8, 264, 156, 13));
    row("btnCompare", QStringLiteral("前回と比較 (&P)"), QRect(16, 114, 134, 15));
    // The label's right edge is 370 + 16 - 1 = 385, so geometry().right() + 1 gives the 386 that
    // statusTextKeepsItsRightEdge holds fixed for every text.
    row("lblStatus", QStringLiteral("　　"), QRect(370, 277, 16, 12));
    row("prgBar", QString(), QRect(0, 290, 393, 18));
    // Both update buttons sit partly above their parent's top edge, at y -5, and are hidden and
    // disabled. For hidden rows, controlTable also requires Qt::NoFocus.
    row("btnUpdateArea", QStringLiteral("mira"), QRect(88, -5, 35, 17), false, false);
    row("btnUpdateArea2", QStringLiteral("tes"), QRect(124, -5, 35, 17), false, false);
  }

  void controlTable() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    AppFolder folder;
    // The window is built without show() or waiting for start-up, so the states checked are those
    // set at construction.
    FrmMain frm(folder.Paths(), dialogs_);
    // The lookup is by object name, so each row also checks that the control's objectName matches
    // the table.
    auto* w = frm.findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    // The text of the association labels is not fixed by the table, so only the enclosing
    // full-width parentheses are checked.
    if (name.startsWith(QLatin1String("lblSelCtgr"))) {
      // The association's name, in full-width parentheses.
      QVERIFY(CaptionOf(w).startsWith(QStringLiteral("（")));
      QVERIFY(CaptionOf(w).endsWith(QStringLiteral("）")));
    } else {
      QCOMPARE(CaptionOf(w), caption);
    }
    // geometry() is relative to the parent widget, so controls placed inside a group box are
    // compared in that group box's coordinates.
    QCOMPARE(w->geometry(), geometry);
    // Uses isHidden() rather than isVisible(), because the window is never shown here and
    // isVisible() would be false for every control.
    QCOMPARE(!w->isHidden(), visible);
    QCOMPARE(w->isEnabled(), enabled);
    if (!visible)
      QCOMPARE(w->focusPolicy(), Qt::NoFocus);
  }

  void windowFrameAndInitialState() {
    AppFolder folder;
    FrmMain frm(folder.Paths(), dialogs_);
    QCOMPARE(frm.windowTitle(), QStringLiteral("Miravel事業所取得ソフト"));
    // Equal minimum and maximum sizes keep the window from being resized, and the flags below
    // remove its maximize button.
    QCOMPARE(frm.size(), QSize(393, 308));
    QCOMPARE(frm.minimumSize(), frm.maximumSize());
    QCOMPARE(frm.pos(), QPoint(0, 0));
    QVERIFY(!(frm.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(frm.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(frm.font().families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(frm.font().pointSize(), 9);
    QCOMPARE(frm.clstArea->font().families().value(0), QStringLiteral("ＭＳ ゴシック"));
    // Checks pixelSize() because the list's font is set in pixels. pointSize() would then return
    // -1.
    QCOMPARE(frm.clstArea->font().pixelSize(), 13);
    QCOMPARE(frm.clstArea->sizeHintForRow(0), 16);
    QVERIFY(!frm.clstArea->testAttribute(Qt::WA_InputMethodEnabled));

    QVERIFY(frm.rdSelCtgr1->isChecked());
    QVERIFY(!frm.rdSelCtgr2->isChecked());
    QVERIFY(!frm.chkArea->isChecked());
    QCOMPARE(frm.cmbArea->currentIndex(), 0);
    QCOMPARE(frm.cmbArea->maxVisibleItems(), 20);
    QVERIFY(!frm.cmbArea->isEditable());
    QStringList entries;
    for (int i = 0; i < frm.cmbArea->count(); ++i)
      entries << frm.cmbArea->itemText(i);
    // One all-prefectures entry precedes the 47 prefectures, so an index counts prefectures from
    // 1. For example, index 13 is 東京都, as the next line checks.
    QCOMPARE(entries, QStringList{QStringLiteral("（全都道府県）")} + Prefectures());
    QCOMPARE(entries.value(13), QStringLiteral("東京都"));
    QCOMPARE(Rows(frm.clstArea), Prefectures());
    // In all-prefectures mode all 47 rows start unticked.
    QCOMPARE(Ticks(frm.clstArea), QString(47, QLatin1Char('0')));
    QCOMPARE(frm.prgBar->value(), 0);
    QCOMPARE(frm.saveDlg.title, QStringLiteral("取得情報の保存先を指定してください"));
    QCOMPARE(frm.saveDlg.filter, QStringLiteral("CSVファイル (*.csv);;Excelブック (*.xlsx)"));
  }

  // 前回と比較 as the user meets it: the two open dialogs, the save dialog beside the newer file,
  // the counts with the offer to open the report; and a refusal's message.
  void compareButton() {
    AppFolder folder;
    FrmMain frm(folder.Paths(), dialogs_);
    // Writes a CSV with the header line and one office line per code. The detail URL's form
    // depends on site, which is how other.csv, written as site 2, is told apart and refused below.
    const auto write = [&folder](const QString& name, const QStringList& codes, int site) {
      QFile f(folder.Path(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray::fromStdString(mv::CsvHeaderLine()) + "\r\n");
      for (const QString& code : codes) {
        mv::OfficeRecord r;
        r.col[mv::kColCompanyCode] = code.toStdString();
        r.col[mv::kColDetailUrl] = (site == 1 ? "http://127.0.0.1:8081/search/velkan/agent/"
                                              : "http://127.0.0.1:8081/agency/") +
                                   code.toStdString();
        f.write(QByteArray::fromStdString(mv::FormatOfficeLine(r)) + "\r\n");
      }
    };
    // old.csv holds codes 1 and 2, and new.csv holds 2 and 3. So code 3 is new, code 1 has ended
    // and code 2 is unchanged, giving the counts 1, 1, 0 and 1 checked in the question.
    write(QStringLiteral("old.csv"), {QStringLiteral("1"), QStringLiteral("2")}, 1);
    write(QStringLiteral("new.csv"), {QStringLiteral("2"), QStringLiteral("3")}, 1);
    write(QStringLiteral("other.csv"), {QStringLiteral("2")}, 2);
    QVERIFY(frm.btnCompare->isEnabled());
    QCOMPARE(frm.btnCompare->text(), QStringLiteral("前回と比較 (&P)"));

    // The fake answers the two open dialogs in order: the earlier file first, then the newer.
    dialogs_.openAnswers = {folder.Path(QStringLiteral("old.csv")),
                            folder.Path(QStringLiteral("new.csv"))};
    dialogs_.saveAs = folder.Path(QStringLiteral("report.csv"));
    // Save type 1 picks CSV even though the save dialog's filter lists the Excel type first, so
    // the report is written as report.csv.
    dialogs_.saveType = 1;  // the CSV type
    dialogs_.answers[QStringLiteral("前回と比較")] = true;
    frm.btnCompare->click();
    // The five entries are the two choose dialogs, the save dialog, the counts question and the
    // opening of the report that the yes answer asks for.
    QCOMPARE(dialogs_.log.size(), 5);
    QCOMPARE(
        dialogs_.log[0],
        QStringLiteral("choose|比較する前回のファイルを選択してください|取得したファイル (*.csv "
                       "*.xlsx);;CSVファイル (*.csv);;Excelブック (*.xlsx)|"));
    // The proposed report name is the newer file's base name followed by _比較, with the .xlsx
    // extension.
    QCOMPARE(dialogs_.log[2], QStringLiteral("save|比較結果の保存先を指定してください|Excelブック "
                                             "(*.xlsx);;CSVファイル (*.csv)|new_比較.xlsx"));
    // The save dialog opens in the newer file's folder, compared as a QDir so differences in path
    // spelling do not matter.
    QCOMPARE(QDir(dialogs_.saveRequests.at(0).folder), QDir(folder.Path(QString())));
    QVERIFY2(dialogs_.log[3].startsWith(QStringLiteral(
                 "question|前回と比較|新規: 1件\n掲載終了: 1件\n変更: 0件\n変更なし: 1件\n")),
             qPrintable(dialogs_.log[3]));
    QCOMPARE(dialogs_.log[4], QStringLiteral("open|") + folder.Path(QStringLiteral("report.csv")));
    QVERIFY(QFile::exists(folder.Path(QStringLiteral("report.csv"))));

    // Clearing the log makes the refusal message the last entry.
    dialogs_.log.clear();
    dialogs_.openAnswers = {folder.Path(QStringLiteral("old.csv")),
                            folder.Path(QStringLiteral("other.csv"))};
    dialogs_.saveAs = folder.Path(QStringLiteral("report2.csv"));
    frm.btnCompare->click();
    QCOMPARE(dialogs_.log.last(),
             QStringLiteral("info|Error|サイトの異なるファイルは比較できません。\n前回: "
                            "Miravel\n今回: Tesska"));
  }

  void tabOrder() {
    AppFolder folder;
    FrmMain frm(folder.Paths(), dialogs_);
    // The expected Tab order of the visible focusable controls. Other controls in the chain are
    // left out of the comparison.
    const QList<QWidget*> want = {frm.rdSelCtgr1, frm.rdSelCtgr2, frm.chkArea,  frm.cmbArea,
                                  frm.clstArea,   frm.btnAction,  frm.btnClear, frm.btnCancel};
    QList<QWidget*> chain;
    QWidget* w = frm.rdSelCtgr1;
    // Walks the focus chain once around, from rdSelCtgr1 back to itself. It keeps only the listed,
    // visible, tab-focusable controls of this window, so only their relative order is compared.
    do {
      if ((w->focusPolicy() & Qt::TabFocus) && w != &frm && w->window() == &frm && !w->isHidden() &&
          want.contains(w))
        chain << w;
      w = w->nextInFocusChain();
    } while (w != frm.rdSelCtgr1);
    QCOMPARE(chain, want);
    // The group box itself takes no focus, so Tab passes straight to its radio buttons.
    QCOMPARE(frm.grpSelArea->focusPolicy(), Qt::NoFocus);
  }

  void statusTextKeepsItsRightEdge() {
    AppFolder folder;
    FrmMain frm(folder.Paths(), dialogs_);
    // Three texts of different widths, including an empty one, must all end at the same right
    // edge. The label grows leftward, keeps its top at 277, and stays at least as wide as its
    // text.
    for (const QString& text :
         {QStringLiteral("ページ情報を取得中です。しばらくお待ちください。"),
          QStringLiteral("東京都 - 千代田区 : 3/120件 取得中..."), QString()}) {
      frm.SetStatusText(text);
      QCOMPARE(frm.lblStatus->text(), text);
      QCOMPARE(frm.lblStatus->geometry().right() + 1, 386);
      QCOMPARE(frm.lblStatus->geometry().top(), 277);
      QVERIFY(frm.lblStatus->width() >= frm.lblStatus->fontMetrics().horizontalAdvance(text));
    }
  }

  // The later pages' box under the buttons, beside the area selection: clear of every other
  // control, its caption whole, its tick kept in the settings file and restored.
  void laterPagesBoxBesideTheAreaSelection() {
    AppFolder folder;
    auto frm = Open(folder);
    QVERIFY(frm);
    QCheckBox* box = frm->chkAllPages;
    QVERIFY(!box->isChecked());
    // box->geometry() is used as it stands, while every other control is mapped into window
    // coordinates. The overlap test is therefore in window coordinates only while the box is a
    // direct child of the window.
    const QRect boxRect = box->geometry();
    // Every FormLayout control other than the box and any hidden ones is mapped to the window
    // before the overlap check, so controls inside group boxes are compared by where they actually
    // appear.
    for (const ControlLayout& c : window::FormLayout()) {
      QWidget* w = frm->findChild<QWidget*>(QString::fromLatin1(c.name));
      if (w == box || w->isHidden())
        continue;
      const QRect other(w->mapTo(frm.get(), QPoint(0, 0)), w->size());
      QVERIFY2(!other.intersects(boxRect), c.name);
    }
    QStyleOptionButton option;
    option.initFrom(box);
    // The caption needs the indicator width plus the label spacing plus the text's advance. If
    // that sum exceeds the box's width, the caption would be cut off.
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                          box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
    QVERIFY(indicator + box->fontMetrics().horizontalAdvance(box->text()) <= boxRect.width());
    box->click();
    // The click alone writes AllPages=1, before any close.
    QVERIFY(folder.ReadIni().contains(QStringLiteral("AllPages=1")));
    // Destroying the window and reopening it over the same folder shows that the tick is read back
    // at start-up.
    frm.reset();
    frm = Open(folder);
    QVERIFY(frm->chkAllPages->isChecked());
  }

  void missingDatabaseShowsTheSettingsErrorAndEnds() {
    // Without the database, start-up shows only the settings error and leaves the window hidden.
    AppFolder folder(/*withDb=*/false);
    auto frm = Open(folder);
    QVERIFY(frm);
    QCOMPARE(dialogs_.log,
             QStringList{QStringLiteral("info|設定エラー|DBファイルの設定が正しくありません。\n"
                                        "管理者に確認してください。")});
    QVERIFY(!frm->isVisible());
    QVERIFY(!QFile::exists(folder.IniPath()));  // neither read nor written
  }

  // --- area selection ---

  void pickingAPrefectureListsItsCitiesAndBack() {
    AppFolder folder;
    auto frm = Open(folder);
    QVERIFY(frm);
    // The select-all box is ticked first, to show that picking a prefecture clears it.
    frm->chkArea->setChecked(true);
    frm->cmbArea->setCurrentIndex(13);
    emit frm->cmbArea->activated(13);
    // The expected rows are read straight from the database for area 13, the same index picked in
    // the combo box.
    const QStringList tokyo = CityNames(folder.Path(QStringLiteral("db/mv_data.db")), 13);
    QVERIFY(tokyo.size() > 20);
    QCOMPARE(Rows(frm->clstArea), tokyo);
    QCOMPARE(Ticks(frm->clstArea), QString(tokyo.size(), QLatin1Char('0')));
    QCOMPARE(frm->clstArea->currentRow(), 0);
    QVERIFY(!frm->chkArea->isChecked());
    // After switching to the city list, the list holds keyboard focus and its first row is
    // current.
    QCOMPARE(QApplication::focusWidget(), frm->clstArea);

    frm->cmbArea->setCurrentIndex(0);
    emit frm->cmbArea->activated(0);
    QCOMPARE(Rows(frm->clstArea), Prefectures());
    QCOMPARE(frm->clstArea->currentRow(), 0);
  }

  void selectAllBoxAndRowsStayInStep() {
    AppFolder folder;
    auto frm = Open(folder);
    QVERIFY(frm);
    QListWidget* list = frm->clstArea;
    const QString all(47, QLatin1Char('1')), none(47, QLatin1Char('0'));

    // A real mouse click, so the box's own reaction runs and ticks all 47 rows.
    QTest::mouseClick(frm->chkArea, Qt::LeftButton);
    QCOMPARE(Ticks(list), all);
    QCOMPARE(list->currentRow(), 0);

    // Clearing one row clears the box but no other row.
    UserTick(list, 5, false);
    QVERIFY(!frm->chkArea->isChecked());
    // allBut5 is 47 ones with a zero at row 5.
    QString allBut5 = all;
    allBut5[5] = QLatin1Char('0');
    QCOMPARE(Ticks(list), allBut5);
    // Ticking it again ticks the box, and the rows stay as they are.
    UserTick(list, 5, true);
    QVERIFY(frm->chkArea->isChecked());
    QCOMPARE(Ticks(list), all);

    QTest::mouseClick(frm->chkArea, Qt::LeftButton);
    QCOMPARE(Ticks(list), none);

    // Ticking the last unticked row by hand ticks the box.
    for (int i = 0; i < 46; ++i)
      UserTick(list, i, true);
    // After 46 rows the box is still clear. Ticking the 47th ticks every row and the box.
    QVERIFY(!frm->chkArea->isChecked());
    UserTick(list, 46, true);
    QVERIFY(frm->chkArea->isChecked());
    QCOMPARE(Ticks(list), all);
  }

  void labelsChooseTheSiteAndLeaveTheList() {
    AppFolder folder;
    auto frm = Open(folder);
    QVERIFY(frm);
    // Row 2 is ticked before switching site, so the checks below show that label clicks keep the
    // list and its one tick.
    UserTick(frm->clstArea, 2, true);
    QTest::mouseClick(frm->lblSelCtgr2, Qt::LeftButton);
    QVERIFY(frm->rdSelCtgr2->isChecked());
    QVERIFY(!frm->rdSelCtgr1->isChecked());
    QTest::mouseClick(frm->lblSelCtgr1, Qt::LeftButton);
    QVERIFY(frm->rdSelCtgr1->isChecked());
    QCOMPARE(Rows(frm->clstArea), Prefectures());
    QCOMPARE(Ticks(frm->clstArea).count(QLatin1Char('1')), 1);
  }

  void clearResetsTheSelectionWhenConfirmed() {
    AppFolder folder;
    auto frm = Open(folder);
    QVERIFY(frm);
    frm->rdSelCtgr2->setChecked(true);
    frm->cmbArea->setCurrentIndex(13);
    emit frm->cmbArea->activated(13);
    frm->chkArea->setChecked(true);

    // With 変更確認 answered no, the area and site stay as they were.
    dialogs_.answers[QStringLiteral("変更確認")] = false;
    frm->btnClear->click();
    QCOMPARE(frm->cmbArea->currentIndex(), 13);
    QVERIFY(frm->rdSelCtgr2->isChecked());

    dialogs_.answers[QStringLiteral("変更確認")] = true;
    frm->btnClear->click();
    QCOMPARE(dialogs_.log.last(),
             QStringLiteral("question|変更確認|設定した条件を初期化します。\nよろしいですか？"));
    QVERIFY(frm->rdSelCtgr1->isChecked());
    QVERIFY(!frm->chkArea->isChecked());
    QCOMPARE(frm->cmbArea->currentIndex(), 0);
    QCOMPARE(Rows(frm->clstArea), Prefectures());
    QCOMPARE(Ticks(frm->clstArea), QString(47, QLatin1Char('0')));
    QCOMPARE(frm->clstArea->currentRow(), 0);
  }

  // --- settings ---

  void settingsAreRestored_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("site2");
    QTest::addColumn<int>("area");
    QTest::addColumn<QString>("ticks");  // expected; "*" + n = that many cities, none ticked
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<int>("current");
    const QString none(47, QLatin1Char('0'));
    // A null ini means no settings file is written at all, which gives site 1, area 0 and no
    // ticks.
    QTest::newRow("no file") << QString() << false << 0 << none << false << 0;
    // SelArea is read one character per row, starting at row 0. "101" ticks rows 0 and 2, and the
    // remaining 44 rows stay clear.
    QTest::newRow("first and third")
        << QStringLiteral("[Config]\nSelMode=0\nArea=0\nSelArea=101\n") << false << 0
        << QStringLiteral("101") + QString(44, QLatin1Char('0')) << false << 0;
    // The current row is the first ticked row, here row 3.
    QTest::newRow("first ticked one is highlighted")
        << QStringLiteral("[Config]\nSelArea=0001\n") << false << 0
        << QStringLiteral("0001") + QString(43, QLatin1Char('0')) << false << 3;
    // A SelArea of 50 characters against 47 rows still ticks every row, and select-all follows.
    // SelMode=1 chooses site 2.
    QTest::newRow("all ticked")
        << QStringLiteral("[Config]\nSelMode=1\nSelArea=%1\n").arg(QString(50, QLatin1Char('1')))
        << true << 0 << QString(47, QLatin1Char('1')) << true << 0;
    // A rejected Area takes its SelArea (the ticks of a city list) with it.
    QTest::newRow("area out of range")
        << QStringLiteral("[Config]\nArea=48\nSelArea=1\n") << false << 0 << none << false << 0;
    QTest::newRow("negative area")
        << QStringLiteral("[Config]\nArea=-3\nSelArea=11\n") << false << 0 << none << false << 0;
    QTest::newRow("area not a number")
        << QStringLiteral("[Config]\nArea=tokyo\nSelArea=1\n") << false << 0 << none << false << 0;
    // A leading byte-order mark and quoted values are still read: site 2, rows 1 and 3 ticked, and
    // row 1 current.
    QTest::newRow("byte-order mark and quoted values")
        << QStringLiteral("\uFEFF[Config]\nSelMode=\"1\"\nArea=\"0\"\nSelArea=\"0101\"\n") << true
        << 0 << QStringLiteral("0101") + QString(43, QLatin1Char('0')) << false << 1;
    // SelMode=7 is neither site, so site 1 stays selected.
    QTest::newRow("site out of range")
        << QStringLiteral("[Config]\nSelMode=7\n") << false << 0 << none << false << 0;
  }

  void settingsAreRestored() {
    QFETCH(QString, ini);
    QFETCH(bool, site2);
    QFETCH(int, area);
    QFETCH(QString, ticks);
    QFETCH(bool, selectAll);
    QFETCH(int, current);
    AppFolder folder;
    // isNull() separates the "no file" row from a settings file that is written but empty.
    if (!ini.isNull())
      folder.WriteIni(ini);
    auto frm = Open(folder);
    QVERIFY(frm);
    QCOMPARE(frm->rdSelCtgr2->isChecked(), site2);
    QCOMPARE(frm->cmbArea->currentIndex(), area);
    QCOMPARE(Rows(frm->clstArea), Prefectures());
    QCOMPARE(Ticks(frm->clstArea), ticks);
    QCOMPARE(frm->chkArea->isChecked(), selectAll);
    QCOMPARE(frm->clstArea->currentRow(), current);
    // Restoring raises no dialog, not even for the rejected values above.
    QVERIFY(dialogs_.log.isEmpty());
  }

  void onePrefectureSettingsListItsCities() {
    AppFolder folder;
    // Area=13 lists Tokyo's cities and SelArea=11 ticks the first two. Select-all stays clear
    // because not every row is ticked.
    folder.WriteIni(QStringLiteral("[Config]\nSelMode=1\nArea=13\nSelArea=11\n"));
    auto frm = Open(folder);
    QVERIFY(frm);
    const QStringList tokyo = CityNames(folder.Path(QStringLiteral("db/mv_data.db")), 13);
    QCOMPARE(frm->cmbArea->currentIndex(), 13);
    QCOMPARE(Rows(frm->clstArea), tokyo);
    QCOMPARE(Ticks(frm->clstArea),
             QStringLiteral("11") + QString(tokyo.size() - 2, QLatin1Char('0')));
    QVERIFY(!frm->chkArea->isChecked());
    QVERIFY(frm->rdSelCtgr2->isChecked());
  }

  void closingSavesTheSelectionAndKeepsTheSites() {
    AppFolder folder;
    // The file holds a comment, a [Sites] section and an [Other] section besides [Config]. The
    // checks after close show all three survive the rewrite.
    folder.WriteIni(QStringLiteral(
        "; kept\n[Sites]\nSite1Origin=http://127.0.0.1:8081\nSite2Origin=https://b.example\n"
        "[Config]\nSelMode=0\nArea=0\nSelArea=1\n[Other]\nKey=value\n"));
    auto frm = Open(folder);
    QVERIFY(frm);
    frm->rdSelCtgr2->setChecked(true);
    frm->cmbArea->setCurrentIndex(14);
    emit frm->cmbArea->activated(14);
    const int cities = frm->clstArea->count();
    QVERIFY(cities > 3);
    UserTick(frm->clstArea, 1, true);
    // close() returns true because no job is running, and closing writes the settings.
    QVERIFY(frm->close());

    const QString ini = folder.ReadIni();
    QVERIFY(ini.contains(QStringLiteral("Site1Origin=http://127.0.0.1:8081")));
    QVERIFY(ini.contains(QStringLiteral("Site2Origin=https://b.example")));
    QVERIFY(ini.contains(QStringLiteral("; kept")));
    QVERIFY(ini.contains(QStringLiteral("[Other]\nKey=value")));
    QVERIFY(ini.contains(QStringLiteral("SelMode=1")));
    QVERIFY(ini.contains(QStringLiteral("Area=14")));
    // With only row 1 ticked among cities rows, SelArea is "01" plus cities - 2 zeros. The
    // trailing newline shows that no extra characters follow.
    QVERIFY(ini.contains(QStringLiteral("SelArea=01") + QString(cities - 2, QLatin1Char('0')) +
                         QLatin1Char('\n')));

    // The next start brings the same selection back.
    frm.reset();
    auto again = Open(folder);
    QVERIFY(again);
    QCOMPARE(again->cmbArea->currentIndex(), 14);
    QVERIFY(again->rdSelCtgr2->isChecked());
    QCOMPARE(Ticks(again->clstArea), QStringLiteral("01") + QString(cities - 2, QLatin1Char('0')));
    // The restored current row is 1, the first ticked row.
    QCOMPARE(again->clstArea->currentRow(), 1);
  }

  void savingWithoutTheDbFolderWritesNothing() {
    AppFolder folder;
    FrmMain frm(folder.Paths(), dialogs_);
    // The db folder is removed after construction. SaveSettings then creates no settings file and
    // raises no dialog.
    QVERIFY(QDir(folder.Path(QStringLiteral("db"))).removeRecursively());
    frm.SaveSettings();
    QVERIFY(!QFile::exists(folder.IniPath()));
    QVERIFY(dialogs_.log.isEmpty());
  }
};

// QTEST_MAIN creates the QApplication and runs each private slot as a test, calling init() before
// every one.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
