// The system's reason for a failed file operation, in the words the window's messages use.
#pragma once

#include <string>

namespace mv::window {

// A short Japanese phrase for the error number `err` (errno), e.g. フォルダが見つかりません for
// ENOENT; an error without a phrase of its own is named by its number.
std::string SystemReason(int err);

}  // namespace mv::window
