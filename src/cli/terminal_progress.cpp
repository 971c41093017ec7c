/*
 * Keeps one progress line redrawn in place on a terminal descriptor. Show, PrintAbove, Close and
 * the ticker thread all draw under mutex_. A resize flag shared with the platform watcher makes
 * the next draw ask for the width again. The ticker wakes every 100 ms to poll for a resize and
 * redraws at least once a second. Close marks the object closed and wakes the ticker, so the
 * destructor can join it before the watch is stopped.
 */
#include "cli/terminal_progress.h"

#include <atomic>

#include "cli/terminal.h"
#include "cli/text_output.h"

namespace mv::cli {

namespace {

std::atomic<bool> g_resized{false};

constexpr auto kRedrawEvery = std::chrono::seconds(1);
constexpr auto kResizeCheckEvery = std::chrono::milliseconds(100);

// "\r" goes back to the start of the line, "\x1b[K" clears what a longer line left behind it.
constexpr char kLineStart[] = "\r\x1b[K";

}  // namespace

int TerminalProgress::TerminalColumns(int fd) {
  return cli::TerminalColumns(fd);
}

TerminalProgress::TerminalProgress(int fd) : fd_(fd), columns_(TerminalColumns(fd)) {
  WatchTerminalResize(&g_resized);
  ticker_ = std::thread([this] { Tick(); });
}

TerminalProgress::~TerminalProgress() {
  Close();
  if (ticker_.joinable())
    ticker_.join();
  StopWatchingTerminalResize();
}

void TerminalProgress::Show(const ProgressView& view) {
  std::lock_guard<std::mutex> lock(mutex_);
  view_ = view;
  DrawLocked();
}

void TerminalProgress::PrintAbove(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  // When the progress line is on screen it is erased first, so the printed line takes its place;
  // the progress line is then drawn again below it.
  WriteLocked((shown_ ? kLineStart : "") + line + "\n");
  shown_ = false;
  DrawLocked();
}

void TerminalProgress::Close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_)
      return;
    DrawLocked();
    if (shown_)
      WriteLocked("\n");
    closed_ = true;
  }
  wake_.notify_all();
}

void TerminalProgress::DrawLocked() {
  if (closed_)
    return;
  // exchange clears the flag, so one resize costs a single width query.
  if (g_resized.exchange(false))
    columns_ = TerminalColumns(fd_);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  WriteLocked(kLineStart + ComposeProgressLine(view_, elapsed, columns_));
  shown_ = true;
}

void TerminalProgress::WriteLocked(const std::string& bytes) {
  // A failed write leaves nowhere to show progress: the job goes on.
  WriteTextToFd(fd_, bytes);
}

void TerminalProgress::Tick() {
  std::unique_lock<std::mutex> lock(mutex_);
  auto nextRedraw = std::chrono::steady_clock::now() + kRedrawEvery;
  while (!closed_) {
    // Returns on Close's notify or after 100 ms; the short wait lets Windows notice a resize
    // quickly even though redraws come once a second.
    wake_.wait_for(lock, kResizeCheckEvery);
    if (closed_)
      break;
    PollTerminalResize(fd_);
    if (g_resized.load() || std::chrono::steady_clock::now() >= nextRedraw) {
      DrawLocked();
      nextRedraw = std::chrono::steady_clock::now() + kRedrawEvery;
    }
  }
}

}  // namespace mv::cli
