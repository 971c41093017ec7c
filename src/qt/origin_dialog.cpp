// The "接続先の設定" dialog on the screen: a text field per site with the example of an origin
// under them, the extra CA file's field with its browse button, OK and キャンセル.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "qt/dialogs.h"
#include "window/window_layout.h"

namespace mv::qt {

// Runs a modal dialog prefilled from `current`. It returns nullopt when the dialog is cancelled or
// closed, and otherwise returns the three fields' texts exactly as they stand, with no trimming or
// checking here.
std::optional<SiteOrigins> QtDialogs::EditOrigins(QWidget* parent, const SiteOrigins& current) {
  QDialog dlg(parent);
  dlg.setWindowTitle(QString::fromUtf8(window::kOriginDialogTitle));
  // The form is installed on the stack-allocated dialog, and every widget below is created with
  // the dialog as its parent, so all of them are deleted with `dlg` when the function returns.
  auto* form = new QFormLayout(&dlg);
  // Adds one labelled row and returns its line edit, so the caller can still read the text after
  // exec() returns.
  const auto field = [&](const QString& label, const QString& value, const QString& hint) {
    auto* edit = new QLineEdit(value, &dlg);
    edit->setPlaceholderText(hint);
    edit->setMinimumWidth(280);
    form->addRow(label, edit);
    return edit;
  };
  const QString originHint = QString::fromUtf8(window::kOriginPlaceholder);
  QLineEdit* site1 = field(QString::fromUtf8(window::kOriginSite1Label), current.site1, originHint);
  QLineEdit* site2 = field(QString::fromUtf8(window::kOriginSite2Label), current.site2, originHint);
  auto* example = new QLabel(QString::fromUtf8(window::kOriginExample), &dlg);
  example->setObjectName(QStringLiteral("originExample"));
  // An empty label puts the example text in the field column, directly under the two site fields.
  form->addRow(QString(), example);
  // The CA file's field and its browse button share a row.
  auto* caFile = new QLineEdit(current.caFile, &dlg);
  caFile->setPlaceholderText(QStringLiteral("（なし）"));
  caFile->setObjectName(QStringLiteral("caFile"));
  auto* caRow = new QHBoxLayout;
  caRow->addWidget(caFile);
  auto* browse = new QPushButton(QString::fromUtf8(window::kOriginBrowseLabel), &dlg);
  browse->setObjectName(QStringLiteral("caBrowse"));
  // Keeps the browse button from becoming the default button that Enter presses while the user
  // types in a field.
  browse->setAutoDefault(false);
  caRow->addWidget(browse);
  form->addRow(QString::fromUtf8(window::kOriginCaFileLabel), caRow);
  // The lambda holds `dlg` by reference, which is sound because `&dlg` is the connection's context
  // and the connection ends when the dialog is destroyed.
  QObject::connect(browse, &QPushButton::clicked, &dlg, [&dlg, caFile] {
    QStringList patterns;
    for (const char* extension : window::kCaFileExtensions)
      patterns << QStringLiteral("*.") + QString::fromLatin1(extension);
    // The filter has two entries separated by ";;". With extensions such as "pem" and "crt" it
    // reads "<type name> (*.pem *.crt);;<all files name> (*)".
    const QString filter = QString::fromUtf8(window::kCaFileTypeName) + QStringLiteral(" (") +
                           patterns.join(QLatin1Char(' ')) + QStringLiteral(");;") +
                           QString::fromUtf8(window::kAllFilesTypeName) + QStringLiteral(" (*)");
    // The picker starts in the folder of the path already in the field. A relative path resolves
    // against the working directory, and an empty field lets the picker choose its own start
    // folder.
    const QString folder =
        caFile->text().isEmpty() ? QString() : QFileInfo(caFile->text()).absolutePath();
    QFileDialog pick(&dlg, QString::fromUtf8(window::kCaFileDialogTitle), folder, filter);
    // Only a single file that already exists can be chosen.
    pick.setFileMode(QFileDialog::ExistingFile);
    pick.setObjectName(QStringLiteral("caFileDialog"));
    // The field changes only on accept, so a cancelled picker leaves whatever the user typed.
    if (pick.exec() == QDialog::Accepted && !pick.selectedFiles().isEmpty())
      caFile->setText(pick.selectedFiles().constFirst());
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  // The button captions are fixed here rather than left to the platform's translated defaults.
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  // A focusSite of 1 or 2 puts the cursor in that site's field; any other value leaves Qt's
  // default focus.
  if (current.focusSite == 1 || current.focusSite == 2)
    (current.focusSite == 1 ? site1 : site2)->setFocus();
  if (dlg.exec() != QDialog::Accepted)
    return std::nullopt;
  return SiteOrigins{site1->text(), site2->text(), caFile->text()};
}

}  // namespace mv::qt
