#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mav::recordings {

// The name under which a set of files keeps where it was left: a hash of each file's device,
// inode, size and modification time, in order, so that the same files given again find their
// place and a file changed since does not. Nothing when a file cannot be looked at (error says
// which and why).
std::optional<std::string> resume_key(const std::vector<std::string>& files, std::string& error);

// $XDG_STATE_HOME/mav/recordings/KEY.json, else under ~/.local/state; empty without either.
std::string resume_path(const std::string& key);

}  // namespace mav::recordings
