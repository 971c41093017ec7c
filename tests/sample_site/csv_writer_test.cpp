// The sample server's own CSV writer, byte for byte: the end-to-end tests compare the program's
// file with it, so a fault here would show as a fault of the program.
#include <gtest/gtest.h>

#include <string>

#include "sample-site/csv_writer.h"

namespace mv::sample {
namespace {

TEST(SampleCsvWriter, QuotesEveryValueDoublesQuotesAndEndsLinesWithCommaAndCrLf) {
  ExpectedRecord record;
  record[kColCompanyCode] = "12";
  record[kColCompanyName] = ToShiftJis("株式会社\"見本\"");
  record[kColDetailUrl] = "http://x/a?b=1&c=2";
  const std::string file = CsvFile({record, ExpectedRecord()});

  const std::string header = ToShiftJis(
      "\"会社コード\",\"会社名\",\"会社紹介\",\"サービス内容\",\"郵便番号\",\"住所\",\"電話番号\","
      "\"FAX番号\",\"交通\",\"営業時間\",\"定休日\",\"代表者\",\"所属団体名\",\"免許番号\","
      "\"主な取扱物件\",\"会社ホームページ\",\"詳細ページURL\"");
  std::string empties;
  for (int c = 0; c < 14; ++c)
    empties += "\"\",";
  const std::string first = "\"12\",\"\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0\"\"\x8C\xA9\x96\x7B\"\"\"," +
                            empties + "\"http://x/a?b=1&c=2\",";
  std::string blank;
  for (int c = 0; c < 17; ++c)
    blank += "\"\",";
  EXPECT_EQ(file, header + "\r\n" + first + "\r\n" + blank + "\r\n");
}

TEST(SampleCsvWriter, ShiftJisAsTheCodePageTableHasIt) {
  // The wave dash of opening hours, a half-width katakana, and a character the table lacks.
  EXPECT_EQ(ToShiftJis("9:00〜18:00"),
            "9:00\x81\x60"
            "18:00");
  EXPECT_EQ(ToShiftJis("ｱ"), "\xB1");
  EXPECT_EQ(ToShiftJis("a😀b"), "a?b");
}

}  // namespace
}  // namespace mv::sample
