// What every fuzz harness shares: the input cut into parts, the property check that ends the run
// with a message, and the checks of the promises several readers make (valid Shift-JIS text, one
// office as one CSV line of 17 quoted values).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "officefile/office_record.h"

// The entry point libFuzzer calls, and the corpus replay driver too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace mv::fuzz {

// Prints the broken property and where it was checked, then aborts: libFuzzer keeps the input as
// a crash, the replay driver's run fails.
[[noreturn]] void PropertyFailed(const char* what, const char* file, int line);

#define FUZZ_CHECK(cond)                                     \
  do {                                                       \
    if (!(cond))                                             \
      ::mv::fuzz::PropertyFailed(#cond, __FILE__, __LINE__); \
  } while (0)

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at its first `parts - 1` NUL bytes into `parts` pieces; missing pieces are empty.
std::vector<std::string_view> SplitInput(std::string_view input, std::size_t parts);

// The path of a file named `name` in a folder of this process's own, which is removed with what it
// holds when the process exits.
std::string PrivateFilePath(std::string_view name);

// True when every byte of `text` belongs to a code page 932 character: an ASCII or half-width
// katakana byte, or a lead byte followed by a trail byte.
bool IsValidCp932(std::string_view text);

// The values of a CSV line in which every value is quoted and followed by a comma, an embedded
// quote doubled. False when the line is not of that form.
bool ParseQuotedCsvLine(std::string_view line, std::vector<std::string>& values);

// The record's CSV line holds exactly its 17 values, quoted, each followed by a comma; no value
// holds a line end (one office is one line) and every value is valid Shift-JIS.
void CheckOfficeRecord(const OfficeRecord& record);

// CheckOfficeRecord, and the record's first and last columns hold the office's code and URL
// whatever the page held.
void CheckOfficeRecordOf(const OfficeRecord& record, const SjisText& code, const std::string& url);

}  // namespace mv::fuzz
