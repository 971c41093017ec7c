// The width of UTF-8 text on a terminal, in columns: a wide (East Asian) character takes two.
#pragma once

#include <string>
#include <string_view>

namespace mv::cli {

// `text` with every control character and every byte that is not valid UTF-8 replaced by "?",
// so that it cannot move the cursor or change the terminal's state.
std::string PrintableText(std::string_view text);

// The columns `text` (printable UTF-8) takes: wcwidth under a UTF-8 locale, or the built-in
// table of wide characters where no such locale exists.
int DisplayWidth(std::string_view text);

// The same count from the built-in table alone (what DisplayWidth falls back on).
int TableDisplayWidth(std::string_view text);

// `text` (printable UTF-8) if it fits in `columns`; otherwise its end, as much as fits after a
// leading "…" (the end of an area label is the city, the part that changes).
std::string FitToWidth(std::string_view text, int columns);

}  // namespace mv::cli
