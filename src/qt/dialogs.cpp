#include "qt/dialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace mv::qt {

namespace {

// Message texts may carry Windows line ends; a label shows "\n" alone as the line break.
QString ForDisplay(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

void Prepare(QMessageBox& box, QMessageBox::StandardButton defaultButton) {
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

int Run(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, caption, ForDisplay(text), buttons, parent);
  Prepare(box, defaultButton);
  return box.exec();
}

}  // namespace

void QtDialogs::Information(QWidget* parent, const QString& caption, const QString& text) {
  Run(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDialogs::Question(QWidget* parent, const QString& caption, const QString& text,
                         bool defaultNo) {
  QMessageBox box(QMessageBox::Question, caption, ForDisplay(text),
                  QMessageBox::Yes | QMessageBox::No, parent);
  Prepare(box, defaultNo ? QMessageBox::No : QMessageBox::Yes);
  openQuestions_.emplace_back(&box);
  const int answer = box.exec();
  std::erase_if(openQuestions_, [&box](const QPointer<QMessageBox>& q) { return q == &box; });
  return answer == QMessageBox::Yes;
}

QMessageBox::StandardButton QtDialogs::QuestionYesNoCancel(QWidget* parent, const QString& caption,
                                                           const QString& text) {
  const int answer =
      Run(parent, QMessageBox::Question, caption, text,
          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Yes || answer == QMessageBox::No)
    return static_cast<QMessageBox::StandardButton>(answer);
  return QMessageBox::Cancel;
}

void QtDialogs::CloseOpenQuestions() {
  for (const QPointer<QMessageBox>& box : openQuestions_) {
    if (box)
      box->button(QMessageBox::No)->click();
  }
}

void QtDialogs::Plain(QWidget* parent, const QString& caption, const QString& text) {
  Run(parent, QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<SaveFileChoice> QtDialogs::SaveFileName(QWidget* parent,
                                                      const SaveFileRequest& request) {
  if (lastDir_.isEmpty()) {
    lastDir_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (lastDir_.isEmpty() || !QDir(lastDir_).exists())
      lastDir_ = QDir::homePath();
  }
  QFileDialog dlg(parent, request.title, lastDir_, request.filter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.selectFile(request.fileName);
  dlg.setSizeGripEnabled(true);
  // The logic asks about an existing file once it knows the final name and whether the file
  // holds an unfinished job.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
    return std::nullopt;
  const QString chosen = dlg.selectedFiles().constFirst();
  lastDir_ = QFileInfo(chosen).absolutePath();
  const int type = dlg.nameFilters().indexOf(dlg.selectedNameFilter());
  return SaveFileChoice{chosen, type < 0 ? 0 : type};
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
