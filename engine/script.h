#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace mav::engine {

class Runtime;

struct ScriptCommand {
  int line = 0;
  std::string verb;               // "frames", "key", "dump", ...
  std::vector<std::string> args;  // as written
};

struct Script {
  std::vector<ScriptCommand> commands;
};

// Parses the whole script; every malformed line gives one "script:LINE: ..." message.
std::optional<Script> parse_script(std::string_view text, std::vector<std::string>& errors);

// What a backend adds to scripted runs: its events and drawing around each frame, and commands
// of its own (the desktop's screenshot).
class ScriptHooks {
 public:
  virtual ~ScriptHooks() = default;
  virtual void before_frame(Runtime&) {}
  virtual void after_frame(Runtime&) {}
  // Returns false with an error when the command is not the backend's or fails.
  virtual bool command(const ScriptCommand& command, Runtime& runtime, std::string& error);
};

// Runs the script against a runtime whose scene is installed and not yet started. Dumps go to out
// as JSON lines (log lines are the caller's sink). Returns 0, or 2 after printing
// "script:LINE: ..." to err when a command or a name is unknown.
int run_script(const Script& script, Runtime& runtime, std::ostream& out, std::ostream& err,
               ScriptHooks& hooks);

// Formats a log line as the JSON line that scripted runs print.
std::string log_json_line(std::string_view text);

}  // namespace mav::engine
