/*
 * Keeps a job's resume point beside its CSV as a small text record: a magic line, "key value"
 * lines and a closing "end" line. Writing goes to a ".new" file that is synced and renamed over
 * the record, and then the folder is synced, so a reader finds either the old record or the new
 * one whole. Reading accepts a record only when the magic, every required field and the end line
 * check out, and it tells a damaged file apart from an absent one.
 */
#include "crawl/job_progress_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "crawl/crawl_job.h"

namespace mv {

namespace {

constexpr const char* kMagic = "miravel-resume 1";

// Shift-JIS text as hex digits, so that a name never breaks the record's lines.
std::string Hex(const SjisText& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    // Two lowercase digits per byte, high nibble first: the byte 0x8F becomes "8f".
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 0x0f]);
  }
  return out;
}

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
  // Only digits are accepted, with no sign or blanks. A 19-digit value beyond the long long range
  // saturates in strtoll to LLONG_MAX, which exceeds every max passed here, so it is refused too.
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
// Format and ReadProgressRecord both walk this table, so a figure listed here is written and also
// required on reading. A record that lacks a listed name is refused.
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

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // A write interrupted by a signal is retried. A zero-byte write counts as failure, since the
    // loop would otherwise make no progress.
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a rename in the folder of `path` durable.
bool SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // For "out/a.csv.miravel-resume" the folder is "out". A bare name uses ".", and a file directly
  // under the root uses "/".
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

std::string ProgressRecordPath(const std::string& csvPath) {
  return csvPath + ".miravel-resume";
}

std::string SelectionKey(const JobSelection& sel) {
  std::string key = std::string(sel.rdSelCtgr1 ? "site1" : "site2") + "/area" +
                    std::to_string(sel.cmbAreaIndex) + "/";
  bool first = true;
  for (std::size_t i = 0; i < sel.clstAreaItems.size(); ++i) {
    if (i >= sel.clstAreaChecked.size() || !sel.clstAreaChecked[i])
      continue;
    if (!first)
      key += ",";
    first = false;
    // The driver's area keys: the prefecture's number, or the city's name.
    key += sel.cmbAreaIndex == 0 ? std::to_string(i + 1) : Hex(sel.clstAreaItems[i]);
  }
  return key;
}

bool WriteProgressRecord(const std::string& csvPath, const JobProgressRecord& record) {
  const std::string path = ProgressRecordPath(csvPath);
  const std::string fresh = path + ".new";
  // Made anew, never through a link someone put in its place (the folder may be shared).
  ::unlink(fresh.c_str());
  // O_EXCL together with O_NOFOLLOW makes the open fail rather than write through anything that
  // appears between the unlink and here.
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  bool ok = WriteAll(fd, Format(record)) && ::fsync(fd) == 0;
  // close may change errno, so the cause of a failed write or fsync is kept here.
  const int savedErrno = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(fresh.c_str(), path.c_str()) != 0) {
    const int e = ok ? errno : savedErrno;
    ::unlink(fresh.c_str());
    // errno is restored after the unlink, so the caller sees the cause of the failed step and not
    // one from the cleanup.
    errno = e;
    return false;
  }
  return SyncFolderOf(path);
}

std::optional<JobProgressRecord> ReadProgressRecord(const std::string& csvPath, bool* unreadable) {
  if (unreadable)
    *unreadable = false;
  std::ifstream in(ProgressRecordPath(csvPath), std::ios::binary);
  if (!in)
    return std::nullopt;
  std::string line;
  std::map<std::string, std::string> fields;
  bool magic = false, end = false;
  while (std::getline(in, line)) {
    if (!magic) {
      // A first line other than the magic stops reading, and the record then counts as unreadable.
      magic = line == kMagic;
      if (!magic)
        break;
      continue;
    }
    if (line == "end") {
      end = true;
      break;
    }
    const std::size_t space = line.find(' ');
    // A later duplicate key replaces an earlier one, and unknown keys are ignored. A line without
    // a space maps its whole text to an empty value.
    fields[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  JobProgressRecord r;
  long long nextArea = 0, nextCity = 0, offices = 0;
  // A missing key reads as an empty string through operator[]. ToNumber refuses that, but an empty
  // last-city decodes to empty text and passes.
  bool ok = magic && end && fields.count("selection") &&
            ToNumber(fields["next-area"], 1000000, nextArea) &&
            ToNumber(fields["next-city"], 1000000, nextCity) &&
            ToNumber(fields["csv-length"], (1LL << 62), r.csvLength) &&
            ToNumber(fields["offices"], 1000000000, offices) &&
            FromHex(fields["last-city"], r.lastCity);
  for (const CountField& f : kCounts) {
    long long v = 0;
    ok = ok && ToNumber(fields[f.name], 1000000000, v);
    r.*f.field = static_cast<int>(v);
  }
  if (!ok) {
    if (unreadable)
      *unreadable = true;
    return std::nullopt;
  }
  r.selection = fields["selection"];
  r.nextArea = static_cast<int>(nextArea);
  r.nextCity = static_cast<int>(nextCity);
  r.offices = static_cast<int>(offices);
  return r;
}

void RemoveProgressRecord(const std::string& csvPath) {
  const std::string path = ProgressRecordPath(csvPath);
  ::unlink((path + ".new").c_str());
  // The folder is synced only when a record was actually removed.
  if (::unlink(path.c_str()) == 0)
    SyncFolderOf(path);
}

}  // namespace mv
