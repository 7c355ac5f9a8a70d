#pragma once

// The program's one table of exit statuses, shared by every mode and backend, so that the
// README, --help and the code cannot disagree.
namespace mav::exit_status {

inline constexpr int kSuccess = 0;   // also a window closed or a quit key
inline constexpr int kBadInput = 2;  // options, scene, media, script, no display: before running
inline constexpr int kStoreNotSaved = 4;  // the run ended but its store could not be written
// Ended by a signal after the store was flushed: 128 + the signal's number.
inline constexpr int kHangup = 129;     // SIGHUP
inline constexpr int kInterrupt = 130;  // SIGINT
inline constexpr int kTerminate = 143;  // SIGTERM

// The table as --help and the README print it.
inline constexpr const char* kTable =
    "Exit status: 0 success (also a closed window or a quit key); 2 bad input or an environment\n"
    "the run cannot start in (options, scene, media, script, no display), before anything runs;\n"
    "4 the run ended but its store could not be saved; 129, 130, 143 ended by SIGHUP, SIGINT,\n"
    "SIGTERM after the store was flushed.";

}  // namespace mav::exit_status
