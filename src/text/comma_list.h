// Command-line lists such as "1,13" or "千代田区, 港区".
#pragma once

#include <string>
#include <vector>

namespace mv {

// The pieces of `text` between commas, each without the blanks around it (spaces, tabs and
// ideographic spaces), empty pieces included ("a, ,b" gives "a", "", "b"; an empty text gives one
// empty piece).
std::vector<std::string> SplitCommaList(const std::string& text);

}  // namespace mv
