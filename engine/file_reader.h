#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace mav::engine {

// The most the viewer reads of each kind of file it reads whole. Far above any real file of the
// kind (CJK font collections are the largest), and small enough that a file named by mistake
// (a disk image, a device) is refused before it fills the memory.
inline constexpr std::size_t kTextFileLimit = 16u << 20;     // scene, script, store
inline constexpr std::size_t kPictureFileLimit = 64u << 20;  // an encoded picture
inline constexpr std::size_t kFontFileLimit = 64u << 20;

// Reads a whole regular file of at most limit bytes. Anything else is refused before it is read
// (a folder, a device, a FIFO: "not a regular file"; the open does not wait for a FIFO's writer),
// and so is a file larger than the limit, before reading past it. On failure error says why,
// without the path, and nothing is returned: a read error is never an empty file.
std::optional<std::string> read_whole_file(const std::string& path, std::size_t limit,
                                           std::string& error);

}  // namespace mav::engine
