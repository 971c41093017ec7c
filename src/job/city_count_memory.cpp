/*
 * Keeps a map from city keys to two counts, filled from the file at construction, looked up and
 * updated in memory, and written back only when Save is called. Save writes every entry to a file
 * ending in ".new" and renames it over the old one, so the old file stays whole when writing
 * fails.
 */
#include "job/city_count_memory.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/file_path.h"

namespace mv {

namespace {

constexpr int kMaxCount = 1000000;  // a count beyond any city: the line is not this program's

// Accepts only one to seven digits, so stoi cannot overflow or see a sign; "1000001" passes the
// digit test but exceeds kMaxCount and is refused.
std::optional<int> CountOf(const std::string& text) {
  if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int n = std::stoi(text);
  return n <= kMaxCount ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

CityCountMemory::CityCountMemory(std::string path) : path_(std::move(path)) {
  if (path_.empty())
    return;
  std::ifstream in(PathFromUtf8(path_), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // key TAB reported TAB listed; any other line is not this program's and is skipped.
    const std::string::size_type second = line.rfind('\t');
    // Without the zero check, second - 1 would wrap around.
    if (second == std::string::npos || second == 0)
      continue;
    const std::string::size_type first = line.rfind('\t', second - 1);
    if (first == std::string::npos || first == 0)
      continue;
    const std::optional<int> reported = CountOf(line.substr(first + 1, second - first - 1));
    const std::optional<int> listed = CountOf(line.substr(second + 1));
    // A later line with the same key replaces an earlier one.
    if (reported && listed)
      counts_[line.substr(0, first)] = CityCount{*reported, *listed};
  }
}

std::string CityCountMemory::PathBeside(const std::string& settingsFile) {
  if (settingsFile.empty())
    return {};
  return PathToUtf8(PathFromUtf8(settingsFile).parent_path() / "city_counts.txt");
}

std::string CityCountMemory::Key(int site, int prefecture, const std::string& cityName) {
  return std::to_string(site) + "|" + std::to_string(prefecture) + "|" + cityName;
}

std::optional<CityCount> CityCountMemory::Find(const std::string& key) const {
  const auto it = counts_.find(key);
  if (it == counts_.end())
    return std::nullopt;
  return it->second;
}

void CityCountMemory::Remember(const std::string& key, const CityCount& count) {
  // Counts outside 0..kMaxCount are dropped, so every saved line passes CountOf on the next load.
  if (count.reported >= 0 && count.reported <= kMaxCount && count.listed >= 0 &&
      count.listed <= kMaxCount)
    counts_[key] = count;
}

bool CityCountMemory::Save() const {
  if (path_.empty())
    return false;
  const std::filesystem::path target = PathFromUtf8(path_);
  std::error_code ec;
  if (!std::filesystem::is_directory(target.parent_path(), ec))
    return false;
  std::filesystem::path temp = target;
  temp += ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const auto& [key, count] : counts_)
      out << key << '\t' << count.reported << '\t' << count.listed << '\n';
    out.flush();
    // A failed write removes the partial file and leaves the old memory untouched.
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  std::error_code other;
  if (ec && std::filesystem::is_regular_file(target, other)) {
    // A system whose rename does not replace: the old memory goes first.
    std::filesystem::remove(target, other);
    ec.clear();
    std::filesystem::rename(temp, target, ec);
  }
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace mv
