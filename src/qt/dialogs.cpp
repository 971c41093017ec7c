#include "qt/dialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>

#include "window/message_buttons.h"

namespace mv::qt {

namespace {

using window::MessageAnswer;

// Message texts may carry Windows line ends; a label shows "\n" alone as the line break.
QString ForDisplay(const std::string& text) {
  QString t = QString::fromStdString(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

// The standard buttons (their texts come from Qt's Japanese translations): the answer each gives.
struct AnswerButton {
  MessageAnswer answer;
  QMessageBox::StandardButton button;
};
const AnswerButton kAnswerButtons[] = {{MessageAnswer::Ok, QMessageBox::Ok},
                                       {MessageAnswer::Yes, QMessageBox::Yes},
                                       {MessageAnswer::No, QMessageBox::No},
                                       {MessageAnswer::Cancel, QMessageBox::Cancel}};

QMessageBox::StandardButton ButtonOf(MessageAnswer answer) {
  for (const AnswerButton& a : kAnswerButtons) {
    if (a.answer == answer)
      return a.button;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(window::MessageIcon icon) {
  switch (icon) {
    case window::MessageIcon::Information:
      return QMessageBox::Information;
    case window::MessageIcon::Question:
      return QMessageBox::Question;
    case window::MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

MessageAnswer QtDialogs::ShowMessage(QWidget* parent, const window::Message& m) {
  const window::MessageKind& kind = window::KindOf(m.buttons);
  QMessageBox::StandardButtons buttons;
  for (const MessageAnswer a : kind.answers)
    buttons |= ButtonOf(a);
  QMessageBox box(IconOf(m.icon), QString::fromStdString(m.caption), ForDisplay(m.text), buttons,
                  parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(ButtonOf(window::DefaultAnswer(m)));
  box.setEscapeButton(ButtonOf(kind.whenClosed));
  box.setWindowFlag(Qt::WindowStaysOnTopHint, m.onTop);
  // A question that offers いいえ can be closed as いいえ (CloseOpenQuestions).
  const bool question = box.button(QMessageBox::No) != nullptr;
  if (question)
    openQuestions_.emplace_back(&box);
  const int result = box.exec();
  if (question)
    std::erase_if(openQuestions_, [&box](const QPointer<QMessageBox>& q) { return q == &box; });
  for (const AnswerButton& a : kAnswerButtons) {
    if (a.button == result)
      return window::OfferedAnswer(m, a.answer);
  }
  return kind.whenClosed;
}

void QtDialogs::CloseOpenQuestions() {
  for (const QPointer<QMessageBox>& box : openQuestions_) {
    if (box)
      box->button(ButtonOf(MessageAnswer::No))->click();
  }
}

std::optional<SaveFileChoice> QtDialogs::SaveFileName(QWidget* parent,
                                                      const SaveFileRequest& request) {
  QFileDialog dlg(parent, request.title, request.folder, request.filter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setSizeGripEnabled(true);
  // The logic asks about an existing file once it knows the final name and whether the file
  // holds an unfinished job.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  // The type chosen gives a name typed without an extension its own (the dialog itself changes
  // the extension of the name shown when the type changes).
  const QStringList types = dlg.nameFilters();
  const auto suffixOf = [&request](int type) {
    return type >= 0 && type < request.suffixes.size() ? request.suffixes.at(type) : QString();
  };
  if (request.type >= 0 && request.type < types.size())
    dlg.selectNameFilter(types.at(request.type));
  dlg.setDefaultSuffix(suffixOf(request.type));
  QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                   [&dlg, &types, &suffixOf](const QString& f) {
                     dlg.setDefaultSuffix(suffixOf(static_cast<int>(types.indexOf(f))));
                   });
  dlg.selectFile(request.fileName);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
    return std::nullopt;
  const int type = static_cast<int>(types.indexOf(dlg.selectedNameFilter()));
  return SaveFileChoice{dlg.selectedFiles().constFirst(), type < 0 ? 0 : type};
}

std::optional<QString> QtDialogs::OpenFileName(QWidget* parent, const OpenFileRequest& request) {
  QFileDialog dlg(parent, request.title, request.folder, request.filter);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  if (!request.fileName.isEmpty())
    dlg.selectFile(request.fileName);
  dlg.setSizeGripEnabled(true);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
    return std::nullopt;
  return dlg.selectedFiles().constFirst();
}

bool QtDialogs::OpenFile(const QString& path) {
  // The desktop's opener, whose exit status tells whether a program took the file (the
  // toolkit's own call only says the opener started). An opener that keeps running has handed
  // the file on: it is left to finish on its own.
  constexpr int kOpenerWaitMs = 3000;
  auto* opener = new QProcess;
  QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({path});
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  opener->start();
  if (!opener->waitForStarted(kOpenerWaitMs)) {
    delete opener;  // no opener on this system
    return false;
  }
  if (!opener->waitForFinished(kOpenerWaitMs))
    return true;
  return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
}

}  // namespace mv::qt
