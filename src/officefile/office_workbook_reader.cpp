/*
 * Reads back a workbook written by WriteOfficeWorkbook. The constructor opens the zip archive,
 * checks the custom properties part for the program's name and the workbook part for the sheet's
 * name, opens the sheet entry, and reads the header row, comparing it with WorkbookColumnLabels.
 * Each Next call then has NextRowXml cut the next row element out of a buffer that ReadMore fills
 * in 64 KiB chunks, and ParseRow decodes that row's inline text cells into the 17 columns. The
 * first problem is stored by Fail, after which Next returns false. The sheet entry stays open from
 * the constructor until end of file or destruction.
 */
#include "officefile/office_workbook_reader.h"

#include <unzip.h>

#include <cerrno>
#include <cstring>

#include "officefile/office_record.h"
#include "officefile/office_workbook.h"
#include "platform/open_file.h"
#include "text/sjis_text.h"

namespace mv {

namespace {

constexpr char kSheetEntry[] = "xl/worksheets/sheet1.xml";
constexpr char kWorkbookEntry[] = "xl/workbook.xml";
constexpr char kCustomPropertiesEntry[] = "docProps/custom.xml";
constexpr std::size_t kChunk = 1 << 16;
// The small parts read whole are never larger than this in a workbook of this program.
constexpr std::size_t kSmallPartLimit = 1 << 20;

// Encodes one code point as one to four UTF-8 bytes; for example U+3042 becomes E3 81 82.
void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The text of an XML text node: the five named entities and numeric references resolved, and
// the writer's "_xHHHH_" escapes of control characters turned back into them. False when a
// reference is not one.
bool DecodeXmlText(std::string_view xml, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < xml.size(); ++i) {
    const char c = xml[i];
    // A "_xHHHH_" escape is seven characters: the closing underscore sits at i + 6, and "i += 6"
    // plus the loop's step moves past it, so "_x000D_" becomes one carriage return.
    if (c == '_' && i + 6 < xml.size() && xml[i + 1] == 'x' && xml[i + 6] == '_' &&
        IsHex(xml[i + 2]) && IsHex(xml[i + 3]) && IsHex(xml[i + 4]) && IsHex(xml[i + 5])) {
      AppendUtf8(out, std::stoul(std::string(xml.substr(i + 2, 4)), nullptr, 16));
      i += 6;
      continue;
    }
    if (c != '&') {
      out.push_back(c);
      continue;
    }
    const std::size_t semi = xml.find(';', i);
    // A reference with no ';', or with ';' more than ten characters on, is refused; "&#x10FFFF;"
    // has its ';' nine characters on.
    if (semi == std::string_view::npos || semi - i > 10)
      return false;
    const std::string_view name = xml.substr(i + 1, semi - i - 1);
    if (name == "amp") {
      out.push_back('&');
    } else if (name == "lt") {
      out.push_back('<');
    } else if (name == "gt") {
      out.push_back('>');
    } else if (name == "quot") {
      out.push_back('"');
    } else if (name == "apos") {
      out.push_back('\'');
    } else if (name.size() > 1 && name[0] == '#') {
      // "&#65;" is read as decimal and "&#x41;" as hex; both give 'A'. Trailing junk or a value
      // above U+10FFFF is refused.
      const bool hex = name[1] == 'x';
      const std::string digits(name.substr(hex ? 2 : 1));
      if (digits.empty())
        return false;
      char* end = nullptr;
      const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      if (*end != '\0' || cp > 0x10FFFF)
        return false;
      AppendUtf8(out, cp);
    } else {
      return false;
    }
    // i is set on the ';', and the loop's ++i steps past it.
    i = semi;
  }
  return true;
}

// The value of attribute `name` in the start tag `tag`; empty when it has none.
std::string_view Attribute(std::string_view tag, std::string_view name) {
  std::size_t at = 0;
  while ((at = tag.find(name, at)) != std::string_view::npos) {
    const std::size_t eq = at + name.size();
    // A match counts only when a space comes before it and =" or =' comes after it. In `<row r="2"
    // spans="1:17"`, the 'r' of "<row" is skipped and the one in ` r="2"` is taken.
    if (at > 0 && tag[at - 1] == ' ' && eq + 1 < tag.size() && tag[eq] == '=' &&
        (tag[eq + 1] == '"' || tag[eq + 1] == '\'')) {
      const std::size_t close = tag.find(tag[eq + 1], eq + 2);
      if (close == std::string_view::npos)
        return {};
      return tag.substr(eq + 2, close - eq - 2);
    }
    // Searching resumes after this false match.
    at = eq;
  }
  return {};
}

// The 0-based column of a cell reference such as "AB12"; -1 when it is none.
int ColumnOfReference(std::string_view ref) {
  int col = 0;
  std::size_t i = 0;
  // Letters are read as bijective base 26: "AB12" gives 1*26+2 = 28, so column 27. A reference
  // with no letters or no row digits gives -1, and so does one whose column is above 16384.
  for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i)
    col = col * 26 + (ref[i] - 'A' + 1);
  if (i == 0 || i == ref.size() || col > 16384)
    return -1;
  return col - 1;
}

}  // namespace

