// The progress line on a terminal: drawn in place, sized to the terminal's width (asked again
// when the terminal is resized), with lines of their own (failures, requests) printed above it.
// A small thread redraws it every second, so the time left moves and a resize shows at once
// even while a request takes long.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "cli/progress_line.h"

namespace mv::cli {

class TerminalProgress {
 public:
  // `fd`: a terminal (standard error).
  explicit TerminalProgress(int fd);
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // Redraws the line with these figures.
  void Show(const ProgressView& view);
  // Prints `line` (UTF-8, without a line break) on a line of its own above the progress line.
  void PrintAbove(const std::string& line);
  // Draws the line a last time and ends it; nothing is drawn afterwards.
  void Close();

  // The terminal's width in columns; 80 when it cannot be told.
  static int TerminalColumns(int fd);

 private:
  void DrawLocked();
  void WriteLocked(const std::string& bytes);
  void Tick();

  const int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool closed_ = false;
  bool shown_ = false;
  int columns_ = 80;
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  ProgressView view_;
  std::thread ticker_;
};

}  // namespace mv::cli
