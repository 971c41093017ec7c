// The site and area choice: the drop-down's two modes, the area list, the select-all box and
// the labels under the site buttons.
#include <algorithm>

#include "areadb/area_db.h"
#include "window/main_window.h"
#include "window/window_layout.h"

namespace mv::window {

void MainWindow::SetRows(const std::vector<SjisText>& rows) {
  areaItems_ = rows;
  ticks_.assign(rows.size(), false);
  highlighted_ = -1;
  std::vector<std::string> names;
  names.reserve(rows.size());
  for (const SjisText& row : rows)
    names.push_back(SjisToUtf8(row));
  view_.SetItems(Control::clstArea, names);
}

void MainWindow::SetAllTicks(bool checked) {
  for (std::size_t i = 0; i < ticks_.size(); ++i) {
    ticks_[i] = checked;
    view_.SetItemChecked(Control::clstArea, static_cast<int>(i), checked);
  }
}

void MainWindow::Highlight(int row) {
  highlighted_ = row;
  view_.SetCurrentIndex(Control::clstArea, row);
}

void MainWindow::SetSite(Site site) {
  site_ = site;
  const bool site2 = site == Site::kTesska;
  view_.SetChecked(site2 ? Control::rdSelCtgr2 : Control::rdSelCtgr1, true);
  view_.SetChecked(site2 ? Control::rdSelCtgr1 : Control::rdSelCtgr2, false);
}

void MainWindow::SetSelectAll(bool checked, bool runHandler) {
  const bool changed = selectAll_ != checked;
  selectAll_ = checked;
  view_.SetChecked(Control::chkArea, checked);
  // The box's click handler runs whenever the box changes state, unless the change is the area
  // list keeping the box in step with its rows.
  if (changed && runHandler)
    ApplySelectAll();
}

void MainWindow::ApplySelectAll() {
  SetAllTicks(selectAll_);
  if (!ticks_.empty()) {
    Highlight(0);
    if (selectionEnabled_)
      view_.SetFocus(Control::clstArea);
  }
}

void MainWindow::LoadAreaList() {
  SetRows({});
  if (!dbReady_)
    return;
  AreaDb& db = Database();
  SetRows(areaIndex_ <= 0 ? db.SelectAreaNames() : db.SelectCityNames(areaIndex_));
  if (!ticks_.empty())
    Highlight(0);
}

void MainWindow::ChooseSite(int site) {
  site_ = site == 2 ? Site::kTesska : Site::kMiravel;
}

void MainWindow::ClickSite1Label() {
  SetSite(Site::kMiravel);
}

void MainWindow::ClickSite2Label() {
  SetSite(Site::kTesska);
}

void MainWindow::PickArea(int index) {
  Guarded([&] {
    areaIndex_ = std::clamp(index, 0, static_cast<int>(AreaEntries().size()) - 1);
    LoadAreaList();
    SetSelectAll(false, /*runHandler=*/true);
    if (!ticks_.empty())
      view_.SetFocus(Control::clstArea);
  });
}

void MainWindow::TickAllRows(bool checked) {
  Guarded([&] {
    selectAll_ = checked;
    ApplySelectAll();
  });
}

void MainWindow::TickRow(int row, bool checked) {
  if (row < 0 || static_cast<std::size_t>(row) >= ticks_.size())
    return;
  ticks_[static_cast<std::size_t>(row)] = checked;
  // The box follows the rows; setting it this way never ticks or clears the rows.
  const bool allTicked = std::all_of(ticks_.begin(), ticks_.end(), [](bool t) { return t; });
  if (selectAll_ != allTicked)
    SetSelectAll(allTicked, /*runHandler=*/false);
}

void MainWindow::HighlightRow(int row) {
  highlighted_ = row;
}

Selection MainWindow::SelectionAtStart() const {
  Selection s;
  s.site = site_;
  s.prefecture = std::max(areaIndex_, 0);
  for (std::size_t row = 0; row < areaItems_.size() && row < ticks_.size(); ++row) {
    if (!ticks_[row])
      continue;
    // All prefectures: row n - 1 is prefecture n. One prefecture: the row is a city's name.
    if (s.OfPrefectures())
      s.prefectures.push_back(static_cast<int>(row + 1));
    else
      s.cities.push_back(areaItems_[row]);
  }
  return s;
}

void MainWindow::SetSelectionEnabled(bool enabled) {
  selectionEnabled_ = enabled;
  for (const Control c :
       {Control::lblSelCtgr1, Control::lblSelCtgr2, Control::rdSelCtgr1, Control::rdSelCtgr2,
        Control::chkArea, Control::clstArea, Control::cmbArea, Control::btnSites,
        Control::chkAllPages, Control::btnCompare})
    view_.SetEnabled(c, enabled);
}

}  // namespace mv::window
