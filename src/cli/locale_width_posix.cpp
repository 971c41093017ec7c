#include <locale.h>
#include <wchar.h>

#include "cli/locale_width.h"

namespace mv::cli {

namespace {

// glibc's C.UTF-8 (built in since 2.35) makes wcwidth answer for every character whatever the
// user's own locale is.
locale_t Utf8Locale() {
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l)
      l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return locale;
}

}  // namespace

LocaleWidths::LocaleWidths(bool use) {
  const locale_t utf8 = use ? Utf8Locale() : static_cast<locale_t>(nullptr);
  if (utf8) {
    previous_ = uselocale(utf8);
    available_ = true;
  }
}

LocaleWidths::~LocaleWidths() {
  if (available_)
    uselocale(static_cast<locale_t>(previous_));
}

int LocaleWidths::Width(char32_t cp) const {
  return wcwidth(static_cast<wchar_t>(cp));
}

}  // namespace mv::cli
