/*
 * Windows has no locale widths: available() stays false and Width returns -1.
 */
#include "cli/locale_width.h"

namespace mv::cli {

LocaleWidths::LocaleWidths(bool) {}

LocaleWidths::~LocaleWidths() = default;

int LocaleWidths::Width(char32_t) const {
  return -1;
}

}  // namespace mv::cli
