// The address field of site 1, shared by the detail page and the list entries.
#pragma once

#include <string_view>

#include "officefile/office_record.h"

namespace mv {

// Reads the address value line into the record: the full-width digits, hyphens and spaces are
// made ASCII; when the text holds "〒" and a space, the part before the first space becomes the
// postal code and the rest the address; otherwise the whole text is the address.
void TakeSite1Address(std::string_view valueLine, OfficeRecord& record);

}  // namespace mv
