/*
 * Appends lines to a log and, once it reaches kLimit, moves it aside under its name plus ".1" and
 * starts a new one. When the file cannot be opened, file_ stays null: write then drops its lines
 * and fd gives -1, so callers can log without testing first.
 */
#include "engine/log_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace mav::engine {

LogFile::LogFile(std::string path) : path_(std::move(path)) { open(); }

void LogFile::open() {
  if (path_.empty()) {
    error_ = "no folder for the log (neither XDG_STATE_HOME nor HOME is set)";
    return;
  }
  std::error_code ec;
  const auto dir = std::filesystem::path(path_).parent_path();
  // A failure here is not reported by itself; the fopen below then fails and supplies the message.
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  file_.reset(std::fopen(path_.c_str(), "ae"));
  if (file_ == nullptr) {
    error_ = "cannot write the log " + path_ + ": " + std::strerror(errno);
    return;
  }
  // Lines reach the file as they are written, also when the viewer is killed.
  std::setvbuf(file_.get(), nullptr, _IOLBF, 0);
  if (std::ftell(file_.get()) >= kLimit) rotate();
}

void LogFile::rotate() {
  file_.reset();
  std::error_code ec;
  // Replaces an earlier ".1", so one older log is kept at most.
  std::filesystem::rename(path_, path_ + ".1", ec);
  file_.reset(std::fopen(path_.c_str(), "we"));
  if (file_ != nullptr) std::setvbuf(file_.get(), nullptr, _IOLBF, 0);
}

void LogFile::write(std::string_view line) {
  // Held through a rotation too, so no other write meets file_ while it is being replaced.
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_ == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fputc('\n', file_.get());
  // Libraries write to the same descriptor; ftell sees their share as well.
  if (std::ftell(file_.get()) >= kLimit) rotate();
}

int LogFile::fd() const { return file_ != nullptr ? fileno(file_.get()) : -1; }

std::string default_log_path() {
  std::filesystem::path base;
  // A relative XDG_STATE_HOME counts as unset and HOME is tried next. With neither, the empty path
  // makes LogFile::open record its "no folder" error.
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = std::filesystem::path(home) / ".local" / "state";
  } else {
    return "";
  }
  return (base / "mav" / "mav.log").string();
}

}  // namespace mav::engine
