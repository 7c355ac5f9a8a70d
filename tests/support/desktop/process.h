#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace mav::test {

struct RunResult {
  int status = -1;  // exit status, or -1 when killed or not started
  std::string out, err;
};

// Runs a program with extra environment variables, waiting at most timeout; killed after it.
// With terminate_after above zero, it is sent SIGTERM that long after it starts or, when
// terminate_after_text is given, that long after the text first appears on its stderr.
RunResult run_program(const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& env,
                      std::chrono::seconds timeout = std::chrono::seconds(120),
                      std::chrono::milliseconds terminate_after = std::chrono::milliseconds(0),
                      const std::string& terminate_after_text = {});

// The viewer as the build makes it.
std::string mav_binary();

// An X server of the test's own, on a free display; started() is false when none can run.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool started() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // e.g. ":7"
  const std::string& why_not() const { return why_not_; }

 private:
  int pid_ = -1;
  std::string display_;
  std::string why_not_;
};

}  // namespace mav::test
