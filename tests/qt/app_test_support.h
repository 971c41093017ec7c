// What the window tests share: dialogs answered by the test, and a program folder of its own
// for each window (database copy, settings file).
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "qt/dialogs.h"
#include "settings/runtime_paths.h"

namespace mv::qt::test {

// Records every dialog as one line and answers from the test's settings:
//   "info|caption|text", "question|caption|text" (with キャンセル: "question3|caption|text"),
//   "closed|caption", "plain|text",
//   "save|title|filter|name", "choose|title|filter|name" (the open dialog), "open|path",
//   "origins|site1|site2" (the values the origin dialog opens with)
class FakeDialogs : public Dialogs {
 public:
  window::MessageAnswer ShowMessage(QWidget* parent, const window::Message& message) override;
  // Logs "closed|caption" for each question still open; each then answers No.
  void CloseOpenQuestions() override;
  std::optional<SaveFileChoice> SaveFileName(QWidget* parent,
                                             const SaveFileRequest& request) override;
  std::optional<QString> OpenFileName(QWidget* parent, const OpenFileRequest& request) override;
  bool OpenFile(const QString& path) override;
  std::optional<SiteOrigins> EditOrigins(QWidget* parent, const SiteOrigins& current) override;

  // Answers to questions by caption (No when not given).
  std::map<QString, bool> answers;
  // Run when a question with this caption is asked, before it is answered.
  std::map<QString, std::function<void()>> onQuestion;
  // Answers to the questions with キャンセル, by caption (No when not given).
  std::map<QString, window::MessageAnswer> threeWayAnswers;
  // The file the save dialog returns and the index of its type; nothing = the user cancels.
  // The dialog is cancelled from its 100th opening in a test on (a Start that keeps asking
  // fails the test instead of hanging it).
  std::optional<QString> saveAs;
  int saveType = 0;
  int saveDialogs = 0;
  // The open dialog's answers in turn; nothing left = the user cancels.
  std::deque<std::optional<QString>> openAnswers;
  std::vector<SaveFileRequest> saveRequests;  // every opening of the save dialog
  // What the origin dialog returns, one answer per opening; nothing (or no answer left) = the
  // user cancels.
  std::deque<std::optional<SiteOrigins>> originAnswers;

  QStringList log;
  // Whether the last question had No preselected.
  bool lastDefaultNo = false;
  // The site whose field had the focus when the origin dialog last opened.
  int lastOriginFocus = 0;

 private:
  struct OpenQuestion {
    QString caption;
    bool closed = false;
  };
  std::vector<OpenQuestion*> open_;
};

// A program folder: base/db/mv_data.db (a copy of the built database, unless `withDb` is
// false) and room for base/db/mv.ini.
class AppFolder {
 public:
  explicit AppFolder(bool withDb = true);

  RuntimePaths Paths() const { return PortablePaths(base_.path().toStdString()); }
  QString Path(const QString& relative) const { return base_.filePath(relative); }
  QString IniPath() const { return Path(QStringLiteral("db/mv.ini")); }
  void WriteIni(const QString& text) const;
  // Sets both sites' origins to a loopback port nobody listens on: Start goes ahead, and a real
  // crawler finds the site unreachable.
  void WriteDeadOrigins() const;
  // The settings file with its line ends as "\n".
  QString ReadIni() const;

 private:
  QTemporaryDir base_;
};

// The whole content of a file; empty when it cannot be read.
QByteArray ReadFile(const QString& path);

}  // namespace mv::qt::test
