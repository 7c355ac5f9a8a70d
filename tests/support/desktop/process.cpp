/*
 * Runs child processes for the desktop tests. run_program forks, collects both output streams
 * through pipes, sends the signals that fall due and reaps the child. VirtualDisplay uses the same
 * fork and pipe to start an Xvfb, learns its display number from the pipe and keeps the server
 * alive as long as the object.
 */
#include "support/desktop/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace mav::test {

namespace {

// Returns at end of file or on an error; until then it blocks, so the writing side must be
// finished or killed first.
void drain(int fd, std::string& into) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    into.append(buf, static_cast<size_t>(n));
  }
}

// Gives the first executable match, or an empty string. In "/usr/bin:/bin" the first colon is at
// 8, so the second folder starts at 9 and runs to the end.
std::string find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
    const std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

}  // namespace

std::string mav_binary() { return std::string(MAV_BINARY_DIR) + "/mav"; }

RunResult run_program(const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& env, std::chrono::seconds timeout,
                      std::chrono::milliseconds terminate_after,
                      const std::string& terminate_after_text) {
  RunResult result;
  int out[2], err[2];
  // Close-on-exec keeps the original pipe ends out of the new program; the dup2 copies on stdout
  // and stderr do not carry the flag.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // Set after the fork, so the test's own environment stays as it is.
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv needs the closing null and does not search PATH, so argv[0] must be a path. If it
    // fails, the child exits with 127.
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  auto started = std::chrono::steady_clock::now();
  const auto deadline = started + timeout;
  bool terminated = terminate_after.count() <= 0;
  bool counting = terminate_after_text.empty();  // the wait for SIGTERM has begun
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    const auto now = std::chrono::steady_clock::now();
    // Searches everything received so far, so a text split over two reads is still found.
    if (!counting && result.err.find(terminate_after_text) != std::string::npos) {
      counting = true;
      // Only the SIGTERM delay restarts here; the deadline still counts from the launch.
      started = now;
    }
    if (!terminated && counting && now >= started + terminate_after) {
      ::kill(pid, SIGTERM);
      terminated = true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    // While a SIGTERM is pending, wake at least every 50 ms, or a silent child would delay it
    // until the deadline.
    if (!terminated) left = std::min(left, std::chrono::milliseconds(50));
    if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (pollfd& p : fds) {
      if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = ::read(p.fd, buf, sizeof buf);
      if (n <= 0) {
        // poll ignores negative descriptors, so a finished stream no longer wakes the loop.
        p.fd = -1;
        --open;
      } else {
        (p.fd == out[0] ? result.out : result.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  // Matters after a SIGKILL, when output may still sit in the pipes; otherwise both are already at
  // their end.
  drain(out[0], result.out);
  drain(err[0], result.err);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

VirtualDisplay::VirtualDisplay() {
  const std::string xvfb = find_in_path("Xvfb");
  if (xvfb.empty()) {
    why_not_ = "no Xvfb to run the window on";
    return;
  }
  int fds[2];
  // The child passes Xvfb a dup of the write end, which lacks close-on-exec and so survives the
  // exec.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    why_not_ = "no pipe";
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    // Xvfb writes the number of the display it found free to this descriptor.
    const int fd = ::dup(fds[1]);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    const std::string fd_text = std::to_string(fd);
    ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "1600x1200x24",
            "-nolisten", "tcp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
    if (::poll(&p, 1, 200) <= 0) continue;
    char buf[32];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    // End of file before a newline means that Xvfb has gone, so there is no point in waiting out
    // the 20 seconds.
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    why_not_ = "Xvfb did not start";
    return;
  }
  // "7" and a newline from Xvfb become ":7".
  display_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  // Also reaps an Xvfb that never reported a display; after a failed fork pid_ is negative and
  // nothing is signalled.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

}  // namespace mav::test
