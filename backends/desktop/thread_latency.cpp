#include "backends/desktop/thread_latency.h"

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace mav::desktop {

#ifdef __linux__
namespace {

// The kernel's struct sched_attr, in its first version; glibc has no declaration of it.
struct SchedAttr {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime;  // for the normal policy: the slice asked for, in nanoseconds
  std::uint64_t deadline;
  std::uint64_t period;
};

constexpr std::uint32_t kNormalPolicy = 0;
constexpr std::uint64_t kResetOnFork = 0x01;
// The shortest slice the kernel grants: a frame's work of a millisecond or two is then never
// held up for long by threads in the middle of their slices.
constexpr std::uint64_t kSliceNanoseconds = 100'000;

}  // namespace

unsigned long long own_slice_nanoseconds() {
  SchedAttr attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return 0;
  return attr.runtime;
}

bool ask_for_short_slices() {
  SchedAttr attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return false;
  // A thread run under another policy (batch, idle, real time) was put there on purpose.
  if (attr.policy != kNormalPolicy) return false;
  attr.size = sizeof attr;
  attr.runtime = kSliceNanoseconds;
  attr.flags |= kResetOnFork;  // the threads it starts keep the default
  return syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
}
#else
bool ask_for_short_slices() { return false; }
unsigned long long own_slice_nanoseconds() { return 0; }
#endif

}  // namespace mav::desktop
