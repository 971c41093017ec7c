// The Qt face's message boxes as the user meets them: each kind of message the window's logic
// asks for shows its text, icon and the buttons はい / いいえ / キャンセル / OK it offers (the same
// as on Windows), with the right one focused; each button, and closing the box, gives the logic
// the answer it stands for.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "qt/dialogs.h"
#include "qt/japanese_ui.h"
#include "window/window_view.h"

using namespace mv;
using namespace mv::qt;
using mv::window::Message;
using mv::window::MessageAnswer;
using mv::window::MessageButtons;
using mv::window::MessageIcon;

Q_DECLARE_METATYPE(mv::window::Message)
Q_DECLARE_METATYPE(mv::window::MessageAnswer)

namespace {

const Message kResume{"再開確認",
                      "前回中断した取得の続きから再開しますか？",
                      MessageButtons::YesNoCancel,
                      MessageIcon::Question,
                      false,
                      true};
const Message kReplace{"名前を付けて保存の確認",
                       "a.csv は既に存在します。\r\n置き換えますか？",
                       MessageButtons::YesNo,
                       MessageIcon::Question,
                       true,
                       true};
const Message kStop{"中断確認",
                    "取得処理を中断します。\nよろしいですか？",
                    MessageButtons::YesNo,
                    MessageIcon::Question,
                    false,
                    true};
const Message kNotice{"Error",
                      "取得するエリアは１つ以上を選択してください。",
                      MessageButtons::Ok,
                      MessageIcon::Information,
                      false,
                      true};
const Message kPlain{"Miravel事業所取得ソフト",
                     "更新しました。",
                     MessageButtons::Ok,
                     MessageIcon::None,
                     false,
                     false};

// The message box open now; null when there is none.
QMessageBox* OpenBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
      return box;
  }
  return nullptr;
}

// Runs `act` on the message box once it is open (from within its own event loop).
void WhenOpen(std::function<void(QMessageBox&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QMessageBox* box = OpenBox()) {
      timer->stop();
      timer->deleteLater();
      act(*box);
    }
  });
  timer->start();
}

// The texts of the box's buttons without their "&" shortcuts, sorted (the order is the style's).
QStringList ButtonTexts(const QMessageBox& box) {
  QStringList texts;
  for (QAbstractButton* b : box.buttons())
    texts << b->text().remove(QLatin1Char('&'));
  texts.sort();
  return texts;
}

}  // namespace

void Inspect(const QMessageBox& box, const Message& message, const QStringList& buttons,
             const QString& focused, int icon) {
  QCOMPARE(box.windowTitle(), QString::fromStdString(message.caption));
  QCOMPARE(box.text(), QString::fromStdString(message.text).replace("\r\n", "\n"));
  QCOMPARE(int(box.icon()), icon);
  QCOMPARE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint), message.onTop);
  QCOMPARE(ButtonTexts(box), buttons);
  QVERIFY(box.defaultButton());
  QCOMPARE(box.defaultButton()->text().remove(QLatin1Char('&')), focused);
}

class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InstallJapaneseTranslations(*QCoreApplication::instance())); }

  void eachButtonGivesItsAnswer_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<QStringList>("buttons");   // sorted, as ButtonTexts gives them
    QTest::addColumn<QString>("focused");       // the default button's text
    QTest::addColumn<int>("icon");              // QMessageBox::Icon
    QTest::addColumn<QString>("press");         // the button pressed, "Esc" closes the box
    QTest::addColumn<MessageAnswer>("answer");  // what the logic gets
    const auto yesNoCancel = [] {
      QStringList b{QStringLiteral("いいえ(N)"), QStringLiteral("キャンセル"),
                    QStringLiteral("はい(Y)")};
      b.sort();
      return b;
    }();
    const QStringList yesNo{QStringLiteral("いいえ(N)"), QStringLiteral("はい(Y)")};
    const QStringList ok{QStringLiteral("OK")};
    const int question = QMessageBox::Question;
    QTest::newRow("resume: はい") << kResume << yesNoCancel << "はい(Y)" << question << "はい(Y)"
                                  << MessageAnswer::Yes;
    QTest::newRow("resume: いいえ")
        << kResume << yesNoCancel << "はい(Y)" << question << "いいえ(N)" << MessageAnswer::No;
    QTest::newRow("resume: キャンセル")
        << kResume << yesNoCancel << "はい(Y)" << question << "キャンセル" << MessageAnswer::Cancel;
    QTest::newRow("resume: closed")
        << kResume << yesNoCancel << "はい(Y)" << question << "Esc" << MessageAnswer::Cancel;
    QTest::newRow("replace: はい")
        << kReplace << yesNo << "いいえ(N)" << question << "はい(Y)" << MessageAnswer::Yes;
    QTest::newRow("replace: いいえ")
        << kReplace << yesNo << "いいえ(N)" << question << "いいえ(N)" << MessageAnswer::No;
    QTest::newRow("replace: closed")
        << kReplace << yesNo << "いいえ(N)" << question << "Esc" << MessageAnswer::No;
    QTest::newRow("stop: はい") << kStop << yesNo << "はい(Y)" << question << "はい(Y)"
                                << MessageAnswer::Yes;
    QTest::newRow("notice: OK") << kNotice << ok << "OK" << int(QMessageBox::Information) << "OK"
                                << MessageAnswer::Ok;
    QTest::newRow("notice: closed")
        << kNotice << ok << "OK" << int(QMessageBox::Information) << "Esc" << MessageAnswer::Ok;
    QTest::newRow("plain: OK") << kPlain << ok << "OK" << int(QMessageBox::NoIcon) << "OK"
                               << MessageAnswer::Ok;
  }

  void eachButtonGivesItsAnswer() {
    QFETCH(Message, message);
    QFETCH(QStringList, buttons);
    QFETCH(QString, focused);
    QFETCH(int, icon);
    QFETCH(QString, press);
    QFETCH(MessageAnswer, answer);
    QtDialogs dialogs;
    bool seen = false;
    WhenOpen([&](QMessageBox& box) {
      seen = true;
      // A check that fails returns from Inspect alone: the button is pressed anyway.
      Inspect(box, message, buttons, focused, icon);
      if (press == QStringLiteral("Esc")) {
        QTest::keyClick(&box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* b : box.buttons()) {
        if (b->text().remove(QLatin1Char('&')) == press)
          b->click();
      }
      if (box.isVisible())
        box.reject();
    });
    const MessageAnswer got = dialogs.ShowMessage(nullptr, message);
    QVERIFY(seen);
    QCOMPARE(got, answer);
  }

  // The completion path closes a question still open about the running job as いいえ.
  void anOpenQuestionIsClosedAsNo() {
    QtDialogs dialogs;
    WhenOpen([&](QMessageBox&) { dialogs.CloseOpenQuestions(); });
    QCOMPARE(dialogs.ShowMessage(nullptr, kStop), MessageAnswer::No);
  }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
