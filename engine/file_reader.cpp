/*
 * Reads a whole file into memory under a byte limit through the POSIX calls. Type and size are
 * asked of the open descriptor, not of the path, so they belong to the very file that is read, and
 * the read loop applies the limit again because the file may still grow. Fd closes the descriptor
 * on every return.
 */
#include "engine/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mav::engine {

namespace {

// Whole megabytes print as MB and the rest exactly: 16777216 gives "16 MB", 1500000 gives "1500000
// bytes".
std::string size_text(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<std::string> read_whole_file(const std::string& path, std::size_t limit,
                                           std::string& error) {
  // c_str() would end at the NUL, and a shorter path than the one given would be opened.
  if (path.find('\0') != std::string::npos) {
    error = "the path holds a NUL character";
    return std::nullopt;
  }
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  const Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) {
    error = std::string("cannot open (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) {
    error = std::string("cannot read (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return std::nullopt;
  }
  if (static_cast<std::size_t>(st.st_size) > limit) {
    error = "larger than " + size_text(limit);
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  // Only a read of 0 bytes ends the loop, so a full buffer must grow before the next read. With a
  // limit of 100, a 100-byte file gets a buffer of 101 and the next read returns 0; if a byte was
  // added meanwhile, done becomes 101 and the file is refused.
  for (;;) {
    // One byte more than the limit allows tells a file that grew since fstat.
    if (done == bytes.size()) bytes.resize(std::min(limit + 1, done + 64 * 1024));
    const ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("read error (") + std::strerror(errno) + ")";
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
    if (done > limit) {
      error = "larger than " + size_text(limit);
      return std::nullopt;
    }
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace mav::engine
