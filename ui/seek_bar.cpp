#include <array>
#include <cmath>

#include "controller/new_behaviour_script.h"

namespace mav {

namespace {

using C = NewBehaviourScript;
using platform::MoviePlayer;

// Scenes [first, last] and the players a seek moves there; the first one is the lead, whose
// length the bar spans.
struct SeekGroup {
  int first, last;
  std::array<MoviePlayer * C::*, 4> players;
  int size;
};

constexpr std::array<MoviePlayer * C::*, 4> kFirstTakes = {&C::mPlayer_a, &C::mPlayer_b,
                                                           &C::mPlayer_c, &C::mPlayer_d};
constexpr std::array<MoviePlayer * C::*, 4> kSecondTakes = {&C::mPlayer_a2, &C::mPlayer_b2,
                                                            &C::mPlayer_c2, &C::mPlayer_d2};

constexpr SeekGroup single(int scene, MoviePlayer* C::*player) {
  return {scene, scene, {player, nullptr, nullptr, nullptr}, 1};
}
constexpr SeekGroup first_takes(int first, int last) { return {first, last, kFirstTakes, 4}; }

constexpr std::array<SeekGroup, 15> kSeekGroups = {{
    single(0, &C::VideoPlayer_0),
    single(10, &C::VideoPlayer_1),
    single(20, &C::VideoPlayer_2),
    single(50, &C::VideoPlayer_5),
    single(70, &C::VideoPlayer_7),
    single(90, &C::VideoPlayer_9),
    single(100, &C::VideoPlayer_10),
    single(130, &C::VideoPlayer_13),
    first_takes(40, 42),
    first_takes(60, 62),
    first_takes(80, 82),
    first_takes(95, 97),
    first_takes(110, 112),
    first_takes(120, 120),
    first_takes(125, 127),
}};

// The second-take variants, and every number without a group of its own, seek the second takes.
constexpr SeekGroup kOtherScenes = {0, -1, kSecondTakes, 4};

const SeekGroup& seek_group(int scene) {
  for (const SeekGroup& group : kSeekGroups) {
    if (group.first <= scene && scene <= group.last) return group;
  }
  return kOtherScenes;
}

}  // namespace

void NewBehaviourScript::MyPointerClickUI_timeSlider(const PointerEvent&) {
  const SeekGroup& group = seek_group(scene_number);
  const MoviePlayer* lead = this->*group.players[0];
  const float length = static_cast<float>(lead->frame_count()) / lead->frame_rate();
  // A lead player without a clip has no length to take a fraction of: nothing moves.
  if (std::isfinite(length)) {
    const float target = length * timeSlider2->value();
    for (int k = 0; k < group.size; ++k) (this->*group.players[k])->set_time(target);
    for (int k = 0; k < 4; ++k) sounds[k]->set_time(target);
  }
  delta_skip = 0;
}

}  // namespace mav
