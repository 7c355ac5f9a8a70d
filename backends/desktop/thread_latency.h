#pragma once

namespace mav::desktop {

// Asks the kernel to run the calling thread in short slices. Among threads of the same weight,
// one that asks for short slices is picked sooner when it wakes, and gets no larger share of the
// cores for it. The frame loop asks, so that a frame does not wait behind decoders that hold
// every core while they fill their queues; the decoders keep their share, even when other
// programs load the cores. Threads the caller starts later keep the default slices. Kernels
// without per-thread slices ignore the request. Returns whether the kernel accepted it.
bool ask_for_short_slices();

// The slice the kernel runs the calling thread in, in nanoseconds; 0 where it does not say.
unsigned long long own_slice_nanoseconds();

}  // namespace mav::desktop
