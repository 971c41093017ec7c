// The main window's form: its caption, client size, and every control's kind, caption, parent,
// position (left, top, width, height; inside a group box relative to the box), initial state and
// control ID, in tab order. Both faces build their controls from this table.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "window/window_view.h"

namespace mv::window {

enum class ControlKind {
  GroupBox,
  RadioButton,
  Label,
  CheckBox,
  DropDownList,
  CheckList,
  Button,
  StatusLabel,
  ProgressBar
};

struct ControlLayout {
  Control id;
  const char* name;  // the control's name in the form, e.g. "btnAction"
  ControlKind kind;
  const char* caption;  // UTF-8; "&" marks the Alt shortcut
  bool inGroup;         // placed inside `group` (its position is relative to the box)
  Control group;
  int x, y, width, height;
  bool enabled;
  bool visible;
  bool tabStop;
  int controlId;  // the Win32 control ID (GetDlgCtrlID)
};

// "Miravel事業所取得ソフト": the window's caption and the caption of plain messages.
inline constexpr const char kAppTitle[] = "Miravel事業所取得ソフト";
inline constexpr int kClientWidth = 393;
inline constexpr int kClientHeight = 308;
// lblStatus is right-aligned: its right edge stays here whatever its text.
inline constexpr int kStatusRight = 386;

// The check box under the buttons, beside the area selection: a job reads the later result
// pages of each city too.
inline constexpr const char kAllPagesCaption[] = "2ページ目以降も取得する";

// The "接続先の設定" dialog's title and the labels of its fields, top to bottom: an origin field
// per site, the example of an origin under them and the extra CA file's field with its browse
// button; then OK and キャンセル.
inline constexpr const char kOriginDialogTitle[] = "接続先の設定";
inline constexpr const char kOriginSite1Label[] = "Miravel";
inline constexpr const char kOriginSite2Label[] = "Tesska";
inline constexpr const char kOriginCaFileLabel[] = "CAファイル";
inline constexpr const char kOriginPlaceholder[] = "https://example.jp";
inline constexpr const char kOriginExample[] = "例: https://example.jp";
inline constexpr const char kOriginBrowseLabel[] = "参照...";
// The browse button's open dialog: its title and the kinds of file it lists (a certificate in
// PEM form, under its usual extensions, or any file).
inline constexpr const char kCaFileDialogTitle[] = "CAファイルの選択";
inline constexpr const char kCaFileTypeName[] = "証明書";
inline constexpr const char kCaFileExtensions[][5] = {"pem", "crt", "cer"};
inline constexpr const char kAllFilesTypeName[] = "すべてのファイル";

// Every control, in tab order (group boxes before their contents).
std::span<const ControlLayout> FormLayout();
const ControlLayout& LayoutOf(Control id);

// cmbArea's entries: "（全都道府県）", then the 47 prefectures in the order of their codes.
const std::vector<std::string>& AreaEntries();
// The 47 prefectures in the order of their codes (1 = 北海道 ... 47 = 沖縄県): the area list as the
// window is built, before the database is read.
const std::vector<std::string>& PrefectureNames();

}  // namespace mv::window
