// The system's reason for a failed file operation in Japanese words, the same for the window
// and the command line on every system.
#pragma once

#include <string>

namespace mv {

// A short Japanese phrase for the error number `err` (errno), e.g. フォルダが見つかりません for
// ENOENT; an error without a phrase of its own is named by its number.
std::string SystemReasonJapanese(int err);

// The same for a file that was to be read: a name that is not there is the file not found
// (ファイルが見つかりません), whether or not its folder is.
std::string SystemReadReasonJapanese(int err);

}  // namespace mv
