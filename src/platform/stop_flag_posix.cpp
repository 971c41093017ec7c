// The wait and the wake on the kernel's futex: the wake is one system call, which a signal
// handler may make, and the wait takes an absolute deadline on the monotonic clock that
// std::chrono::steady_clock reads, so the sleep ends at the deadline itself.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/stop_flag.h"

namespace mv {

namespace {

long Futex(const std::atomic<std::uint32_t>* word, int op, std::uint32_t value,
           const timespec* deadline, std::uint32_t bits) {
  return syscall(SYS_futex, word, op, value, deadline, nullptr, bits);
}

}  // namespace

void StopFlag::Set() noexcept {
  const int savedErrno = errno;  // a signal handler must leave errno as it found it
  set_.store(true);
  word_.store(1);
  Futex(&word_, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, 0);
  errno = savedErrno;
}

bool StopFlag::WaitUntil(std::chrono::steady_clock::time_point deadline) const {
  using namespace std::chrono;
  const nanoseconds since = deadline.time_since_epoch();
  const seconds whole = duration_cast<seconds>(since);
  timespec at{};
  at.tv_sec = static_cast<time_t>(whole.count());
  at.tv_nsec = static_cast<long>((since - whole).count());
  for (;;) {
    if (word_.load() != 0)
      return false;
    if (steady_clock::now() >= deadline)
      return true;
    // Returns when woken, at the deadline, on a signal, or at once if the word is no longer 0;
    // each of them is looked at again above.
    Futex(&word_, FUTEX_WAIT_BITSET_PRIVATE, 0, &at, FUTEX_BITSET_MATCH_ANY);
  }
}

}  // namespace mv
