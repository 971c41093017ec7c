/*
 * Holds the form's control table and the lookups over it, and builds the area list from the
 * prefecture names. Each Control value has one row in kForm, 19 in all, and a control outside a
 * group box names itself as its group.
 */
#include "window/window_layout.h"

#include <array>
#include <stdexcept>

namespace mv::window {

namespace {

using K = ControlKind;
using C = Control;

// clang-format off
constexpr std::array<ControlLayout, 19> kForm{{
  {C::grpSelArea,     "grpSelArea",     K::GroupBox,     " サイトの選択 ",   false, C::grpSelArea,      8,  10, 150, 120, true,  true,  false, 101},
  {C::rdSelCtgr1,     "rdSelCtgr1",     K::RadioButton,  "Miravel ",         true,  C::grpSelArea,     12,  24, 125,  17, true,  true,  true,  102},
  {C::lblSelCtgr1,    "lblSelCtgr1",    K::Label,        "（見本宅建会）",   true,  C::grpSelArea,     28,  44,  84,  12, true,  true,  false, 103},
  {C::rdSelCtgr2,     "rdSelCtgr2",     K::RadioButton,  "Tesska ",          true,  C::grpSelArea,     12,  70, 130,  17, true,  true,  true,  104},
  {C::lblSelCtgr2,    "lblSelCtgr2",    K::Label,        "（全日本見本協会）", true, C::grpSelArea,     28,  90, 108,  12, true,  true,  false, 105},
  {C::grpSelSubArea,  "grpSelSubArea",  K::GroupBox,     " エリアの選択 ",   false, C::grpSelSubArea, 165,  10, 220, 264, true,  true,  false, 106},
  {C::chkArea,        "chkArea",        K::CheckBox,     " 全指定",          true,  C::grpSelSubArea,  13,  21,  68,  17, true,  true,  true,  107},
  {C::cmbArea,        "cmbArea",        K::DropDownList, "",                 true,  C::grpSelSubArea, 100,  18, 110,  20, true,  true,  true,  108},
  {C::clstArea,       "clstArea",       K::CheckList,    "",                 true,  C::grpSelSubArea,  10,  42, 200, 212, true,  true,  true,  109},
  {C::btnSites,       "btnSites",       K::Button,       "接続先の設定 (&S)", false, C::btnSites,        8, 138, 150,  26, true,  true,  true,  110},
  {C::btnAction,      "btnAction",      K::Button,       "取得開始 (&R)",    false, C::btnAction,       8, 170, 150,  30, true,  true,  true,  111},
  {C::btnClear,       "btnClear",       K::Button,       "クリア (&N)",      false, C::btnClear,        8, 202, 150,  30, true,  true,  true,  112},
  {C::btnCancel,      "btnCancel",      K::Button,       "キャンセル (&C)",  false, C::btnCancel,       8, 234, 150,  30, false, true,  true,  113},
  {C::chkAllPages,    "chkAllPages",    K::CheckBox,     kAllPagesCaption, false, C::chkAllPages, 8, 264, 156, 13, true, true, true, 119},
  {C::btnCompare,     "btnCompare",     K::Button,       "前回と比較 (&P)",  false, C::btnCompare,     16, 114, 134,  15, true,  true,  true,  118},
  {C::lblStatus,      "lblStatus",      K::StatusLabel,  "　　",             false, C::lblStatus,     370, 277,  16,  12, true,  true,  false, 114},
  {C::prgBar,         "prgBar",         K::ProgressBar,  "",                 false, C::prgBar,          0, 290, 393,  18, true,  true,  false, 115},
  {C::btnUpdateArea,  "btnUpdateArea",  K::Button,       "mira",             false, C::btnUpdateArea,  88,  -5,  35,  17, false, false, false, 116},
  {C::btnUpdateArea2, "btnUpdateArea2", K::Button,       "tes",              false, C::btnUpdateArea2, 124, -5,  35,  17, false, false, false, 117},
}};
// clang-format on

}  // namespace

// A view over the static table in row order, which is the tab order; it stays valid for the whole
// run.
std::span<const ControlLayout> FormLayout() {
  return kForm;
}

// A linear search over the 19 rows. Every Control enumerator has a row, so only a value cast from
// outside the enum reaches the throw. Positions are relative to the group box: rdSelCtgr1 at (12,
// 24) in grpSelArea at (8, 10) sits at (20, 34) in the client area.
const ControlLayout& LayoutOf(Control id) {
  for (const ControlLayout& c : kForm) {
    if (c.id == id)
      return c;
  }
  throw std::out_of_range("no such control");
}

const std::vector<std::string>& PrefectureNames() {
  // Built once, on the first call, and then shared: the index is the prefecture code minus one,
  // e.g. names[12] is 東京都, code 13.
  static const std::vector<std::string> names = {
      "北海道", "青森県", "岩手県", "宮城県", "秋田県", "山形県",   "福島県", "茨城県",
      "栃木県", "群馬県", "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県",
      "石川県", "福井県", "山梨県", "長野県", "岐阜県", "静岡県",   "愛知県", "三重県",
      "滋賀県", "京都府", "大阪府", "兵庫県", "奈良県", "和歌山県", "鳥取県", "島根県",
      "岡山県", "広島県", "山口県", "徳島県", "香川県", "愛媛県",   "高知県", "福岡県",
      "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県", "鹿児島県", "沖縄県",
  };
  return names;
}

const std::vector<std::string>& AreaEntries() {
  // The lambda runs once, on the first call. With the leading entry at index 0, entry i is the
  // prefecture with code i for 1..47 (entries[13] is 東京都), making 48 entries in all.
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> e{"（全都道府県）"};
    // Both calls return the same static vector, so begin and end belong to one range.
    e.insert(e.end(), PrefectureNames().begin(), PrefectureNames().end());
    return e;
  }();
  return entries;
}

}  // namespace mv::window
