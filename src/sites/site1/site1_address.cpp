/*
 * Splits site 1's address line into postal code and address, normalising full-width characters
 * first.
 */
#include "sites/site1/site1_address.h"

#include "sites/site1/page_line.h"
#include "text/text_helpers.h"

namespace mv {

void TakeSite1Address(std::string_view valueLine, OfficeRecord& record) {
  static const SjisText kPostalMark = Sjis("〒");
  SjisText text = SjisTrim(ToHalfWidth(CleanLine(valueLine)));
  const std::size_t space = SjisFind(text, " ");
  // SjisFind is 1-based with 0 for "not found", so "〒100-0001 Tokyo" gives the postal code
  // "〒100-0001" (mark included) and the address "Tokyo".
  if (space > 0 && SjisContains(text, kPostalMark)) {
    record[kColPostalCode] = SjisCopy(text, 1, static_cast<long>(space) - 1);
    text = SjisCopy(text, static_cast<long>(space) + 1, static_cast<long>(text.size()));
  }
  record[kColAddress] = SjisTrim(text);
}

}  // namespace mv
