#include <gtest/gtest.h>

#include <thread>

#include "backends/desktop/thread_latency.h"

namespace mav::desktop {
namespace {

TEST(DesktopLatency, OnlyTheCallerRunsInShortSlices) {
  // On a thread of its own, so that the test's own thread keeps its slices.
  unsigned long long before = 0, after = 0, started_after = 0;
  bool accepted = false;
  std::thread([&] {
    before = own_slice_nanoseconds();
    accepted = ask_for_short_slices();
    after = own_slice_nanoseconds();
    std::thread([&] { started_after = own_slice_nanoseconds(); }).join();
  }).join();
  if (before == 0) GTEST_SKIP() << "this kernel does not report scheduling attributes";
  ASSERT_TRUE(accepted);
  if (after == before) GTEST_SKIP() << "this kernel has no per-thread slices";
  EXPECT_LT(after, before);
  EXPECT_EQ(started_after, before) << "a thread started later keeps the default";
}

}  // namespace
}  // namespace mav::desktop
