#pragma once

#include <string>
#include <vector>

#include "recordings/angle_source.h"

namespace mav::desktop {

// Every video stream of a file as an angle, in the file's order (attached cover pictures are
// not angles), with its rotation and whether the file has sound. Throws engine::LoadError
// naming the file when it cannot be read, holds no video or is refused for safety.
std::vector<recordings::AngleSource> probe_recording(const std::string& path);

}  // namespace mav::desktop
