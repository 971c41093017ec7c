/*
 * Writes a job's CSV through an unbuffered stream. Create or Reopen opens it, then WriteHeader or
 * CutBackTo prepares it, then Append adds each office, with Sync and Close at the end. Each call
 * clears errno before its work, so that a false result leaves the system's reason.
 */
#include "officefile/office_sink.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/durable_file.h"
#include "platform/open_file.h"

namespace mv {

namespace {

// Unbuffered and open: see the header.
std::FILE* OpenUnbuffered(const std::string& path, const char* mode) {
  errno = 0;
  std::FILE* file = OpenFileUtf8(path, mode);
  // With _IONBF, each fwrite is handed to the file at once instead of waiting in a stdio buffer.
  if (file)
    std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

}  // namespace

OfficeSink::~OfficeSink() {
  Close();
}

bool OfficeSink::Create(const std::string& path) {
  // A file already open is closed first, so only one is ever held.
  Close();
  file_ = OpenUnbuffered(path, "wb");
  return file_ != nullptr;
}

bool OfficeSink::Reopen(const std::string& path) {
  Close();
  file_ = OpenUnbuffered(path, "r+b");
  return file_ != nullptr;
}

bool OfficeSink::WriteHeader() {
  const SjisText header = CsvHeaderLine() + "\r\n";
  errno = 0;
  return file_ && std::fwrite(header.data(), 1, header.size(), file_) == header.size() &&
         std::fflush(file_) == 0;
}

bool OfficeSink::CutBackTo(long long length) {
  errno = 0;
  // The seek to the end puts the next Append after the cut rather than at the old position.
  return file_ && TruncateFile(file_, length) && std::fseek(file_, 0, SEEK_END) == 0;
}

bool OfficeSink::Append(const OfficeRecord& record) {
  if (!file_)
    return false;
  SjisText line = FormatOfficeLine(record);
  line.append("\r\n");
  // The position before the write is kept so that a write that stopped part way can be cut back to
  // the last whole line.
  const long before = std::ftell(file_);
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0)
    return true;
  // The write's errno is saved before truncating, since TruncateFile may change errno.
  const int error = errno ? errno : EIO;
  if (before >= 0 && TruncateFile(file_, before)) {
    // The stream's error flag is cleared and the position set back, so that later appends start
    // after the last whole line.
    std::clearerr(file_);
    std::fseek(file_, before, SEEK_SET);
  }
  errno = error;
  return false;
}

bool OfficeSink::Sync() {
  errno = 0;
  return file_ && SyncFileToDisk(file_);
}

long OfficeSink::Length() const {
  return file_ ? std::ftell(file_) : -1;
}

bool OfficeSink::IsPlainFile() const {
  struct stat st {};
  // The check uses fstat on the stream's descriptor, and S_ISREG is false for pipes and devices.
  return file_ && ::fstat(::fileno(file_), &st) == 0 && S_ISREG(st.st_mode);
}

bool OfficeSink::Close() {
  if (!file_)
    return true;
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  // file_ is cleared even when fclose fails, since the stream cannot be used after fclose.
  file_ = nullptr;
  return closed;
}

}  // namespace mv
