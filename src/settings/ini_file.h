// A plain ini file read and written key by key, like the desktop's profile functions: writing a
// key rewrites the file at once and keeps every other section, key and line as it was.
#pragma once

#include <string>

namespace mv {

// The value of `key` in `[section]`, or `fallback` when the file, section or key is missing.
// Section and key names compare without regard to ASCII case; the value is trimmed and loses a
// pair of quotes around it. A UTF-8 byte-order mark at the start of the file is ignored.
std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& fallback = {});

// The value as a decimal integer; `fallback` when missing or not a whole number.
int ReadIniInt(const std::string& path, const std::string& section, const std::string& key,
               int fallback);

// Sets `key` in `[section]` (adding the section or key when missing) and writes the file,
// through a temporary file renamed over it. Returns false when the file cannot be written.
bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);

}  // namespace mv
