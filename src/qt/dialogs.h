// Every message box and the save dialog of the window go through this interface, so that tests
// can answer them without a person in front of the screen.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "window/window_view.h"

class QWidget;

namespace mv::qt {

// The save-file dialog's settings.
struct SaveFileRequest {
  QString title;
  QString filter;        // "CSVファイル (*.csv);;Excelブック (*.xlsx)"
  QString fileName;      // the proposed name
  QString folder;        // the folder the dialog opens in
  int type = 0;          // the index in `filter` of the type chosen when the dialog opens
  QStringList suffixes;  // each type's extension without its dot ("csv"), in the filter's order
};

// The open dialog's settings: an existing file only.
struct OpenFileRequest {
  QString title;
  QString filter;    // "取得したファイル (*.csv *.xlsx);;…", the first chosen at first
  QString fileName;  // the proposed file (a full path), or empty
  QString folder;    // the folder the dialog opens in
};

// The file chosen in the save dialog and the index of the type chosen in its filter.
struct SaveFileChoice {
  QString path;
  int type = 0;
};

// The "接続先の設定" dialog's fields as it shows and returns them: both sites' origins, the
// extra CA file.
struct SiteOrigins {
  SiteOrigins(QString s1 = {}, QString s2 = {}, QString ca = {}, int focus = 0)
      : site1(std::move(s1)), site2(std::move(s2)), caFile(std::move(ca)), focusSite(focus) {}
  QString site1;
  QString site2;
  QString caFile;
  int focusSite = 0;  // opening: the site (1, 2) whose field has the focus; 0 = the first field
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A message box with `message`'s text, caption, icon and buttons (message_buttons.h: the
  // same buttons as on Windows, はい / いいえ / キャンセル / OK), on top of other windows when it
  // says so. The answer of the button pressed; closing the box answers as its kind says.
  virtual window::MessageAnswer ShowMessage(QWidget* parent, const window::Message& message) = 0;

  // Closes every question still open as if いいえ had been answered: its ShowMessage returns
  // No. The completion path does so before it tells the job's outcome.
  virtual void CloseOpenQuestions() = 0;

  // Asks for the output file and its type; a name typed without an extension gets the chosen
  // type's. It does not ask before overwriting an existing file: the window's logic does.
  // Nothing when the user cancelled.
  virtual std::optional<SaveFileChoice> SaveFileName(QWidget* parent,
                                                     const SaveFileRequest& request) = 0;

  // Asks for an existing file. Nothing when the user cancelled.
  virtual std::optional<QString> OpenFileName(QWidget* parent, const OpenFileRequest& request) = 0;

  // Opens `path` with the desktop's program for its type. False when that failed.
  virtual bool OpenFile(const QString& path) = 0;

  // The "接続先の設定" dialog: one text field per site, the CA file's field and the all-pages box,
  // filled with `current`; OK and キャンセル.
  // What was entered on OK; nothing when the user cancelled.
  virtual std::optional<SiteOrigins> EditOrigins(QWidget* parent, const SiteOrigins& current) = 0;
};

// The real dialogs on the screen.
class QtDialogs : public Dialogs {
 public:
  window::MessageAnswer ShowMessage(QWidget* parent, const window::Message& message) override;
  void CloseOpenQuestions() override;
  std::optional<SaveFileChoice> SaveFileName(QWidget* parent,
                                             const SaveFileRequest& request) override;
  std::optional<QString> OpenFileName(QWidget* parent, const OpenFileRequest& request) override;
  bool OpenFile(const QString& path) override;
  std::optional<SiteOrigins> EditOrigins(QWidget* parent, const SiteOrigins& current) override;

 private:
  std::vector<QPointer<QMessageBox>> openQuestions_;
};

}  // namespace mv::qt
