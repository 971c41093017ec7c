#include "settings/ini_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/file_path.h"

namespace mv {

namespace {

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20)
    ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20)
    --e;
  return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y + 32);
    if (x != y)
      return false;
  }
  return true;
}

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// The file's lines without their line ends. A UTF-8 byte-order mark that an editor put at the
// start is not part of the first line; `mark` (may be null) tells whether there was one.
std::vector<std::string> ReadLines(const std::string& path, bool* mark = nullptr) {
  std::vector<std::string> lines;
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  std::string line;
  if (mark)
    *mark = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (lines.empty() && line.starts_with(kByteOrderMark)) {
      line.erase(0, 3);
      if (mark)
        *mark = true;
    }
    lines.push_back(line);
  }
  return lines;
}

// "[name]" -> name; empty when the line is no section header.
std::string SectionOf(const std::string& line) {
  const std::string t = Trim(line);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']')
    return Trim(t.substr(1, t.size() - 2));
  return {};
}

// Splits "key=value"; false for comments and lines without '='.
bool KeyValueOf(const std::string& line, std::string& key, std::string& value) {
  const std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[')
    return false;
  const std::size_t eq = t.find('=');
  if (eq == std::string::npos)
    return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

// A value in a matching pair of double or single quotes loses them, as the profile functions
// read it: "abc" and 'abc' are abc.
std::string Unquoted(const std::string& v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& fallback) {
  bool inSection = false;
  for (const std::string& line : ReadLines(path)) {
    const std::string s = SectionOf(line);
    if (!s.empty()) {
      inSection = SameName(s, section);
      continue;
    }
    std::string k, v;
    if (inSection && KeyValueOf(line, k, v) && SameName(k, key))
      return Unquoted(v);
  }
  return fallback;
}

int ReadIniInt(const std::string& path, const std::string& section, const std::string& key,
               int fallback) {
  const std::string v = ReadIniString(path, section, key);
  if (v.empty())
    return fallback;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || n < -2147483647L || n > 2147483647L)
    return fallback;
  return static_cast<int>(n);
}

bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
  bool mark = false;
  std::vector<std::string> lines = ReadLines(path, &mark);
  const std::string entry = key + "=" + value;
  bool inSection = false, sectionSeen = false, done = false;
  std::size_t insertAt = lines.size();  // after the last key of the section
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    const std::string s = SectionOf(lines[i]);
    if (!s.empty()) {
      if (inSection)
        break;
      inSection = SameName(s, section);
      if (inSection) {
        sectionSeen = true;
        insertAt = i + 1;
      }
      continue;
    }
    std::string k, v;
    if (inSection && KeyValueOf(lines[i], k, v)) {
      if (SameName(k, key)) {
        lines[i] = entry;
        done = true;
      } else {
        insertAt = i + 1;
      }
    }
  }
  if (!done) {
    if (sectionSeen) {
      lines.insert(lines.begin() + static_cast<long>(insertAt), entry);
    } else {
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    }
  }
  const std::filesystem::path target = PathFromUtf8(path);
  const std::filesystem::path tmp = PathFromUtf8(path + ".tmp");
  std::error_code ec;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out)
      return false;
    // The file keeps its mark: a write changes no line but the key's (without it, text that
    // follows the mark on the first line would become the start of the file).
    if (mark)
      out << kByteOrderMark;
    for (const std::string& l : lines)
      out << l << "\r\n";
    out.flush();
    if (!out) {
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  // Replaces an existing file on every platform (std::rename does not on Windows).
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace mv
