// The site and area choice: the drop-down's two modes, the area list, the select-all box and
// the labels under the site buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "app/click_label.h"
#include "app/frm_main.h"
#include "areadb/area_db.h"

namespace mv::app {

// Appends one checkable, unticked row per text, shown as UTF-8, and keeps the Shift-JIS text in
// areaItems_ at the same index. settingRows_ stays set meanwhile, so the itemChanged handler does
// not run clstAreaClickCheck once per added row.
void TFrmMain::AddAreaRows(const std::vector<SjisText>& rows) {
  settingRows_ = true;
  for (const SjisText& row : rows) {
    auto* item = new QListWidgetItem(QString::fromStdString(SjisToUtf8(row)));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    clstArea->addItem(item);
    areaItems_.push_back(row);
  }
  settingRows_ = false;
}

// Runs under settingRows_ so that ticking or clearing every row does not call clstAreaClickCheck,
// which would move the select-all box while it is being applied.
void TFrmMain::SetAllRows(bool checked) {
  settingRows_ = true;
  for (int i = 0; i < clstArea->count(); ++i)
    clstArea->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  settingRows_ = false;
}

// The list and areaItems_ are emptied together so their indexes stay aligned. The list is refilled
// only when the database is ready.
void TFrmMain::LoadAreaList() {
  settingRows_ = true;
  clstArea->clear();
  areaItems_.clear();
  settingRows_ = false;
  if (!gDbReady)
    return;
  const int index = cmbArea->currentIndex();
  AreaDb& db = Database();
  // Index 0, the all-prefectures entry, lists the area names. Any other index lists the cities for
  // that entry's index. A negative index, when nothing is current, counts as 0.
  AddAreaRows(index <= 0 ? db.SelectAreaNames() : db.SelectCityNames(index));
  if (clstArea->count() > 0)
    clstArea->setCurrentRow(0);
}

void TFrmMain::cmbAreaClick() {
  LoadAreaList();
  chkArea->setChecked(false);
  if (clstArea->count() > 0)
    clstArea->setFocus();
}

void TFrmMain::chkAreaClick() {
  SetAllRows(chkArea->isChecked());
  if (clstArea->count() > 0) {
    clstArea->setCurrentRow(0);
    if (clstArea->isEnabled())
      clstArea->setFocus();
  }
}

// The select-all box should be ticked exactly when no row is unticked, so an empty list leaves it
// ticked. It is touched only when it disagrees.
void TFrmMain::clstAreaClickCheck() {
  bool anyUnticked = false;
  for (int i = 0; i < clstArea->count() && !anyUnticked; ++i)
    anyUnticked = clstArea->item(i)->checkState() != Qt::Checked;
  // The box follows the rows; setting it this way must not tick or clear the rows.
  if (chkArea->isChecked() == anyUnticked) {
    DetachChkAreaHandler();
    chkArea->setChecked(!anyUnticked);
    AttachChkAreaHandler();
  }
}

void TFrmMain::lblSelCtgr1Click() {
  rdSelCtgr1->setChecked(true);
}

void TFrmMain::lblSelCtgr2Click() {
  rdSelCtgr2->setChecked(true);
}

// Copies the selection into a JobSelection. The combo index is clamped to 0, every combo text is
// converted back to Shift-JIS, and the row texts and a tick flag per row share the indexes of
// areaItems_.
JobSelection TFrmMain::SnapshotSelection() const {
  JobSelection s;
  s.cmbAreaIndex = std::max(cmbArea->currentIndex(), 0);
  for (int i = 0; i < cmbArea->count(); ++i)
    s.cmbAreaItems.push_back(Utf8ToSjis(cmbArea->itemText(i).toStdString()));
  s.clstAreaItems = areaItems_;
  for (int i = 0; i < clstArea->count(); ++i)
    s.clstAreaChecked.push_back(clstArea->item(i)->checkState() == Qt::Checked);
  s.rdSelCtgr1 = rdSelCtgr1->isChecked();
  return s;
}

// The site and area controls, together with btnSites, are enabled or disabled as one group.
void TFrmMain::SetSelectionEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           lblSelCtgr1, lblSelCtgr2, rdSelCtgr1, rdSelCtgr2, chkArea, clstArea, cmbArea, btnSites})
    w->setEnabled(enabled);
}

}  // namespace mv::app
