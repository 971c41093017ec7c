// The CSV text of a prediction, written by the sample server itself rather than by the program
// it checks, so that a fault in the program's CSV writing shows as a difference instead of being
// predicted too: 17 values in double quotes, an embedded double quote doubled, a comma after
// every value, CR LF line ends, Shift-JIS.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace mv::sample {

// The columns of a record, in the order of the header.
enum ExpectedColumn : int {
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
  kColumnCount
};

// One office's values, already in Shift-JIS.
using ExpectedRecord = std::array<std::string, kColumnCount>;

// `utf8` in Shift-JIS as glibc's code page 932 table converts it; a character the table lacks
// becomes "?".
std::string ToShiftJis(const std::string& utf8);

// The whole file: the header line (the 17 labels quoted and separated by commas, with no comma
// after the last) and one line per record, each line ended by CR LF.
std::string CsvFile(const std::vector<ExpectedRecord>& records);

}  // namespace mv::sample
