/*
 * Implements the durable file calls with POSIX descriptors. The replace writes a fresh sibling
 * file through WriteAll, syncs it, renames it over the target, and only then syncs the containing
 * folder through SyncFolderOf, so that the rename itself also reaches the disk. Removal syncs the
 * folder only when the unlink succeeded.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/durable_file.h"

namespace mv {

namespace {

// Loops because write may store fewer bytes than asked. A call interrupted by a signal is retried,
// and a return of 0 counts as failure so the loop cannot spin.
bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a rename or removal in the folder of `path` durable.
bool SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // For example, "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives ".".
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

bool SyncFileToDisk(std::FILE* file) {
  return ::fsync(::fileno(file)) == 0;
}

bool TruncateFile(std::FILE* file, long long length) {
  return ::ftruncate(::fileno(file), static_cast<off_t>(length)) == 0;
}

bool ReplaceFileDurably(const std::string& path, const std::string& content) {
  const std::string fresh = path + ".new";
  // Made anew, never through a link someone put in its place (the folder may be shared).
  ::unlink(fresh.c_str());
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  // The errno from the write or fsync is kept before close can overwrite it. When those calls
  // succeeded, the errno of the close or the rename is reported instead.
  const int savedErrno = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(fresh.c_str(), path.c_str()) != 0) {
    const int e = ok ? errno : savedErrno;
    ::unlink(fresh.c_str());
    errno = e;
    return false;
  }
  return SyncFolderOf(path);
}

void RemoveFileDurably(const std::string& path) {
  if (::unlink(path.c_str()) == 0)
    SyncFolderOf(path);
}

}  // namespace mv
