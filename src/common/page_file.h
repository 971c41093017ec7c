// Loading a downloaded page file into lines.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace mv {

// Raised when a page file cannot be read (in particular when it does not exist).
class PageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the whole file and splits it into lines at CR LF, a lone CR or a lone LF. A final line
// without a line end is included; no empty line follows a final line end; empty lines in between
// are kept; a NUL byte ends the text. Lines are neither converted nor trimmed.
// Throws PageFileError when the file cannot be opened.
std::vector<std::string> LoadPageLines(const std::string& path);

// Splits an in-memory text with the same rules (used by LoadPageLines and by tests/benchmarks).
std::vector<std::string> SplitPageLines(std::string_view text);

// True when a regular file exists at `path`.
bool PageFileExists(const std::string& path);

}  // namespace mv
