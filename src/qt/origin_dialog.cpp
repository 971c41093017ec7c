// The "接続先の設定" dialog on the screen: a text field per site, the extra CA file's field, OK
// and キャンセル.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "qt/dialogs.h"
#include "window/window_layout.h"

namespace mv::qt {

std::optional<SiteOrigins> QtDialogs::EditOrigins(QWidget* parent, const SiteOrigins& current) {
  QDialog dlg(parent);
  dlg.setWindowTitle(QString::fromUtf8(window::kOriginDialogTitle));
  auto* form = new QFormLayout(&dlg);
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
  QLineEdit* caFile = field(QString::fromUtf8(window::kOriginCaFileLabel), current.caFile,
                            QStringLiteral("（なし）"));
  caFile->setObjectName(QStringLiteral("caFile"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  if (current.focusSite == 1 || current.focusSite == 2)
    (current.focusSite == 1 ? site1 : site2)->setFocus();
  if (dlg.exec() != QDialog::Accepted)
    return std::nullopt;
  return SiteOrigins{site1->text(), site2->text(), caFile->text()};
}

}  // namespace mv::qt
