// What makes a job's files survive a crash or a power loss, on each platform: data synced to
// the disk, a small file replaced in one step, a file cut back to a length.
#pragma once

#include <cstdio>
#include <string>

namespace mv {

// Flushes what has been written to `file` down to the disk. False (errno set) when that failed.
bool SyncFileToDisk(std::FILE* file);

// Cuts `file` to `length` bytes. False (errno set) when that failed.
bool TruncateFile(std::FILE* file, long long length);

// Replaces the file at `path` (UTF-8) with `content` in one step: written to "<path>.new",
// synced, renamed over `path`, and the rename made durable where the platform allows. False
// (errno set) when the file could not be written; "<path>.new" is then removed.
bool ReplaceFileDurably(const std::string& path, const std::string& content);

// Removes `path` and, when it was there, makes the removal durable.
void RemoveFileDurably(const std::string& path);

}  // namespace mv
