// One office as 17 Shift-JIS columns, its CSV line, and the company-name normalisation.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/sjis_text.h"

namespace mv {

// Column indexes (0-based) in the order of the CSV header.
enum OfficeColumn : int {
  kColCompanyCode = 0,  // 会社コード
  kColCompanyName,      // 会社名
  kColIntroduction,     // 会社紹介
  kColServices,         // サービス内容
  kColPostalCode,       // 郵便番号
  kColAddress,          // 住所
  kColTel,              // 電話番号
  kColFax,              // FAX番号
  kColAccess,           // 交通
  kColBusinessHours,    // 営業時間
  kColHolidays,         // 定休日
  kColRepresentative,   // 代表者
  kColAssociations,     // 所属団体名
  kColLicence,          // 免許番号
  kColPropertyTypes,    // 主な取扱物件
  kColHomepage,         // 会社ホームページ
  kColDetailUrl,        // 詳細ページURL
  kOfficeColumnCount
};

struct OfficeRecord {
  std::array<SjisText, kOfficeColumnCount> col;

  SjisText& operator[](int c) { return col[static_cast<std::size_t>(c)]; }
  const SjisText& operator[](int c) const { return col[static_cast<std::size_t>(c)]; }
};

// The header line (Shift-JIS), without its line end: 17 quoted labels separated by commas.
const SjisText& CsvHeaderLine();

// The CSV line of a record, without its line end: each value quoted and followed by a comma,
// an embedded double quote written doubled.
SjisText FormatOfficeLine(const OfficeRecord& record);

// ASCII parentheses made full-width, the twelve bracketed legal-form marks expanded, trimmed.
SjisText NormalizeCompanyName(std::string_view name);

// Appends `item` to `column`, with "、" in front when the column is not empty.
void AppendListItem(SjisText& column, std::string_view item);

}  // namespace mv
