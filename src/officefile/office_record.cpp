/*
 * Builds the Shift-JIS text of the office CSV: the header line, each record's quoted line, company
 * names with their legal-form marks written out, and list columns joined with "、". The header is
 * built once and shared.
 */
#include "officefile/office_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mv {

const SjisText& CsvHeaderLine() {
  // Built on first use and returned by reference for every later call.
  static const SjisText header = Sjis(
      "\"会社コード\",\"会社名\",\"会社紹介\",\"サービス内容\",\"郵便番号\",\"住所\",\"電話番号\","
      "\"FAX番号\",\"交通\",\"営業時間\",\"定休日\",\"代表者\",\"所属団体名\",\"免許番号\","
      "\"主な取扱物件\",\"会社ホームページ\",\"詳細ページURL\"");
  return header;
}

SjisText FormatOfficeLine(const OfficeRecord& record) {
  SjisText line;
  std::size_t size = 0;
  // Each value takes 3 bytes more: two quotes and a comma. Any doubled quotes beyond the 8 spare
  // bytes just grow the string.
  for (const SjisText& v : record.col)
    size += v.size() + 3;
  line.reserve(size + 8);
  for (const SjisText& v : record.col) {
    line.push_back('"');
    // A double quote inside a value is doubled so the line stays parseable. '"' is never a
    // trail byte in Shift-JIS, so a plain byte scan is safe.
    for (char c : v) {
      if (c == '"')
        line.push_back('"');
      line.push_back(c);
    }
    // Each value is followed by a comma, the last one too, which the reader requires.
    line.append("\",");
  }
  return line;
}

SjisText NormalizeCompanyName(std::string_view name) {
  struct Mark {
    SjisText shortMark;
    SjisText fullForm;
  };
  static const SjisText kOpen = Sjis("（"), kClose = Sjis("）");
  static const Mark kMarks[] = {
      {Sjis("（有）"), Sjis("有限会社")},       {Sjis("（株）"), Sjis("株式会社")},
      {Sjis("（合）"), Sjis("合同会社")},       {Sjis("（同）"), Sjis("合同会社")},
      {Sjis("（医）"), Sjis("医療法人")},       {Sjis("（学）"), Sjis("学校法人")},
      {Sjis("（独）"), Sjis("独立行政法人")},   {Sjis("（弁）"), Sjis("弁護士法人")},
      {Sjis("（名）"), Sjis("合名会社")},       {Sjis("（一財）"), Sjis("一般財団法人")},
      {Sjis("（一社）"), Sjis("一般社団法人")}, {Sjis("（特非）"), Sjis("特定非営利活動法人")},
  };
  // ASCII parentheses are turned full-width first so the marks match both forms. Example: "(株)ABC"
  // becomes "（株）ABC" and then "株式会社ABC".
  SjisText s = SjisReplaceAll(SjisReplaceAll(name, "(", kOpen), ")", kClose);
  for (const Mark& m : kMarks)
    s = SjisReplaceAll(s, m.shortMark, m.fullForm);
  return SjisTrim(s);
}

void AppendListItem(SjisText& column, std::string_view item) {
  static const SjisText kSeparator = Sjis("、");
  // The separator goes only between items, never before the first.
  if (!column.empty())
    column.append(kSeparator);
  column.append(item);
}

}  // namespace mv
