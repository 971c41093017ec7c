// Character widths as the system's UTF-8 locale gives them (wcwidth), where there is one: for
// the time an object lives, the calling thread uses that locale.
#pragma once

#include <locale.h>

namespace mv::cli {

class LocaleWidths {
 public:
  // `use`: false gives an object without a locale (available() is false).
  explicit LocaleWidths(bool use);
  ~LocaleWidths();
  LocaleWidths(const LocaleWidths&) = delete;
  LocaleWidths& operator=(const LocaleWidths&) = delete;

  // False where no UTF-8 locale can be had (always on Windows, whose C library has no wcwidth):
  // the caller's built-in table stands in.
  bool available() const { return available_; }
  // The locale's width of `cp`; negative when it does not know the character.
  int Width(char32_t cp) const;

 private:
  bool available_ = false;
  void* previous_ = nullptr;  // the thread's locale before, given back at the end
};

}  // namespace mv::cli
