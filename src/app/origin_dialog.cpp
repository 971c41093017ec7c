// The "接続先の設定" dialog on the screen: a text field per site, OK and キャンセル.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs.h"

namespace mv::app {

// Builds the dialog on the stack on each call, with the current values filled in. The layout,
// fields and buttons are parented to dlg, so they are destroyed with it when the function returns.
// Returns nullopt on キャンセル or when the window is closed; otherwise returns both fields' texts
// untrimmed, including unchanged ones.
std::optional<SiteOrigins> QtDialogs::EditOrigins(QWidget* parent, const SiteOrigins& current) {
  QDialog dlg(parent);
  dlg.setWindowTitle(QStringLiteral("接続先の設定"));
  auto* form = new QFormLayout(&dlg);
  const auto field = [&](const QString& label, const QString& value) {
    auto* edit = new QLineEdit(value, &dlg);
    edit->setPlaceholderText(QStringLiteral("https://host.example"));
    edit->setMinimumWidth(280);
    form->addRow(label, edit);
    return edit;
  };
  QLineEdit* site1 = field(QStringLiteral("Miravel"), current.site1);
  QLineEdit* site2 = field(QStringLiteral("Tesska"), current.site2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  if (dlg.exec() != QDialog::Accepted)
    return std::nullopt;
  // The texts are read here, before dlg goes out of scope and deletes the line edits.
  return SiteOrigins{site1->text(), site2->text()};
}

}  // namespace mv::app
