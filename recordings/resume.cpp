/*
 * Derives the name and place of the file that remembers a set of recordings. The key depends on
 * file metadata, not on paths or contents, so a renamed file keeps its place, while the same files
 * in another order get another key. The key then goes into a path under the user's state
 * directory; nothing is created here.
 */
#include "recordings/resume.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mav::recordings {

namespace {

// FNV-1a, 64 bits: stable across runs and builds, which std::hash is not.
struct Fnv {
  std::uint64_t h = 14695981039346656037ull;
  // Takes eight bytes, lowest first, whatever the field's own width, so the key does not depend on
  // the machine's byte order.
  void add(std::uint64_t v) {
    for (int k = 0; k < 8; ++k) {
      h = (h ^ ((v >> (8 * k)) & 0xff)) * 1099511628211ull;
    }
  }
};

}  // namespace

std::optional<std::string> resume_key(const std::vector<std::string>& files, std::string& error) {
  Fnv fnv;
  for (const std::string& f : files) {
    struct stat st {};
    // One unreadable file voids the whole key, since a hash of the rest would name a different
    // set.
    if (::stat(f.c_str(), &st) != 0) {
      error = f + ": " + std::strerror(errno);
      return std::nullopt;
    }
    fnv.add(static_cast<std::uint64_t>(st.st_dev));
    fnv.add(static_cast<std::uint64_t>(st.st_ino));
    fnv.add(static_cast<std::uint64_t>(st.st_size));
    fnv.add(static_cast<std::uint64_t>(st.st_mtim.tv_sec));
    fnv.add(static_cast<std::uint64_t>(st.st_mtim.tv_nsec));
  }
  char buf[24];
  // Zero padding keeps every key at 16 digits; with the terminator that takes 17 of the 24 bytes.
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(fnv.h));
  return std::string(buf);
}

std::string resume_path(const std::string& key) {
  std::string base;
  // A relative value counts as unset and falls through to HOME, so the path never depends on the
  // working directory.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return "";
  }
  return base + "/mav/recordings/" + key + ".json";
}

}  // namespace mav::recordings
