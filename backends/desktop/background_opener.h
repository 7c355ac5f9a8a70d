#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mav::desktop {

// A few threads that open media files while the window opens and the first frames are drawn.
// A task must not throw; what it finds it keeps itself.
class BackgroundOpener {
 public:
  explicit BackgroundOpener(int threads);
  ~BackgroundOpener();  // waits for the tasks taken, drops the rest
  BackgroundOpener(const BackgroundOpener&) = delete;
  BackgroundOpener& operator=(const BackgroundOpener&) = delete;

  void submit(std::function<void()> task);
  // Returns once every task submitted has run.
  void wait_all();

  // One fewer than the machine's cores (the frame loop keeps one), at least one, at most four.
  static int default_threads();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  int running_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace mav::desktop
