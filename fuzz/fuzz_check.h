#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace mav::fuzz {

// A broken promise of the code under test: libFuzzer records the input that led here.
[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "fuzz check failed: %s%s%s\n", what, detail.empty() ? "" : ": ",
               detail.c_str());
  std::abort();
}

inline void check(bool ok, const char* what, const std::string& detail = {}) {
  if (!ok) fail(what, detail);
}

}  // namespace mav::fuzz
