// The office record's CSV line and its writer, and the company-name normalisation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "job/crawl_job.h"
#include "job/office_output.h"
#include "officefile/office_record.h"
#include "support/test_files.h"

namespace mv {
namespace {

// Fields of a CSV line split at commas outside double quotes ("" inside quotes is one quote).
std::vector<std::string> ParseCsvLine(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back().push_back('"');
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

TEST(CsvLines, HeaderHasSeventeenQuotedShiftJisLabels) {
  EXPECT_EQ(CsvHeaderLine(),
            Sjis("\"会社コード\",\"会社名\",\"会社紹介\",\"サービス内容\",\"郵便番号\",\"住所\","
                 "\"電話番号\",\"FAX番号\",\"交通\",\"営業時間\",\"定休日\",\"代表者\","
                 "\"所属団体名\",\"免許番号\",\"主な取扱物件\",\"会社ホームページ\","
                 "\"詳細ページURL\""));
  EXPECT_EQ(CsvHeaderLine().substr(0, 12), "\"\x89\xEF\x8E\xD0\x83\x52\x81\x5B\x83\x68\"");
  EXPECT_EQ(ParseCsvLine(CsvHeaderLine()).size(), 17u);
}

TEST(CsvLines, RecordLineQuotesEveryValueAndEndsWithAComma) {
  OfficeRecord empty;
  std::string want;
  for (int i = 0; i < kOfficeColumnCount; ++i)
    want += "\"\",";
  EXPECT_EQ(FormatOfficeLine(empty), want);

  OfficeRecord r;
  r[kColCompanyCode] = "A-1";
  r[kColCompanyName] = Sjis("株式会社サンプル");
  r[kColIntroduction] = Sjis("「\"いい家\"」を, ご提案");  // quotes and a comma inside
  r[kColDetailUrl] = "https://one.example/o/1";
  const SjisText line = FormatOfficeLine(r);
  EXPECT_EQ(line.substr(0, 6 + Sjis("株式会社サンプル").size() + 3),
            "\"A-1\",\"" + Sjis("株式会社サンプル") + "\",");
  EXPECT_NE(line.find(Sjis("\"「\"\"いい家\"\"」を, ご提案\",")), std::string::npos);
  const std::string tail = "\"https://one.example/o/1\",";
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
  const std::vector<std::string> fields = ParseCsvLine(line);
  ASSERT_EQ(fields.size(), 18u);  // one more than the header, the last one empty
  EXPECT_EQ(fields[kColIntroduction], r[kColIntroduction]);
  EXPECT_EQ(fields[17], "");
}

class RecordWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    job_.outputFile = testing::TempDir() + "mv_office_record_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv";
    std::remove(job_.outputFile.c_str());
  }
  void TearDown() override {
    job_.output.Close();
    std::remove(job_.outputFile.c_str());
  }
  CrawlJob job_;
};

TEST_F(RecordWriterTest, AppendsTheLineWithCrLfAndMarksData) {
  ASSERT_TRUE(job_.output.Create(job_.outputFile));
  OfficeRecord a, b;
  a[kColCompanyName] = Sjis("有限会社見本");
  b[kColAddress] = Sjis("東京都千代田区1-1");
  WriteOfficeRecord(job_, a);
  EXPECT_EQ(job_.status, JobStatus::kOfficesWritten);
  WriteOfficeRecord(job_, b);
  // Flushed line by line: the file is complete while the stream is still open.
  EXPECT_EQ(test::ReadFileBytes(job_.outputFile),
            FormatOfficeLine(a) + "\r\n" + FormatOfficeLine(b) + "\r\n");
  EXPECT_EQ(job_.officesWritten, 2);
  EXPECT_FALSE(job_.stopRequested.IsSet());
}

TEST_F(RecordWriterTest, FailedWriteStopsTheJob) {
  job_.outputFile = "/dev/full";
  ASSERT_TRUE(job_.output.Create("/dev/full"));
  OfficeRecord r;
  r[kColCompanyName] = "x";
  WriteOfficeRecord(job_, r);
  EXPECT_EQ(job_.status, JobStatus::kOutputFailed);
  EXPECT_TRUE(job_.stopRequested.IsSet());
  EXPECT_NE(job_.outputError.find("/dev/full"), std::string::npos) << job_.outputError;
  EXPECT_EQ(job_.officesWritten, 0);
  // A later office does not turn the outcome back into success.
  WriteOfficeRecord(job_, r);
  EXPECT_EQ(job_.status, JobStatus::kOutputFailed);
  job_.outputFile.clear();  // nothing to remove
}

TEST(NormalizeCompanyName, ExpandsMarksAndWidensParentheses) {
  const std::pair<const char*, const char*> cases[] = {
      {"（有）見本", "有限会社見本"},
      {"（株）見本", "株式会社見本"},
      {"（合）見本", "合同会社見本"},
      {"（同）見本", "合同会社見本"},
      {"（医）見本", "医療法人見本"},
      {"（学）見本", "学校法人見本"},
      {"（独）見本", "独立行政法人見本"},
      {"（弁）見本", "弁護士法人見本"},
      {"（名）見本", "合名会社見本"},
      {"（一財）見本", "一般財団法人見本"},
      {"（一社）日本サンプル協会", "一般社団法人日本サンプル協会"},
      {"（特非）見本", "特定非営利活動法人見本"},
      {"ABC(株)", "ABC株式会社"},
      {"ABC（株）", "ABC株式会社"},
      {"ABC (株)", "ABC 株式会社"},
      {"(一社)見本", "一般社団法人見本"},
      {"見本(株)不動産(有)", "見本株式会社不動産有限会社"},
      {"サンプル(本店)", "サンプル（本店）"},
      {"(株", "（株"},
      {"  \t見本(株) \r\n", "見本株式会社"},
      {"　見本（株）", "　見本株式会社"},  // the full-width space is no blank to trim
      {"", ""},
  };
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(NormalizeCompanyName(Sjis(in)), Sjis(want)) << in;
  }
}

}  // namespace
}  // namespace mv
