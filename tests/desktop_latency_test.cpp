#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

#include "backends/desktop/thread_latency.h"

namespace mav::desktop {
namespace {

// The slice the kernel runs the calling thread in, in nanoseconds, from its scheduling
// attributes (the first version of struct sched_attr).
std::uint64_t own_slice() {
  struct {
    std::uint32_t size, policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime, deadline, period;
  } attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return 0;
  return attr.runtime;
}

TEST(DesktopLatency, OnlyTheCallerRunsInShortSlices) {
  // On a thread of its own, so that the test's own thread keeps its slices.
  std::uint64_t before = 0, after = 0, started_after = 0;
  bool accepted = false;
  std::thread([&] {
    before = own_slice();
    accepted = ask_for_short_slices();
    after = own_slice();
    std::thread([&] { started_after = own_slice(); }).join();
  }).join();
  if (before == 0) GTEST_SKIP() << "this kernel does not report scheduling attributes";
  ASSERT_TRUE(accepted);
  if (after == before) GTEST_SKIP() << "this kernel has no per-thread slices";
  EXPECT_LT(after, before);
  EXPECT_EQ(started_after, before) << "a thread started later keeps the default";
}

}  // namespace
}  // namespace mav::desktop
#endif
