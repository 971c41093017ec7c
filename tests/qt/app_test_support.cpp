/*
 * FakeDialogs stands in for the window's dialogs: each dialog it shows appends one line to `log`
 * and returns an answer the test set beforehand, taken either from maps keyed by caption or from
 * queues that give one answer per opening. ShowMessage and CloseOpenQuestions share `open_`, a
 * list of pointers to questions living on ShowMessage's stack, so a hook that runs while a
 * question is open can close it and make it answer No. AppFolder gives each window its own
 * temporary program folder with a db directory, an optional database copy and a settings file;
 * ReadFile serves both as a whole-file reader.
 */
#include "app_test_support.h"

#include <QDir>
#include <QFile>

#include "support/test_files.h"

namespace mv::qt::test {

window::MessageAnswer FakeDialogs::ShowMessage(QWidget*, const window::Message& m) {
  const QString caption = QString::fromStdString(m.caption);
  const QString text = QString::fromStdString(m.text);
  // Ok-only messages are answered at once, outside the open-question bookkeeping: logged as
  // "plain" when they have no icon, otherwise as "info" with their caption.
  if (m.buttons == window::MessageButtons::Ok) {
    log << (m.icon == window::MessageIcon::None ? QStringLiteral("plain|%1").arg(text)
                                                : QStringLiteral("info|%1|%2").arg(caption, text));
    return window::MessageAnswer::Ok;
  }
  const bool threeWay = m.buttons == window::MessageButtons::YesNoCancel;
  log << QStringLiteral("%1|%2|%3")
             .arg(threeWay ? QStringLiteral("question3") : QStringLiteral("question"), caption,
                  text);
  lastDefaultNo = m.defaultNo;
  // The question is open while the hook runs (a hook that lets events run is the user taking
  // time to answer).
  OpenQuestion self{caption};
  // `self` lives in this frame; its address in `open_` is what lets CloseOpenQuestions mark it
  // closed while the hook below runs.
  open_.push_back(&self);
  // A caption with no hook, or with an empty function, asks nothing of the test.
  if (const auto hook = onQuestion.find(caption); hook != onQuestion.end() && hook->second)
    hook->second();
  // Removed before returning, so no pointer to this frame's `self` stays in `open_` after the
  // call.
  std::erase(open_, &self);
  // A question closed during its hook answers No, whatever `answers` or `threeWayAnswers` hold for
  // its caption.
  if (self.closed)
    return window::MessageAnswer::No;
  if (threeWay) {
    const auto it = threeWayAnswers.find(caption);
    return it != threeWayAnswers.end() ? it->second : window::MessageAnswer::No;
  }
  const auto it = answers.find(caption);
  // For Yes/No questions, true gives Yes; false or a missing caption gives No.
  return it != answers.end() && it->second ? window::MessageAnswer::Yes : window::MessageAnswer::No;
}

void FakeDialogs::CloseOpenQuestions() {
  for (OpenQuestion* q : open_) {
    // A question already marked closed is skipped, so a second call while it is still open logs
    // nothing more for it.
    if (!q->closed) {
      q->closed = true;
      log << QStringLiteral("closed|%1").arg(q->caption);
    }
  }
}

std::optional<SaveFileChoice> FakeDialogs::SaveFileName(QWidget*, const SaveFileRequest& request) {
  log << QStringLiteral("save|%1|%2|%3").arg(request.title, request.filter, request.fileName);
  saveRequests.push_back(request);
  // The request is logged and kept even when cancelled; `saveDialogs` only counts while `saveAs`
  // is set: the 1st to 99th openings return the choice, and the 100th (++ makes it 100) and later
  // return nothing.
  if (!saveAs || ++saveDialogs >= 100)
    return std::nullopt;
  return SaveFileChoice{*saveAs, saveType};
}

std::optional<QString> FakeDialogs::OpenFileName(QWidget*, const OpenFileRequest& request) {
  log << QStringLiteral("choose|%1|%2|%3").arg(request.title, request.filter, request.fileName);
  // An empty queue cancels; a queued nothing also cancels and is used up like any other answer.
  if (openAnswers.empty())
    return std::nullopt;
  const std::optional<QString> answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

bool FakeDialogs::OpenFile(const QString& path) {
  log << QStringLiteral("open|%1").arg(path);
  // Opens nothing and reports success each time.
  return true;
}

std::optional<SiteOrigins> FakeDialogs::EditOrigins(QWidget*, const SiteOrigins& current) {
  log << QStringLiteral("origins|%1|%2").arg(current.site1, current.site2);
  // The focus is recorded before the answer, so it is kept even when the dialog is cancelled.
  lastOriginFocus = current.focusSite;
  if (originAnswers.empty())
    return std::nullopt;
  const std::optional<SiteOrigins> answer = originAnswers.front();
  originAnswers.pop_front();
  return answer;
}

AppFolder::AppFolder(bool withDb) {
  // The db folder is made first so the copy has a place to go.
  QDir(base_.path()).mkpath(QStringLiteral("db"));
  if (withDb)
    QFile::copy(QStringLiteral(MV_AREA_DB), Path(QStringLiteral("db/mv_data.db")));
  // Gives the database owner read and write so the program can write it; with `withDb` false there
  // is no file there for this to act on.
  QFile::setPermissions(Path(QStringLiteral("db/mv_data.db")),
                        QFile::ReadOwner | QFile::WriteOwner);
}

void AppFolder::WriteIni(const QString& text) const {
  QFile f(IniPath());
  // Truncate replaces any earlier settings; the text goes out as UTF-8 with its line ends as the
  // caller wrote them.
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(text.toUtf8());
}

void AppFolder::WriteDeadOrigins() const {
  // Both sites share the one closed port.
  const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(mv::test::ClosedLoopbackPort());
  WriteIni(QStringLiteral("[Sites]\nSite1Origin=%1\nSite2Origin=%1\n").arg(origin));
}

QString AppFolder::ReadIni() const {
  // Normalizing "\r\n" lets tests compare the settings against "\n" text whichever line ends the
  // program wrote.
  return QString::fromUtf8(ReadFile(IniPath()))
      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  // A missing or unreadable file reads as empty, the same as an empty file.
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}

}  // namespace mv::qt::test