// Owns the archive handle. sheetOpen records whether the sheet entry is still current, so the
// destructor closes that entry before closing the archive.
struct OfficeWorkbookReader::Archive {
  unzFile zip = nullptr;
  bool sheetOpen = false;
  ~Archive() {
    if (zip) {
      if (sheetOpen)
        unzCloseCurrentFile(zip);
      unzClose(zip);
    }
  }
  // The whole of a small part; false when it is missing or cannot be read.
  bool ReadPart(const char* name, std::string& out) {
    out.clear();
    // The 1 asks for a case-sensitive name match.
    if (unzLocateFile(zip, name, 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
      return false;
    char buffer[kChunk];
    int n;
    // Reading stops once kSmallPartLimit bytes are held. n is then still positive, so a part that
    // large is reported as unreadable.
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0 && out.size() < kSmallPartLimit)
      out.append(buffer, static_cast<std::size_t>(n));
    return unzCloseCurrentFile(zip) == UNZ_OK && n == 0;
  }
};

OfficeWorkbookReader::OfficeWorkbookReader(const std::string& path) : archive_(new Archive) {
  // The file is opened here first so that a file that cannot be opened is reported as kCannotOpen
  // with the system's error number. A file that opens but is no zip archive falls through to the
  // check below.
  errno = 0;
  std::FILE* file = OpenFileUtf8(path, "rb");
  if (!file) {
    errno_ = errno ? errno : ENOENT;
    problem_ = CsvProblem::kCannotOpen;
    return;
  }
  std::fclose(file);
  archive_->zip = unzOpen64(path.c_str());
  if (!archive_->zip) {
    Fail(CsvProblem::kHeader, 0, "the file is not a workbook, or it is cut short");
    return;
  }
  std::string part;
  // These are plain substring checks on the raw XML, not a parse of it.
  if (!archive_->ReadPart(kCustomPropertiesEntry, part) ||
      part.find("name=\"Program\"") == std::string::npos ||
      part.find(">miravel<") == std::string::npos) {
    Fail(CsvProblem::kHeader, 0, "the workbook was not written by miravel");
    return;
  }
  if (!archive_->ReadPart(kWorkbookEntry, part) ||
      part.find("name=\"事業所一覧\"") == std::string::npos) {
    Fail(CsvProblem::kHeader, 0, "the workbook has no sheet 事業所一覧");
    return;
  }
  // The sheet entry is left open because office rows are streamed from it by later Next calls.
  if (unzLocateFile(archive_->zip, kSheetEntry, 1) != UNZ_OK ||
      unzOpenCurrentFile(archive_->zip) != UNZ_OK) {
    Fail(CsvProblem::kHeader, 0, "the workbook has no sheet 事業所一覧");
    return;
  }
  archive_->sheetOpen = true;
  Row header;
  if (!NextRowXml() || !ParseRow(header)) {
    // A failure inside NextRowXml or ParseRow keeps its own message and row.
    if (problem_ == CsvProblem::kNone)
      Fail(CsvProblem::kHeader, 1, "the sheet has no header row");
    return;
  }
  // The header must be sheet row 1, and it must match the labels taken from the CSV header line.
  if (row_ != 1 || header != WorkbookColumnLabels())
    Fail(CsvProblem::kHeader, 1, "the first row is not the header of an office list");
}

OfficeWorkbookReader::~OfficeWorkbookReader() = default;

// Returns false so that callers can write "return Fail(...)".
bool OfficeWorkbookReader::Fail(CsvProblem problem, long row, const std::string& what) {
  problem_ = problem;
  problemRow_ = row;
  what_ = what;
  return false;
}

bool OfficeWorkbookReader::ReadMore() {
  if (sheetEnded_)
    return false;
  // Bytes before pos_ have been consumed and are dropped, so the buffer holds only the unread tail
  // plus the new chunk.
  if (pos_ > 0) {
    xml_.erase(0, pos_);
    pos_ = 0;
  }
  char buffer[kChunk];
  const int n = unzReadCurrentFile(archive_->zip, buffer, sizeof buffer);
  if (n > 0) {
    xml_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  // A result of zero (end of entry) or a negative one (read error) both end the sheet. Only the
  // error, or a failed close of the entry, becomes a problem; either way false is returned, and
  // callers check problem_.
  sheetEnded_ = true;
  const int closed = unzCloseCurrentFile(archive_->zip);
  archive_->sheetOpen = false;
  if (n < 0 || closed != UNZ_OK)
    return Fail(CsvProblem::kQuoting, row_ + 1, "the sheet is damaged or cut short");
  return false;
}

bool OfficeWorkbookReader::NextRowXml() {
  for (;;) {
    const std::size_t start = xml_.find("<row", pos_);
    if (start != std::string::npos) {
      const std::size_t tagEnd = xml_.find('>', start);
      // A self-closing row has no cells, so rowXml_ holds only its tag.
      if (tagEnd != std::string::npos && xml_[tagEnd - 1] == '/') {  // an empty row
        rowXml_.assign(xml_, start, tagEnd + 1 - start);
        pos_ = tagEnd + 1;
        return true;
      }
      const std::size_t end = tagEnd == std::string::npos ? tagEnd : xml_.find("</row>", tagEnd);
      if (end != std::string::npos) {
        rowXml_.assign(xml_, start, end - start);
        // Skips the six characters of "</row>".
        pos_ = end + 6;
        return true;
      }
      // The row is not complete yet; keeping pos_ at its start means ReadMore keeps it.
      pos_ = start;  // keep the row's beginning for the next bytes
    } else if (xml_.find("</sheetData>", pos_) != std::string::npos) {
      return false;
    } else {
      pos_ = xml_.size() > 4 ? xml_.size() - 4 : 0;  // "<row" may be split over two reads
    }
    // The entry ran out before "</sheetData>" was seen.
    if (!ReadMore()) {
      if (problem_ == CsvProblem::kNone)
        Fail(CsvProblem::kQuoting, row_ + 1, "the sheet is cut short");
      return false;
    }
  }
}

bool OfficeWorkbookReader::ParseRow(Row& row) {
  const std::string_view xml = rowXml_;
  const std::size_t tagEnd = xml.find('>');
  const std::string_view rowTag = xml.substr(0, tagEnd);
  const std::string r(Attribute(rowTag, "r"));
  // With no r attribute, the row is taken to be the next one. An r that strtol cannot read gives
  // 0, which fails the check below. Gaps are allowed, but rows must only go forward.
  const long number = r.empty() ? row_ + 1 : std::strtol(r.c_str(), nullptr, 10);
  if (number <= row_)
    return Fail(CsvProblem::kQuoting, row_ + 1, "the rows are out of order");
  row_ = number;
  // All 17 values are cleared first, so a column with no cell reads as empty.
  for (std::string& value : row)
    value.clear();
  std::size_t at = tagEnd;
  while ((at = xml.find("<c", at)) != std::string_view::npos) {
    const std::size_t cellTagEnd = xml.find('>', at);
    if (cellTagEnd == std::string_view::npos)
      return Fail(CsvProblem::kQuoting, row_, "a cell is not closed");
    const std::string_view cellTag = xml.substr(at, cellTagEnd - at);
    at = cellTagEnd + 1;
    // A self-closing cell carries no value.
    if (!cellTag.empty() && cellTag.back() == '/')
      continue;  // an empty cell (a format only)
    const int col = ColumnOfReference(Attribute(cellTag, "r"));
    if (col < 0 || col >= kOfficeColumnCount)
      return Fail(CsvProblem::kQuoting, row_, "a cell lies outside the 17 columns");
    // Only inline-string cells are accepted; shared-string and number cells are refused.
    if (Attribute(cellTag, "t") != "inlineStr")
      return Fail(CsvProblem::kQuoting, row_, "a cell is not a text cell written by miravel");
    const std::size_t cellEnd = xml.find("</c>", at);
    if (cellEnd == std::string_view::npos)
      return Fail(CsvProblem::kQuoting, row_, "a cell is not closed");
    // <is><t>text</t></is> (or <t xml:space="preserve">).
    const std::string_view cell = xml.substr(at, cellEnd - at);
    // The text starts after the '>' of the first "<t" tag, so an xml:space attribute is skipped,
    // and ends at the last "</t>".
    const std::size_t t = cell.find("<t");
    const std::size_t textStart = t == std::string_view::npos ? t : cell.find('>', t);
    const std::size_t textEnd = cell.rfind("</t>");
    if (textStart == std::string_view::npos || textEnd == std::string_view::npos ||
        textEnd < textStart)
      return Fail(CsvProblem::kQuoting, row_, "a text cell holds no text");
    // A broken entity becomes an encoding problem, not a structure problem.
    if (!DecodeXmlText(cell.substr(textStart + 1, textEnd - textStart - 1),
                       row[static_cast<std::size_t>(col)]))
      return Fail(CsvProblem::kEncoding, row_, "a cell's text is not well-formed");
    // Skips the four characters of "</c>" before looking for the next cell.
    at = cellEnd + 4;
  }
  return true;
}

bool OfficeWorkbookReader::Next(Row& row) {
  // Once any problem is recorded, including one from the constructor, no more rows are read.
  if (problem_ != CsvProblem::kNone || !archive_->zip)
    return false;
  if (!NextRowXml())
    return false;
  return ParseRow(row);
}

std::string OfficeWorkbookReader::ProblemText() const {
  switch (problem_) {
    case CsvProblem::kNone:
      return {};
    case CsvProblem::kCannotOpen:
      return std::strerror(errno_);
    default:
      // Problems found before the sheet is reached carry row 0 and get no "row N: " prefix.
      return problemRow_ > 0 ? "row " + std::to_string(problemRow_) + ": " + what_ : what_;
  }
}

}  // namespace mv
