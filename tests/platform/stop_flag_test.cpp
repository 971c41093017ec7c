// The stop flag's wait: it ends when the flag is set from another thread or from a signal
// handler, however far its deadline, and otherwise lasts until its deadline. A wake that does not
// come shows as a test that runs into ctest's time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/stop_flag.h"
#include "platform/stop_wait.h"

#ifndef _WIN32
#include <pthread.h>

#include <csignal>
#endif

namespace mv {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(StopFlag, WaitEndsAtTheDeadlineOrAtOnceWhenSet) {
  StopFlag flag;
  const auto start = Clock::now();
  EXPECT_TRUE(flag.WaitUntil(start + 30ms));
  EXPECT_GE(Clock::now(), start + 30ms);
  EXPECT_TRUE(flag.WaitUntil(start));  // a deadline already passed
  EXPECT_TRUE(WaitUnlessStopped(1ms, nullptr));

  flag.Set();
  EXPECT_TRUE(flag.IsSet());
  EXPECT_TRUE(flag.Flag()->load());
  EXPECT_FALSE(flag.WaitUntil(Clock::now() + 24h));
  EXPECT_FALSE(WaitUnlessStopped(24h, &flag));

  flag.Clear();  // the next run waits again
  EXPECT_FALSE(flag.IsSet());
  EXPECT_TRUE(WaitUnlessStopped(1ms, &flag));
}

TEST(StopFlag, SettingItWakesEveryWait) {
  StopFlag flag;
  std::vector<std::future<bool>> waits;
  for (int i = 0; i < 3; ++i)
    waits.push_back(std::async(std::launch::async, [&] { return WaitUnlessStopped(24h, &flag); }));
  std::this_thread::sleep_for(50ms);  // let the waits go to sleep
  flag.Set();
  for (std::future<bool>& w : waits)
    EXPECT_FALSE(w.get());
}

#ifndef _WIN32
StopFlag* g_flag = nullptr;
extern "C" void SetFlagOnSignal(int) {
  g_flag->Set();
}

// Ctrl-C reaches the command line as a signal: its handler sets the flag, on the waiting thread
// itself or on another one.
TEST(StopFlag, ASignalHandlerWakesTheWait) {
  struct sigaction sa {
  }, old{};
  sa.sa_handler = SetFlagOnSignal;
  sigemptyset(&sa.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);
  for (const bool onWaitingThread : {true, false}) {
    SCOPED_TRACE(onWaitingThread ? "handler on the waiting thread" : "handler on another thread");
    StopFlag flag;
    g_flag = &flag;
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    // The signal goes to the waiting thread, or to this one while the waiter has it blocked.
    std::promise<pthread_t> waiter;
    auto wait = std::async(std::launch::async, [&] {
      if (!onWaitingThread)
        pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
      waiter.set_value(pthread_self());
      return WaitUnlessStopped(24h, &flag);
    });
    const pthread_t target = onWaitingThread ? waiter.get_future().get() : pthread_self();
    if (!onWaitingThread)
      waiter.get_future().wait();
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(pthread_kill(target, SIGUSR1), 0);
    EXPECT_FALSE(wait.get());
  }
  sigaction(SIGUSR1, &old, nullptr);
  g_flag = nullptr;
}
#endif

}  // namespace
}  // namespace mv
