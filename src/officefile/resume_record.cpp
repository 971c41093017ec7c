/*
 * Saves and loads a job's progress record as a text file. The file holds a magic line, then "name
 * value" lines in a fixed order, then "end". Shift-JIS names are stored as lowercase hex digits.
 * ReadProgressRecord gathers the lines up to "end" into a map and returns a record only when the
 * magic, the "end" line and every field are present and in range, so a file cut short is reported
 * as unreadable. SelectionKey and ParseSelectionKey turn a Selection into the text of the
 * selection line and back. Writing and removing go through the durable file helpers.
 */
#include "officefile/resume_record.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/durable_file.h"
#include "platform/file_path.h"

namespace mv {

namespace {

// The first line must equal this exactly, or the file is not read as a record.
constexpr const char* kMagic = "miravel-resume 1";

// Shift-JIS text as hex digits, so that a name never breaks the record's lines.
std::string Hex(const SjisText& text) {
  // Each byte becomes two lowercase digits; for example the bytes 93 8C give "938c".
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 0x0f]);
  }
  return out;
}

// Only lowercase digits are accepted, as Hex writes them. An odd length is refused, and empty hex
// gives empty text.
bool FromHex(const std::string& hex, SjisText& text) {
  if (hex.size() % 2 != 0)
    return false;
  text.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (std::size_t k = i; k < i + 2; ++k) {
      const char c = hex[k];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0)
        return false;
      v = v * 16 + d;
    }
    text.push_back(static_cast<char>(v));
  }
  return true;
}

bool ToNumber(const std::string& s, long long max, long long& out) {
  // Only plain digits are accepted, with no sign or spaces. A 19-digit value beyond long long
  // range is clamped by strtoll to its maximum, which is above every max passed here, so it is
  // refused.
  if (s.empty() || s.size() > 19)
    return false;
  for (char c : s) {
    if (c < '0' || c > '9')
      return false;
  }
  out = std::strtoll(s.c_str(), nullptr, 10);
  return out <= max;
}

// The accounting figures, each on a line of its own.
struct CountField {
  const char* name;
  int JobProgressRecord::*field;
};
// Both Format and ReadProgressRecord walk this one table, so each line name stays paired with its
// field. An entry added here is both written and required when reading.
constexpr CountField kCounts[] = {
    {"incomplete-records", &JobProgressRecord::incompleteRecords},
    {"pages-requested", &JobProgressRecord::pagesRequested},
    {"pages-fetched", &JobProgressRecord::pagesFetched},
    {"pages-failed", &JobProgressRecord::pagesFailed},
    {"retries", &JobProgressRecord::retries},
    {"cities-over-first-page", &JobProgressRecord::citiesOverFirstPage},
    {"offices-not-read", &JobProgressRecord::officesNotRead},
};

std::string Format(const JobProgressRecord& r) {
  std::ostringstream out;
  out << kMagic << "\n"
      << "selection " << r.selection << "\n"
      << "next-area " << r.nextArea << "\n"
      << "next-city " << r.nextCity << "\n"
      << "csv-length " << r.csvLength << "\n"
      << "offices " << r.offices << "\n"
      << "last-city " << Hex(r.lastCity) << "\n";
  for (const CountField& f : kCounts)
    out << f.name << " " << r.*f.field << "\n";
  out << "end\n";
  return out.str();
}

}  // namespace

std::string ProgressRecordPath(const std::string& csvPath) {
  return csvPath + ".miravel-resume";
}

std::string SelectionKey(const Selection& sel) {
  std::string key = "site" + std::to_string(SiteNumber(sel.site)) + "/area" +
                    std::to_string(sel.prefecture) + "/";
  bool first = true;
  // Puts a comma before every item except the first.
  const auto separate = [&] {
    if (!first)
      key += ",";
    first = false;
  };
  // The driver's area keys: the prefecture's number, or the city's name.
  if (sel.OfPrefectures()) {
    for (const int prefecture : sel.prefectures) {
      separate();
      key += std::to_string(prefecture);
    }
  } else {
    for (const SjisText& city : sel.cities) {
      separate();
      key += Hex(city);
    }
  }
  return key;
}

