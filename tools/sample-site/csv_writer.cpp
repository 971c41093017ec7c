/*
 * Converts UTF-8 text to code page 932 with one iconv converter per thread, and lays records out
 * as quoted CSV lines. CsvFile converts only the header itself. The records it receives must
 * already be in Shift-JIS, because their bytes are quoted and appended unchanged.
 */
#include "sample-site/csv_writer.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace mv::sample {

namespace {

constexpr const char* kLabels[kColumnCount] = {
    "会社コード", "会社名",   "会社紹介",     "サービス内容",     "郵便番号",     "住所",
    "電話番号",   "FAX番号",  "交通",         "営業時間",         "定休日",       "代表者",
    "所属団体名", "免許番号", "主な取扱物件", "会社ホームページ", "詳細ページURL"};

// The length of the UTF-8 sequence that starts with byte `b` (1 for a stray byte).
std::size_t SequenceLength(unsigned char b) {
  // Lead bytes of 0xF0 and above start four-byte sequences, 0xE0 three and 0xC0 two; continuation
  // bytes and ASCII count as one, so each skip advances at least one byte and the loop always
  // progresses.
  return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

void AppendQuoted(std::string& line, const std::string& value) {
  line += '"';
  for (const char c : value) {
    if (c == '"')
      line += '"';  // never a trail byte in Shift-JIS
    line += c;
  }
  line += '"';
}

// The converter, opened once: a prediction converts every value of thousands of offices.
class Converter {
 public:
  Converter() : cd_(iconv_open("CP932", "UTF-8")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("iconv cannot convert UTF-8 to CP932");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::string ToShiftJis(const std::string& utf8) {
  thread_local Converter converter;
  const iconv_t cd = converter.get();
  // This resets the converter's shift state, which an earlier call on the same thread may have
  // left behind.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Code page 932 takes one byte for ASCII and two for each character that is three bytes in
  // UTF-8, so the input size plus 16 is usually enough room; the E2BIG branch doubles the buffer
  // when it is not.
  std::string out(utf8.size() + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* dst = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    // A result other than -1 means all of the remaining input was converted.
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1))
      break;
    if (errno == E2BIG) {
      const std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() * 2);
      dst = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // A character without a form in the table: "?" in its place.
    if (outLeft == 0) {
      const std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() + 16);
      dst = out.data() + used;
      outLeft = out.size() - used;
    }
    *dst++ = '?';
    --outLeft;
    // For example, an unconvertible three-byte character costs one '?' and skips its three input
    // bytes, and the state reset after it lets conversion resume at the next character.
    const std::size_t skip = std::min(inLeft, SequenceLength(static_cast<unsigned char>(*in)));
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return out;
}

std::string CsvFile(const std::vector<ExpectedRecord>& records) {
  std::string header;
  for (int c = 0; c < kColumnCount; ++c) {
    if (c > 0)
      header += ',';
    AppendQuoted(header, kLabels[c]);
  }
  std::string file = ToShiftJis(header) + "\r\n";
  for (const ExpectedRecord& record : records) {
    for (const std::string& value : record) {
      AppendQuoted(file, value);
      // A comma follows every value, the last one included, which the header line does not have.
      file += ',';
    }
    file += "\r\n";
  }
  return file;
}

}  // namespace mv::sample
