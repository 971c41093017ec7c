// The Qt face's save dialog as the user meets it: it opens in the folder and with the type the
// window's logic asks for, gives a name typed without an extension the chosen type's (also after
// the user changes the type), never asks about an existing file itself, and returns the type
// chosen. And the window's first dialog opens in the user's Documents folder, the next one where
// and as the last choice was made.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app_test_support.h"
#include "job/crawl_driver.h"
#include "qt/dialogs.h"
#include "qt/frm_main.h"

using namespace mv;
using namespace mv::qt;
using namespace mv::qt::test;

namespace {

const QString kCsv = QStringLiteral("CSVファイル (*.csv)");
const QString kBook = QStringLiteral("Excelブック (*.xlsx)");

template <typename Widget>
Widget* OpenWidget() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<Widget*>(w); found && found->isVisible())
      return found;
  }
  return nullptr;
}

// Runs `act` on the file dialog once it is open (and closes it when `act` left it open); a
// message box that opens meanwhile (an overwrite prompt) is counted and closed.
void WhenDialogOpen(std::function<void(QFileDialog&)> act, int* boxes) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto handled = std::make_shared<QPointer<QFileDialog>>();
  auto done = std::make_shared<bool>(false);
  QObject::connect(timer, &QTimer::timeout, [timer, act, boxes, handled, done] {
    if (QMessageBox* box = OpenWidget<QMessageBox>()) {
      ++*boxes;
      box->reject();
      return;
    }
    if (*done) {
      if (!*handled || !(*handled)->isVisible())
        timer->deleteLater();  // the dialog has closed: nothing more to watch
      return;
    }
    QFileDialog* dlg = OpenWidget<QFileDialog>();
    if (!dlg)
      return;
    *handled = dlg;
    *done = true;
    act(*dlg);
    if (*handled && (*handled)->isVisible() && (*handled)->result() != QDialog::Accepted)
      (*handled)->reject();
  });
  timer->start();
}

// Types `name` into the dialog's file name field and presses its save button.
void SaveAs(QFileDialog& dlg, const QString& name) {
  auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(edit);
  edit->setText(name);
  QMetaObject::invokeMethod(&dlg, "accept", Qt::DirectConnection);  // the save button
}

}  // namespace

class SaveDialogTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;

  SaveFileRequest Request(int type, const QString& name) const {
    SaveFileRequest r;
    r.title = QStringLiteral("取得情報の保存先を指定してください");
    r.filter = kCsv + QStringLiteral(";;") + kBook;
    r.fileName = name;
    r.folder = folder_.path();
    r.type = type;
    r.suffixes = QStringList{QStringLiteral("csv"), QStringLiteral("xlsx")};
    return r;
  }

 private slots:
  void opensAsAskedAndAddsTheChosenTypesExtension() {
    QtDialogs dialogs;
    int boxes = 0;
    WhenDialogOpen(
        [&](QFileDialog& dlg) {
          QCOMPARE(dlg.windowTitle(), QStringLiteral("取得情報の保存先を指定してください"));
          QCOMPARE(QDir(dlg.directory()).canonicalPath(), QDir(folder_.path()).canonicalPath());
          QCOMPARE(dlg.nameFilters(), (QStringList{kCsv, kBook}));
          QCOMPARE(dlg.selectedNameFilter(), kBook);
          QCOMPARE(dlg.defaultSuffix(), QStringLiteral("xlsx"));
          QCOMPARE(dlg.acceptMode(), QFileDialog::AcceptSave);
          QVERIFY(dlg.testOption(QFileDialog::DontConfirmOverwrite));
          QVERIFY(dlg.isSizeGripEnabled());
          SaveAs(dlg, QStringLiteral("list"));
        },
        &boxes);
    const auto chosen =
        dialogs.SaveFileName(nullptr, Request(1, QStringLiteral("Miravel事業所一覧.xlsx")));
    QVERIFY(chosen);
    QCOMPARE(chosen->path, QDir(folder_.path()).filePath(QStringLiteral("list.xlsx")));
    QCOMPARE(chosen->type, 1);
    QCOMPARE(boxes, 0);
  }

  void theTypeTheUserPicksGivesItsExtension() {
    QtDialogs dialogs;
    int boxes = 0;
    WhenDialogOpen(
        [&](QFileDialog& dlg) {
          auto* types = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
          QVERIFY(types);
          types->setFocus();
          QTest::keyClick(types, Qt::Key_Up);  // the user picks the CSV type
          QCOMPARE(dlg.selectedNameFilter(), kCsv);
          SaveAs(dlg, QStringLiteral("list"));
        },
        &boxes);
    const auto chosen = dialogs.SaveFileName(nullptr, Request(1, QStringLiteral("a.xlsx")));
    QVERIFY(chosen);
    QCOMPARE(chosen->path, QDir(folder_.path()).filePath(QStringLiteral("list.csv")));
    QCOMPARE(chosen->type, 0);
  }

  void anExistingFileIsNotAskedAbout() {
    QFile existing(QDir(folder_.path()).filePath(QStringLiteral("old.csv")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QtDialogs dialogs;
    int boxes = 0;
    WhenDialogOpen([&](QFileDialog& dlg) { SaveAs(dlg, QStringLiteral("old.csv")); }, &boxes);
    const auto chosen = dialogs.SaveFileName(nullptr, Request(0, QStringLiteral("a.csv")));
    QVERIFY(chosen);
    QCOMPARE(chosen->path, existing.fileName());
    QCOMPARE(boxes, 0);
  }

  // The window's requests: the first in the user's Documents folder (not the program's), the
  // next in the folder and with the type chosen last.
  void theWindowOpensItWhereTheLastChoiceWasMade() {
    AppFolder app;
    app.WriteDeadOrigins();
    FakeDialogs fake;
    FrmMain frm(app.Paths(), fake);
    QSignalSpy started(&frm, &FrmMain::startupFinished);
    frm.show();
    QVERIFY(!started.isEmpty() || started.wait(5000));
    frm.Logic().SetSiteCrawlers(SiteCrawlers{[](CrawlDriver&) {}, [](CrawlDriver&) {}});
    frm.clstArea->item(0)->setCheckState(Qt::Checked);

    frm.btnAction->click();  // cancelled
    QCOMPARE(fake.saveRequests.size(), std::size_t{1});
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(documents).exists())
      documents = QDir::homePath();
    QCOMPARE(fake.saveRequests[0].folder, documents);
    QVERIFY(fake.saveRequests[0].folder != QFileInfo(app.Paths().areaDb.c_str()).path());
    QCOMPARE(fake.saveRequests[0].type, 0);
    QCOMPARE(fake.saveRequests[0].suffixes,
             (QStringList{QStringLiteral("csv"), QStringLiteral("xlsx")}));

    // The workbook type chosen for a name typed with the CSV extension.
    fake.saveAs = QDir(folder_.path()).filePath(QStringLiteral("list.csv"));
    fake.saveType = 1;
    frm.btnAction->click();
    QCOMPARE(frm.outputFile(), QDir(folder_.path()).filePath(QStringLiteral("list.xlsx")));
    QTRY_VERIFY_WITH_TIMEOUT(frm.btnAction->isEnabled(), 15000);

    fake.saveAs.reset();
    frm.btnAction->click();
    QCOMPARE(fake.saveRequests.size(), std::size_t{3});
    QCOMPARE(fake.saveRequests[2].folder, folder_.path());
    QCOMPARE(fake.saveRequests[2].type, 1);
    QCOMPARE(fake.saveRequests[2].fileName, QStringLiteral("Miravel事業所一覧.xlsx"));
  }
};

QTEST_MAIN(SaveDialogTest)
#include "save_dialog_test.moc"
