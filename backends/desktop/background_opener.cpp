/*
 * Runs queued tasks on threads started by the constructor. Workers take from the front of one
 * queue, so tasks start in order but may finish in any. One mutex guards the queue, the running
 * count and the stop flag.
 */
#include "backends/desktop/background_opener.h"

#include <sched.h>

#include <algorithm>

namespace mav::desktop {

BackgroundOpener::BackgroundOpener(int threads) {
  for (int k = 0; k < std::max(threads, 1); ++k) threads_.emplace_back([this] { work(); });
}

BackgroundOpener::~BackgroundOpener() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

int BackgroundOpener::default_threads() {
  // The cores this process may run on, which a machine shared by pinning has fewer of than it
  // has online.
  cpu_set_t set;
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
  // 8 cores give 4 threads and 3 give 2; a count of 0, when unknown, still gives 1.
  return std::clamp(cores - 1, 1, 4);
}

void BackgroundOpener::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void BackgroundOpener::wait_all() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

void BackgroundOpener::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
    if (stop_) return;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    // Counted under the same lock as the pop, so wait_all cannot find the queue empty while a
    // taken task is uncounted.
    ++running_;
    lock.unlock();
    task();
    lock.lock();
    --running_;
    if (tasks_.empty() && running_ == 0) idle_.notify_all();
  }
}

}  // namespace mav::desktop
