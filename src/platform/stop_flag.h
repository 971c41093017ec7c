// A stop request that waits can sleep on: a job's stop flag (Cancel, Ctrl-C, the console closed,
// a fault that ends the job) and a city-table rebuild's. Setting it wakes every wait on it at
// once, and it may be set from a signal handler; a wait that is not stopped sleeps until its
// deadline and wakes once, so a pause lasts what it should and no more.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace mv {

class StopFlag {
 public:
  StopFlag() = default;
  StopFlag(const StopFlag&) = delete;
  StopFlag& operator=(const StopFlag&) = delete;

  // Sets the flag and wakes every wait on it. Safe to call from a signal handler.
  void Set() noexcept;
  // Clears the flag before the next run; no wait may be running.
  void Clear() noexcept;
  bool IsSet() const noexcept { return set_.load(); }
  // The flag as the page readers check it between steps.
  const std::atomic<bool>* Flag() const noexcept { return &set_; }

  // Sleeps until `deadline` or until the flag is set. True when the deadline came first, false
  // when the flag ended the wait (at once if it was already set).
  bool WaitUntil(std::chrono::steady_clock::time_point deadline) const;

 private:
  std::atomic<bool> set_{false};
  // 0 until the flag is set, then 1: the word the platform's address wait sleeps on.
  mutable std::atomic<std::uint32_t> word_{0};
  static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
};

}  // namespace mv
