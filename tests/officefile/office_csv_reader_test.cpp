// Reading back an office CSV in runs of its buffer: values longer than a run, doubled quotes and
// line breaks that fall on a refill come back whole, and a fault after them is told on its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "officefile/office_csv_reader.h"
#include "officefile/office_record.h"
#include "text/sjis_text.h"

namespace mv {
namespace {

using Row = OfficeCsvReader::Row;

TEST(OfficeCsvReader, ValuesAcrossBufferRefillsComeBackWhole) {
  // Offices of every length from a few bytes to several runs of the buffer, so that refills
  // fall inside values, between the two quotes of a doubled one, and inside line breaks.
  std::vector<Row> offices;
  long lines = 1;  // the header
  for (int k = 0; k < 300; ++k) {
    Row o{};
    o[kColCompanyCode] = std::to_string(131010000 + k);
    o[kColCompanyName] =
        "株式会社\"あおば\"" + std::string(static_cast<std::size_t>(k * 37 % 911), 'x');
    o[kColIntroduction] = std::string(static_cast<std::size_t>(k % 7), '"');
    for (int b = 0; b < k % 4; ++b)
      o[kColIntroduction] += "ご相談\r\nください。";
    o[kColAddress] = "東京都千代田区本町1-" + std::to_string(k);
    o[kColDetailUrl] = "/search/velkan/agent/" + std::to_string(k);
    if (k % 50 == 49)
      o[kColServices] = std::string(70000, '"') + "売買\n" + std::string(70001, 'y');
    lines += 1 + k % 4 + (k % 50 == 49);
    offices.push_back(o);
  }
  const std::string path = testing::TempDir() + "mv_csv_reader_refills.csv";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << CsvHeaderLine() << "\r\n";
    for (const Row& o : offices) {
      OfficeRecord record;
      for (std::size_t c = 0; c < o.size(); ++c)
        record.col[c] = Sjis(o[c]);
      out << FormatOfficeLine(record) << "\r\n";
    }
    out << "\"x\"\"\r\n";  // a value whose quotes are never closed
  }

  {
    OfficeCsvReader reader(path);  // closed before the file is removed
    Row row;
    for (std::size_t i = 0; i < offices.size(); ++i) {
      ASSERT_TRUE(reader.Next(row)) << "office " << i << ": " << reader.ProblemText();
      ASSERT_EQ(row, offices[i]) << "office " << i;
    }
    EXPECT_FALSE(reader.Next(row));
    EXPECT_EQ(reader.problem(), CsvProblem::kQuoting);
    EXPECT_EQ(reader.line(), lines + 1);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace mv
