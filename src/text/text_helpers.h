// The three helpers every parser shares: tag removal, splitting, full-width to ASCII.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/sjis_text.h"

namespace mv {

// Removes every match of "<[^>]*>" in a single left-to-right pass; nothing is put in place of a
// removed match. '<<b>>' gives '>'; a '<' without a later '>' stays with the rest of the text.
SjisText StripTags(std::string_view text);

// Appends to `out` the non-empty pieces of `text` between occurrences of `delimiter` (found with
// SjisFind). Pieces are not trimmed; the list is not cleared first. An empty delimiter appends
// the whole (non-empty) text.
void SplitText(std::string_view text, std::string_view delimiter, std::vector<SjisText>& out);

// Replaces the full-width space, hyphen-minus and digits 0-9 by their ASCII forms.
SjisText ToHalfWidth(std::string_view text);

}  // namespace mv
