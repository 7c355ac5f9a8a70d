#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace mav::engine {

// The viewer's log: the controller's lines and what the engine has to say that is not a
// warning, kept off the terminal. Appends to one file; once it passes kLimit the file is kept
// as NAME.1 (replacing the one before) and a new one begun. Lines may come from any thread (a
// decoder's, the store's writer).
class LogFile {
 public:
  static constexpr long kLimit = 1 << 20;

  // Opens (creating its folder) or, when that fails, writes nowhere; error says why.
  explicit LogFile(std::string path);
  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  // One line; a newline is added.
  void write(std::string_view line);
  // The file's descriptor, for a library's own output to land in while it starts (on the main
  // thread, before any other writes); -1 when not open.
  int fd() const;

 private:
  void open();
  void rotate();

  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::string path_;
  std::string error_;
  std::mutex mutex_;
  std::unique_ptr<std::FILE, Close> file_;
};

// $XDG_STATE_HOME/mav/mav.log, else ~/.local/state/mav/mav.log; empty when neither is known.
std::string default_log_path();

}  // namespace mav::engine
