// The hidden city-table update buttons against a local web server.
#include <sqlite3.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app_test_support.h"
#include "qt/frm_main.h"
#include "support/rebuild_page_server.h"

using namespace mv;
using namespace mv::qt;
using namespace mv::window;
using namespace mv::qt::test;

namespace {

// Records the label's text each time it is painted, once per text in a row.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QLabel* label) : label_(label) { label->installEventFilter(this); }
  QStringList texts;

 protected:
  // Only paint events on the watched label count, and only when the text differs from the last one
  // recorded, so repeated repaints of one status show once; returning false lets the label paint
  // as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::Paint &&
        (texts.isEmpty() || texts.last() != label_->text()))
      texts << label_->text();
    return false;
  }

 private:
  QLabel* label_;
};

// "code|name" of the rows of `table` under `areaCode`, in ID order.
QStringList CityRows(const QString& dbPath, const char* table, int areaCode) {
  QStringList rows;
  sqlite3* db = nullptr;
  // Opened read-only so the check cannot change the database under test; a failed open becomes the
  // single row "cannot open", which fails any comparison visibly.
  if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return {QStringLiteral("cannot open")};
  const std::string sql =
      std::string("SELECT CItyCode, CityName FROM ") + table + " WHERE AreaCode = ? ORDER BY ID";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  sqlite3_bind_int(st, 1, areaCode);
  while (sqlite3_step(st) == SQLITE_ROW) {
    // Each row reads "code|name", for example "13101|見本区".
    rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) +
                QLatin1Char('|') +
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

// Every prefecture's rows, prefecture by prefecture.
QStringList AllCityRows(const QString& dbPath, const char* table) {
  QStringList rows;
  // Prefectures 1 to 47 in turn, their rows joined into one list.
  for (int n = 1; n <= 47; ++n)
    rows << CityRows(dbPath, table, n);
  return rows;
}

}  // namespace

class CityUpdateTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<AppFolder> folder_;
  FakeDialogs dialogs_;
  std::unique_ptr<FrmMain> frm_;
  // Pages by key: "pref=13" for site 1, the area alpha for site 2.
  mv::test::RebuildPageServer server_;

  static std::string Site1Page(const std::string& code, const std::string& name) {
    // The name is followed by "(2)" in the page, while the tests expect the table to hold it
    // without that suffix.
    return "<dl>\n  <dt><label><input type=\"checkbox\" value=\"" + code + "\"/>" + name +
           "(2)</label></dt>\n</dl>\n";
  }

  static std::string Site2Page(const std::string& code, const std::string& name) {
    // As on site 1, the "(4)" after the name is not expected in the table.
    return "<ul>\n<input type=\"checkbox\" name=\"p_shozaichi_cd[]\" value=\"" + code +
           "\">\n<label>\n<span>" + name + "(4)</span>\n</label>\n</ul>\n";
  }

  QString DbPath() const { return folder_->Path(QStringLiteral("db/mv_data.db")); }

 private slots:
  void initTestCase() { QVERIFY(!server_.Origin().empty()); }

  // Each test gets a fresh folder whose settings point both sites at the local server (site 2 with
  // a trailing slash), and fresh dialogs; the window must report startup finished, already or
  // within 5 seconds.
  void init() {
    folder_ = std::make_unique<AppFolder>();
    folder_->WriteIni(QStringLiteral("[Sites]\nSite1Origin=%1\nSite2Origin=%1/\n")
                          .arg(QString::fromStdString(server_.Origin())));
    dialogs_ = FakeDialogs();
    frm_ = std::make_unique<FrmMain>(folder_->Paths(), dialogs_);
    QSignalSpy started(frm_.get(), &FrmMain::startupFinished);
    frm_->show();
    QVERIFY(!started.isEmpty() || started.wait(5000));
    // Clearing the log and the server's state here keeps startup dialogs and requests out of what
    // each test checks.
    dialogs_.log.clear();
    server_.Clear();
  }

  // The window goes before `init` replaces the folder it was opened on.
  void cleanup() { frm_.reset(); }

  void site1ButtonRefillsTheTable() {
    server_.SetPage("pref=01", Site1Page("01101", "見本市中央区"));
    server_.SetPage("pref=13", Site1Page("13101", "見本区"));
    server_.SetPage("pref=47", Site1Page("47201", "見本市"));
    PaintRecorder painted(frm_->lblStatus);
    // Pending window events run during the update, once per prefecture.
    QString statusWhenIdle;
    // A zero-delay timer fires only when events are processed, so capturing the first prefecture's
    // status shows the update lets the event loop run while it works.
    QTimer::singleShot(0, frm_.get(), [&] { statusWhenIdle = frm_->lblStatus->text(); });

    frm_->UpdateSite1Cities();

    QStringList want;
    for (int n = 1; n <= 47; ++n)
      want << QStringLiteral("県コード：%1 取得中").arg(n);
    QCOMPARE(painted.texts, want);
    QCOMPARE(statusWhenIdle, QStringLiteral("県コード：1 取得中"));
    QCOMPARE(frm_->lblStatus->text(), QStringLiteral("県コード：47 取得中"));
    QCOMPARE(dialogs_.log, QStringList{QStringLiteral("plain|終了")});
    QCOMPARE(CityRows(DbPath(), "T02_City", 1), QStringList{QStringLiteral("01101|見本市中央区")});
    QCOMPARE(CityRows(DbPath(), "T02_City", 13), QStringList{QStringLiteral("13101|見本区")});
    // Prefecture 2 held rows before (the next test checks this) and ends with none, because the
    // server had no cities for it.
    QCOMPARE(CityRows(DbPath(), "T02_City", 2), QStringList{});
    // The page file lies beside the executable, not in db/.
    QVERIFY(QFile::exists(folder_->Path(QStringLiteral("tmp.dat"))));
  }

  void site1PrefectureThatCannotBeFetchedIsReported() {
    server_.SetPage("pref=01", Site1Page("01101", "見本市中央区"));
    server_.SetPage("pref=02", Site1Page("02201", "見本市"));
    server_.SetFailing("pref=02");
    server_.SetFailing("pref=03");
    // Taken before the update so a failing prefecture can be shown to keep its rows.
    const QStringList before2 = CityRows(DbPath(), "T02_City", 2);
    QVERIFY(!before2.isEmpty());
    frm_->SetPace(0);  // no waits between the attempts at a failing page
    frm_->UpdateSite1Cities();
    QCOMPARE(dialogs_.log,
             QStringList{QStringLiteral("plain|終了\n取得できなかった県コード：2,3")});
    QCOMPARE(CityRows(DbPath(), "T02_City", 1), QStringList{QStringLiteral("01101|見本市中央区")});
    QCOMPARE(CityRows(DbPath(), "T02_City", 2), before2);  // kept, not emptied
  }

  void closingTheWindowDuringAnUpdateLeavesTheTableAsItWas() {
    server_.SetPage("pref=01", Site1Page("01101", "見本市中央区"));
    const QStringList before = AllCityRows(DbPath(), "T02_City");
    // The close request arrives while the first prefecture's page is being handled.
    QTimer::singleShot(0, frm_.get(), [this] { frm_->close(); });
    frm_->UpdateSite1Cities();
    QVERIFY(!frm_->isVisible());
    QVERIFY(dialogs_.log.isEmpty());
    // Fewer than 47 requests shows the update stopped instead of fetching every prefecture.
    QVERIFY(server_.Requested().size() < 47u);
    // All 47 prefectures compare equal, so nothing fetched before the close was written.
    QCOMPARE(AllCityRows(DbPath(), "T02_City"), before);
  }

  void nothingFetchedLeavesTheTableAsItWas() {
    for (int n = 1; n <= 5; ++n)
      server_.SetFailing(QStringLiteral("pref=%1").arg(n, 2, 10, QLatin1Char('0')).toStdString());
    const QStringList before = AllCityRows(DbPath(), "T02_City");
    frm_->SetPace(0);
    frm_->UpdateSite1Cities();
    // With the first five prefectures failing, the test expects the could-not-access message and
    // an unchanged table.
    QCOMPARE(dialogs_.log,
             QStringList{QStringLiteral("plain|サイトへのアクセスができませんでした。\n"
                                        "市区町村の一覧は変更していません。")});
    QCOMPARE(AllCityRows(DbPath(), "T02_City"), before);
  }

  void site2ButtonCountsThePrefectures() {
    // Site 2 pages are keyed by the area's alphabetic name; "tokyo" fills prefecture 13 of
    // T03_City.
    server_.SetPage("tokyo", Site2Page("13101", "見本区"));
    const QStringList site1Before = CityRows(DbPath(), "T02_City", 13);
    PaintRecorder painted(frm_->lblStatus);
    frm_->UpdateSite2Cities();
    // Site 2 counts its progress as "n/47", one painted status per prefecture.
    QCOMPARE(painted.texts.size(), 47);
    QCOMPARE(painted.texts.first(), QStringLiteral("1/47 取得中"));
    QCOMPARE(painted.texts.last(), QStringLiteral("47/47 取得中"));
    QCOMPARE(dialogs_.log, QStringList{QStringLiteral("plain|終了")});
    QCOMPARE(CityRows(DbPath(), "T03_City", 13), QStringList{QStringLiteral("13101|見本区")});
    QCOMPARE(CityRows(DbPath(), "T03_City", 1), QStringList{});
    QCOMPARE(CityRows(DbPath(), "T02_City", 13), site1Before);  // the other table is untouched
  }

  void missingOriginLeavesTheTableAlone() {
    // Written after the window opened, so the test expects each update to read the origins when it
    // runs; an empty origin and an ftp one are both reported as unset.
    folder_->WriteIni(QStringLiteral("[Sites]\nSite1Origin=\nSite2Origin=ftp://x.example\n"));
    const QStringList before = CityRows(DbPath(), "T02_City", 13);
    const QStringList before2 = CityRows(DbPath(), "T03_City", 13);
    QVERIFY(!before.isEmpty());
    for (int site : {1, 2}) {
      dialogs_.log.clear();
      site == 1 ? frm_->UpdateSite1Cities() : frm_->UpdateSite2Cities();
      QCOMPARE(dialogs_.log.size(), 1);
      QVERIFY(dialogs_.log.first().startsWith(
          QStringLiteral("info|Error|サイトの接続先が設定されていません。")));
      // The message names the key to fill in, for example "Site2Origin" for the second site.
      QVERIFY(dialogs_.log.first().contains(QStringLiteral("Site%1Origin").arg(site)));
    }
    QCOMPARE(CityRows(DbPath(), "T02_City", 13), before);
    QCOMPARE(CityRows(DbPath(), "T03_City", 13), before2);
  }
};

QTEST_MAIN(CityUpdateTest)
#include "city_update_test.moc"
