// The site-1 line reader: a page cut into lines, and the two line rules that turn a line into a
// value.
#include <cstddef>

#include "fuzz_checks.h"
#include "sites/site1/page_line.h"
#include "text/page_file.h"
#include "text/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mv;
  const std::string_view text = fuzz::AsText(data, size);
  const std::string_view beforeNul = text.substr(0, text.find('\0'));

  const auto lines = SplitPageLines(text);
  // Lines hold no line end, and with their ends put back they are the text up to its first NUL:
  // every line ended by CR, LF or CR LF, the last one possibly by nothing.
  std::size_t at = 0;
  for (const auto& line : lines) {
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(beforeNul.substr(at, line.size()) == line);
    at += line.size();
    if (at < beforeNul.size()) {
      FUZZ_CHECK(beforeNul[at] == '\r' || beforeNul[at] == '\n');
      at +=
          (beforeNul[at] == '\r' && at + 1 < beforeNul.size() && beforeNul[at + 1] == '\n') ? 2 : 1;
    }
  }
  FUZZ_CHECK(at == beforeNul.size());

  for (const auto& line : lines) {
    const SjisText raw = RawLine(line);
    const SjisText clean = CleanLine(line);
    FUZZ_CHECK(fuzz::IsValidCp932(raw));
    FUZZ_CHECK(fuzz::IsValidCp932(clean));
    FUZZ_CHECK(SjisTrim(raw) == raw);
    FUZZ_CHECK(SjisTrim(clean) == clean);
    FUZZ_CHECK(clean.size() <= raw.size());
    FUZZ_CHECK(StripTags(clean) == clean);
  }
  return 0;
}