std::optional<Selection> ParseSelectionKey(const std::string& key) {
  // "site1/area0/1,13" or "site2/area13/<hex name>,<hex name>".
  const std::size_t slash1 = key.find('/');
  // Both slashes are required. Anything after the second slash is taken as the item list.
  const std::size_t slash2 = slash1 == std::string::npos ? slash1 : key.find('/', slash1 + 1);
  if (slash2 == std::string::npos)
    return std::nullopt;
  const std::string site = key.substr(0, slash1);
  const std::string area = key.substr(slash1 + 1, slash2 - slash1 - 1);
  long long index = 0;
  // The area index must be from 0 to 47.
  if ((site != "site1" && site != "site2") || area.rfind("area", 0) != 0 ||
      !ToNumber(area.substr(4), 47, index))
    return std::nullopt;
  Selection sel;
  sel.site = site == "site1" ? Site::kMiravel : Site::kTesska;
  sel.prefecture = static_cast<int>(index);
  const std::string items = key.substr(slash2 + 1);
  for (std::size_t from = 0; from < items.size();) {
    std::size_t comma = items.find(',', from);
    if (comma == std::string::npos)
      comma = items.size();
    const std::string item = items.substr(from, comma - from);
    long long number = 0;
    SjisText name;
    // With area 0 the items are prefecture numbers from 1 to 47; otherwise they are non-empty hex
    // city names. An empty item between two commas is refused.
    if (sel.prefecture == 0 && ToNumber(item, 47, number) && number >= 1)
      sel.prefectures.push_back(static_cast<int>(number));
    else if (sel.prefecture != 0 && !item.empty() && FromHex(item, name))
      sel.cities.push_back(name);
    else
      return std::nullopt;
    from = comma + 1;
  }
  return sel;
}

bool WriteProgressRecord(const std::string& csvPath, const JobProgressRecord& record) {
  return ReplaceFileDurably(ProgressRecordPath(csvPath), Format(record));
}

std::optional<JobProgressRecord> ReadProgressRecord(const std::string& csvPath, bool* unreadable) {
  if (unreadable)
    *unreadable = false;
  std::ifstream in(PathFromUtf8(ProgressRecordPath(csvPath)), std::ios::binary);
  // A missing file gives nothing and leaves `unreadable` false.
  if (!in)
    return std::nullopt;
  std::string line;
  std::map<std::string, std::string> fields;
  bool magic = false, end = false;
  while (std::getline(in, line)) {
    if (!magic) {
      magic = line == kMagic;
      // A wrong first line stops reading, so the record fails below.
      if (!magic)
        break;
      continue;
    }
    if (line == "end") {
      end = true;
      break;
    }
    const std::size_t space = line.find(' ');
    // A later line with the same name replaces the earlier one. A line with no space is stored
    // with an empty value.
    fields[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  JobProgressRecord r;
  long long nextArea = 0, nextCity = 0, offices = 0;
  // operator[] yields an empty string for a missing name, and ToNumber refuses that. An empty
  // last-city is accepted, since FromHex of "" succeeds.
  bool ok = magic && end && fields.count("selection") &&
            ToNumber(fields["next-area"], 1000000, nextArea) &&
            ToNumber(fields["next-city"], 1000000, nextCity) &&
            ToNumber(fields["csv-length"], (1LL << 62), r.csvLength) &&
            ToNumber(fields["offices"], 1000000000, offices) &&
            FromHex(fields["last-city"], r.lastCity);
  for (const CountField& f : kCounts) {
    long long v = 0;
    // Once ok is false the remaining counts are not parsed and are stored as 0, but the record is
    // discarded anyway.
    ok = ok && ToNumber(fields[f.name], 1000000000, v);
    r.*f.field = static_cast<int>(v);
  }
  if (!ok) {
    if (unreadable)
      *unreadable = true;
    return std::nullopt;
  }
  // Fields are copied into the record only after every check has passed.
  r.selection = fields["selection"];
  r.nextArea = static_cast<int>(nextArea);
  r.nextCity = static_cast<int>(nextCity);
  r.offices = static_cast<int>(offices);
  return r;
}

void RemoveProgressRecord(const std::string& csvPath) {
  const std::string path = ProgressRecordPath(csvPath);
  // The leftover ".new" file is removed before the record itself.
  RemoveFileDurably(path + ".new");
  RemoveFileDurably(path);
}

}  // namespace mv
