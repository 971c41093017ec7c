/*
 * Helpers shared by the fuzz harnesses. A record check formats the record with FormatOfficeLine,
 * reads the line back with the strict quoted-CSV parser and compares it value by value. A
 * formatting change that drops a quote or a trailing comma therefore fails at once. Every failed
 * check ends in PropertyFailed, which flushes its message before aborting.
 */
#include "fuzz_checks.h"

#include <cstdio>
#include <cstdlib>

#include "platform/private_temp_dir.h"

namespace mv::fuzz {

void PropertyFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz property broken: %s (%s:%d)\n", what, file, line);
  std::fflush(stderr);
  std::abort();
}

std::vector<std::string_view> SplitInput(std::string_view input, std::size_t parts) {
  std::vector<std::string_view> out;
  // Stops after parts - 1 cuts, so any later NULs stay inside the last piece, and resize pads with
  // empty views. Example: "a\0b" with 4 parts gives "a", "b", "", "".
  while (out.size() + 1 < parts) {
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos)
      break;
    out.push_back(input.substr(0, nul));
    input.remove_prefix(nul + 1);
  }
  out.push_back(input);
  out.resize(parts);
  return out;
}

std::string PrivateFilePath(std::string_view name) {
  // The folder is made once, on the first call, and shared by every later call. An empty path
  // means no folder could be made, which aborts the run.
  static const PrivateTempDir dir;
  if (dir.path().empty()) {
    std::perror("no private temporary folder");
    std::abort();
  }
  return dir.path() + "/" + std::string(name);
}

bool IsValidCp932(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b <= 0x7F || (b >= 0xA1 && b <= 0xDF))
      continue;
    // A lead byte as the last byte fails, and so does a following byte below 0x40, above 0xFC or
    // equal to 0x7F. Example: a lone "\x82" gives false.
    if (!IsSjisLeadByte(b) || i + 1 == text.size())
      return false;
    const auto t = static_cast<unsigned char>(text[++i]);
    if (t < 0x40 || t == 0x7F || t > 0xFC)
      return false;
  }
  return true;
}

bool ParseQuotedCsvLine(std::string_view line, std::vector<std::string>& values) {
  // An empty line gives true with no values. Example: "a""b","", gives a"b and an empty value.
  values.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '"')
      return false;
    std::string value;
    ++i;
    for (;;) {
      if (i == line.size())
        return false;  // the value is not closed
      if (line[i] == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          value += '"';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      value += line[i++];
    }
    if (i == line.size() || line[i] != ',')
      return false;  // every value is followed by a comma
    ++i;
    values.push_back(std::move(value));
  }
  return true;
}

void CheckOfficeRecord(const OfficeRecord& record) {
  const SjisText line = FormatOfficeLine(record);
  std::vector<std::string> values;
  FUZZ_CHECK(ParseQuotedCsvLine(line, values));
  // The count is checked before the loop indexes values by column, so a short line aborts here.
  FUZZ_CHECK(values.size() == kOfficeColumnCount);
  for (int c = 0; c < kOfficeColumnCount; ++c) {
    FUZZ_CHECK(values[static_cast<std::size_t>(c)] == record[c]);
    FUZZ_CHECK(record[c].find_first_of("\r\n") == SjisText::npos);
    FUZZ_CHECK(IsValidCp932(record[c]));
  }
}

void CheckOfficeRecordOf(const OfficeRecord& record, const SjisText& code, const std::string& url) {
  CheckOfficeRecord(record);
  FUZZ_CHECK(record[kColCompanyCode] == code);
  FUZZ_CHECK(record[kColDetailUrl] == url);
}

}  // namespace mv::fuzz
