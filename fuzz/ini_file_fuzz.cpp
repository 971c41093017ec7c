// The settings file reader and writer. The input is a section name, a NUL, a key, a NUL, a
// value, a NUL, and the file as it was before the write.
#include <cstddef>
#include <fstream>
#include <string>

#include "fuzz_checks.h"
#include "settings/ini_file.h"

namespace {

// A section or key name the program writes: letters, digits and "_".
bool IsName(std::string_view s) {
  if (s.empty())
    return false;
  for (char c : s) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok)
      return false;
  }
  return true;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
    s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mv;
  const auto parts = fuzz::SplitInput(fuzz::AsText(data, size), 4);
  const std::string section(parts[0]), key(parts[1]), value(parts[2]);
  const std::string_view before = parts[3];
  // Values are one line of text.
  if (!IsName(section) || !IsName(key) || value.find_first_of("\r\n") != std::string::npos)
    return 0;
  static const std::string path = fuzz::PrivateFilePath("settings.ini");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(before.data(), static_cast<std::streamsize>(before.size()));
  }
  // A key of another section that the file holds before the write.
  const std::string other = section + "_other";
  const std::string otherBefore = ReadIniString(path, other, key, "\x01missing");

  FUZZ_CHECK(WriteIniString(path, section, key, value));
  FUZZ_CHECK(ReadIniString(path, section, key, "\x01missing") == Trim(value));
  FUZZ_CHECK(ReadIniString(path, other, key, "\x01missing") == otherBefore);

  // Writing the same value again leaves the file as it is.
  std::ifstream first(path, std::ios::binary);
  const std::string once((std::istreambuf_iterator<char>(first)), {});
  FUZZ_CHECK(WriteIniString(path, section, key, value));
  std::ifstream second(path, std::ios::binary);
  const std::string twice((std::istreambuf_iterator<char>(second)), {});
  FUZZ_CHECK(once == twice);
  return 0;
}
