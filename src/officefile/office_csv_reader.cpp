/*
 * Reads an office CSV through a 64 KiB buffer: the constructor opens the file and checks its
 * header, ReadRawLine splits one line into 17 raw quoted values while counting lines, and Next or
 * NextShiftJis check that line's values as Shift-JIS. Next also decodes them to UTF-8, while
 * NextShiftJis hands back its own raw_ array. Fail records the first problem and its line, and
 * once problem_ is set, both Next and NextShiftJis return nothing more. Peek and Get draw bytes
 * from the buffer and call Refill when it runs out.
 */
#include "officefile/office_csv_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/open_file.h"
#include "text/cp932_decode_cache.h"

namespace mv {

namespace {

// A value longer than the buffer is still read whole, appended one buffered run at a time.
constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

OfficeCsvReader::OfficeCsvReader(const std::string& path) : buffer_(kBufferSize) {
  // errno is cleared so that a failed open that sets none is told as ENOENT rather than as some
  // older error.
  errno = 0;
  file_ = OpenFileUtf8(path, "rb");
  if (!file_) {
    errno_ = errno ? errno : ENOENT;
    problem_ = CsvProblem::kCannotOpen;
    return;
  }
  // The header: the 17 labels exactly as a job writes them.
  std::string header;
  // A read error during the header sets problem_ through Refill, which is why it is checked before
  // the header is compared.
  for (int c = Get(); c != EOF && c != '\n'; c = Get())
    header.push_back(static_cast<char>(c));
  if (problem_ != CsvProblem::kNone)
    return;
  // The CR of a CR LF line end is dropped, because CsvHeaderLine holds no line end.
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

int OfficeCsvReader::Refill() {
  if (!file_)
    return EOF;
  // A zero-byte read is either the end or an error, and only ferror tells them apart. An error is
  // recorded only when no problem came first, so the first cause is the one kept.
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  pos_ = 0;
  if (end_ == 0) {
    if (std::ferror(file_) && problem_ == CsvProblem::kNone) {
      errno_ = errno ? errno : EIO;
      problem_ = CsvProblem::kCannotOpen;
    }
    return EOF;
  }
  // The byte is returned without being consumed, as Peek expects.
  return static_cast<unsigned char>(buffer_[pos_]);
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
  // Every value, the 17th too, must be quoted and then followed by a comma, as FormatOfficeLine
  // writes it.
  for (std::size_t v = 0; v < raw.size(); ++v) {
    std::string& value = raw[v];
    value.clear();
    const int first = Get();
    if (first == '\r' || first == '\n' || first == EOF)
      return Fail(CsvProblem::kQuoting, currentLine_, "the line has fewer than 17 values");
    if (first != '"')
      return Fail(CsvProblem::kQuoting, currentLine_, "a value is not enclosed in double quotes");
    // The start line is kept so that an unclosed quote is reported where its value began, not at
    // the end of the file.
    const long valueLine = currentLine_;
    for (;;) {
      // The bytes up to the next quote, taken a buffer's run at a time.
      if (Peek() == EOF)
        return Fail(CsvProblem::kQuoting, valueLine, "the quotes of a value are not closed");
      const char* run = buffer_.data() + pos_;
      // Newlines inside the run before the quote advance currentLine_. Example: the run a b LF c d
      // and then a quote gives length 5 and one newline, so currentLine_ goes up by 1.
      const auto* quote = static_cast<const char*>(std::memchr(run, '"', end_ - pos_));
      const std::size_t length = quote ? static_cast<std::size_t>(quote - run) : end_ - pos_;
      if (std::memchr(run, '\n', length))
        currentLine_ += std::count(run, run + length, '\n');
      value.append(run, length);
      pos_ += length;
      if (!quote)
        continue;
      // The closing quote is skipped. Peek may refill the buffer, so run and quote are not used
      // after this.
      ++pos_;
      if (Peek() != '"')
        break;
      Get();  // a doubled quote inside the value
      value.push_back('"');
    }
    if (Get() != ',')
      return Fail(CsvProblem::kQuoting, currentLine_,
                  "a double quote inside a value is not doubled, or a comma is missing");
  }
  // After the 17th value, an optional CR and then LF end the line. EOF is accepted, so the last
  // line may have no line end.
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
  // The line is taken before reading, so an encoding error names the line where the office begins.
  const long line = currentLine_;
  if (!ReadRawLine(raw_))
    return false;
  for (std::size_t v = 0; v < raw_.size(); ++v) {
    row[v].clear();
    if (!AppendUtf8OfCp932Text(raw_[v], row[v]))
      return Fail(CsvProblem::kEncoding, line, "a value is not Shift-JIS text");
  }
  return true;
}

const OfficeCsvReader::Row* OfficeCsvReader::NextShiftJis() {
  if (problem_ != CsvProblem::kNone)
    return nullptr;
  const long line = currentLine_;
  if (!ReadRawLine(raw_))
    return nullptr;
  // The values are only checked, not decoded. The returned pointer is to raw_, which the next read
  // overwrites.
  for (const std::string& value : raw_) {
    if (!IsCp932Text(value)) {
      Fail(CsvProblem::kEncoding, line, "a value is not Shift-JIS text");
      return nullptr;
    }
  }
  return &raw_;
}

std::string OfficeCsvReader::ProblemText() const {
  switch (problem_) {
    case CsvProblem::kNone:
      return {};
    case CsvProblem::kCannotOpen:
      // For a file that cannot be opened or read, the system's message for the saved error number
      // is used.
      return std::strerror(errno_);
    default:
      return "line " + std::to_string(problemLine_) + ": " + what_;
  }
}

}  // namespace mv
