// The open CSV a running job writes: created anew with its header line, or an unfinished job's
// file cut back to the end of its last finished city. Unbuffered, so each office line reaches the
// file in one write as it is made: a crash loses no finished line and leaves no half of one. The
// file is closed when the sink goes, whatever ended the job.
#pragma once

#include <cstdio>
#include <string>

#include "officefile/office_record.h"

namespace mv {

class OfficeSink {
 public:
  OfficeSink() = default;
  ~OfficeSink();
  OfficeSink(const OfficeSink&) = delete;
  OfficeSink& operator=(const OfficeSink&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

  // Creates `path` (UTF-8), emptying a file that is there. False (errno set) when it cannot be.
  bool Create(const std::string& path);
  // Opens the existing file `path` for writing after its bytes. False (errno set) when it cannot
  // be.
  bool Reopen(const std::string& path);

  // The header line and CR LF. False (errno set) when they could not be written.
  bool WriteHeader();
  // Cuts the file back to its first `length` bytes and goes on after them. False when it cannot.
  bool CutBackTo(long long length);
  // The office's line and CR LF, in one write. A write that stopped part way (disk full, a
  // file-size limit) is taken back, so the file ends with the last whole line. False (errno set)
  // when the line is not in the file.
  bool Append(const OfficeRecord& record);

  // Everything written is on the disk. False (errno set) when the system could not say so.
  bool Sync();
  // The file's length so far; -1 when it cannot be told.
  long Length() const;
  // The file is a plain file (not a pipe or a device), so a resume record can speak of it.
  bool IsPlainFile() const;

  // Closes the file. False (errno set) when its last bytes could not be written. Nothing when
  // it is not open.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace mv
