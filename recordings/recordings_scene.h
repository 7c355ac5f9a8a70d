#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/scene.h"
#include "recordings/angle_source.h"

namespace mav::recordings {

// The scene of a set of recordings, built on the backend: per angle k (from 1) a clip and a
// player "angle<k>", a view "view<k>", its label "label<k>" (on "label<k>.back") and its note
// "note<k>" (starts in, ended); the sound of every file that has one ("sound<k>"), one sound
// channel; the outline of the chosen tile ("outline.top" ...) and the bar ("bar", "bar.seek",
// "bar.time", "bar.info"). Throws engine::LoadError naming the file the backend cannot play.
std::unique_ptr<engine::Scene> build_recordings_scene(engine::Backend& backend,
                                                      const std::vector<AngleSource>& angles);

// The logical screen the scene is laid out on.
inline constexpr float kScreenWidth = 1440, kScreenHeight = 1080;
// The bar's height at the bottom of the screen.
inline constexpr float kBarHeight = 84;

}  // namespace mav::recordings
