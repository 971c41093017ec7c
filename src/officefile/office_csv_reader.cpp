#include "officefile/office_csv_reader.h"

#include <cerrno>
#include <cstring>

#include "platform/open_file.h"
#include "text/cp932_decode_cache.h"
#include "text/sjis_codec.h"
#include "text/sjis_text.h"

namespace mv {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// Shift-JIS as this program writes it: ASCII, half-width katakana, and double-byte characters
// whose lead and trail bytes are in their ranges.
bool IsSjisBytes(const std::string& text) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF))
      continue;
    if (!IsSjisLeadByte(b) || i + 1 >= n)
      return false;
    const auto t = static_cast<unsigned char>(text[++i]);
    if (t < 0x40 || t == 0x7F || t > 0xFC)
      return false;
  }
  return true;
}

// The value in UTF-8; false when it is not Shift-JIS text (a byte pair that is no character of
// the code page decodes as U+FFFD, which no Shift-JIS character stands for).
bool DecodeValue(const std::string& sjis, std::string& utf8) {
  if (!IsSjisBytes(sjis))
    return false;
  utf8.clear();
  AppendUtf8OfCp932(sjis, utf8);
  return utf8.find("\xEF\xBF\xBD") == std::string::npos;
}

}  // namespace

OfficeCsvReader::OfficeCsvReader(const std::string& path) : buffer_(kBufferSize) {
  errno = 0;
  file_ = OpenFileUtf8(path, "rb");
  if (!file_) {
    errno_ = errno ? errno : ENOENT;
    problem_ = CsvProblem::kCannotOpen;
    return;
  }
  // The header: the 17 labels exactly as a job writes them.
  std::string header;
  for (int c = Get(); c != EOF && c != '\n'; c = Get())
    header.push_back(static_cast<char>(c));
  if (problem_ != CsvProblem::kNone)
    return;
  if (!header.empty() && header.back() == '\r')
    header.pop_back();
  if (header != CsvHeaderLine())
    Fail(CsvProblem::kHeader, 1, "the first line is not the header of an office list");
  currentLine_ = 2;
}

OfficeCsvReader::~OfficeCsvReader() {
  if (file_)
    std::fclose(file_);
}

int OfficeCsvReader::Peek() {
  if (pos_ == end_) {
    if (!file_)
      return EOF;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    pos_ = 0;
    if (end_ == 0) {
      if (std::ferror(file_) && problem_ == CsvProblem::kNone) {
        errno_ = errno ? errno : EIO;
        problem_ = CsvProblem::kCannotOpen;
      }
      return EOF;
    }
  }
  return static_cast<unsigned char>(buffer_[pos_]);
}

int OfficeCsvReader::Get() {
  const int c = Peek();
  if (c != EOF)
    ++pos_;
  return c;
}

bool OfficeCsvReader::Fail(CsvProblem problem, long line, const char* what) {
  problem_ = problem;
  problemLine_ = line;
  what_ = what;
  return false;
}

bool OfficeCsvReader::ReadRawLine(std::array<std::string, kOfficeColumnCount>& raw) {
  if (Peek() == EOF)
    return false;
  for (std::size_t v = 0; v < raw.size(); ++v) {
    std::string& value = raw[v];
    value.clear();
    const int first = Get();
    if (first == '\r' || first == '\n' || first == EOF)
      return Fail(CsvProblem::kQuoting, currentLine_, "the line has fewer than 17 values");
    if (first != '"')
      return Fail(CsvProblem::kQuoting, currentLine_, "a value is not enclosed in double quotes");
    const long valueLine = currentLine_;
    for (;;) {
      const int c = Get();
      if (c == EOF)
        return Fail(CsvProblem::kQuoting, valueLine, "the quotes of a value are not closed");
      if (c == '"') {
        if (Peek() != '"')
          break;
        Get();  // a doubled quote inside the value
      } else if (c == '\n') {
        ++currentLine_;
      }
      value.push_back(static_cast<char>(c));
    }
    if (Get() != ',')
      return Fail(CsvProblem::kQuoting, currentLine_,
                  "a double quote inside a value is not doubled, or a comma is missing");
  }
  int c = Get();
  if (c == '\r')
    c = Get();
  if (c == '\n') {
    ++currentLine_;
  } else if (c != EOF) {
    return Fail(CsvProblem::kQuoting, currentLine_, "the line has more than 17 values");
  }
  return true;
}

bool OfficeCsvReader::Next(Row& row) {
  if (problem_ != CsvProblem::kNone)
    return false;
  const long line = currentLine_;
  if (!ReadRawLine(raw_))
    return false;
  for (std::size_t v = 0; v < raw_.size(); ++v) {
    if (!DecodeValue(raw_[v], row[v]))
      return Fail(CsvProblem::kEncoding, line, "a value is not Shift-JIS text");
  }
  return true;
}

std::string OfficeCsvReader::ProblemText() const {
  switch (problem_) {
    case CsvProblem::kNone:
      return {};
    case CsvProblem::kCannotOpen:
      return std::strerror(errno_);
    default:
      return "line " + std::to_string(problemLine_) + ": " + what_;
  }
}

}  // namespace mv
