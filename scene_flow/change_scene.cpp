#include "controller/new_behaviour_script.h"
#include "scene_flow/catalogue.h"

namespace mav {

namespace {

using namespace catalogue;

template <class T>
T* deref(C& c, Ref<T> ref) {
  return ref == nullptr ? nullptr : c.*ref;
}

void start_channels(C& c, const Channels& started) {
  for (int k = 0; k < started.count; ++k) c.sounds[started.list[k]]->play();
}

// A request goes ahead when it moves forward, moves back by a whole block, or takes a looping
// family from its second-set variant to its first-set one. Anything else (the scene already
// playing, or a family's base or first variant while a later variant plays) is ignored.
bool request_applies(int requested, int playing) {
  if (requested > playing) return true;
  if (static_cast<long long>(requested) <= static_cast<long long>(playing) - 4) return true;
  const Variant* now = find_variant(playing);
  return now != nullptr && now->second_set && requested == playing - 1;
}

void enter_base(C& c, const BaseScene& scene) {
  if (scene.cover != nullptr) (c.*scene.cover)->set_active(false);
  if (scene.looping) {
    c.VideoPlayer_Looping_on();
  } else {
    c.VideoPlayer_Looping_off();
  }
  for (size_t k = 0; k < kMultiPlayers.size(); ++k) {
    (c.*kMultiPlayers[k])->set_clip(deref(c, scene.clips[k]));
  }
  for (int k = 0; k < 4; ++k) c.sounds[k]->set_clip(deref(c, scene.sounds[k]));
  c.VideoPlayer_reset();
  c.VideoPlayer_play_reset();
  if (scene.single != nullptr) (c.*scene.single)->play();
  if (scene.first_set) {
    for (int k = 0; k < 4; ++k) (c.*kMultiPlayers[k])->play();
  }
  start_channels(c, scene.started);
  if (scene.view != nullptr) (c.*scene.view)->set_enabled(true);
  c.Image_s0_room->set_active(scene.number == 1);
  c.scene_number = scene.number;
  c.angle_number = 1;
  if (scene.bar_under_pointer) {
    c.main_panel_reset2();
  } else {
    c.main_panel_reset();
  }
  // Above 3 the frame loop fades the bar, so a bar shown just now goes at the next frame.
  c.btn_skip->set_active(true);
  c.delta_skip = 10;
  c.flag_reset();
  c.*scene.watched = 1;
  c.services().store.set_int(scene.key, 1);
}

// The viewer's angle goes with the variant to the same letter of the set that now plays.
void carry_angle(C& c, bool to_second_set) {
  const int angle = c.angle_number;
  if (angle < 1 || angle > 8) return;
  const int letter = (angle - 1) % 4;
  platform::MovieView* first = c.*kMultiViews[letter];
  platform::MovieView* second = c.*kMultiViews[letter + 4];
  const bool in_second_set = angle >= 5;
  if (in_second_set == to_second_set) {
    // Already an angle of this set: its view was hidden by the reset, so show it again rather
    // than leave the picture blank.
    (to_second_set ? second : first)->set_enabled(true);
    return;
  }
  if (to_second_set) {
    first->set_enabled(false);
    second->set_enabled(true);
    c.angle_number = angle + 4;
  } else {
    first->set_enabled(true);
    second->set_enabled(false);
    c.angle_number = angle - 4;
  }
}

void enter_variant(C& c, const Variant& variant) {
  for (int k = 0; k < 3; ++k) {
    if (variant.first_set_clips[k] != nullptr) {
      (c.*kMultiPlayers[k])->set_clip(c.*variant.first_set_clips[k]);
    }
  }
  c.sounds[0]->set_clip(c.*variant.channel_0);
  if (variant.channel_3 != nullptr) c.sounds[3]->set_clip(c.*variant.channel_3);
  c.VideoPlayer_reset();
  c.VideoPlayer_play_reset();
  const int set_start = variant.second_set ? 4 : 0;
  for (int k = 0; k < 4; ++k) (c.*kMultiPlayers[set_start + k])->play();
  start_channels(c, variant.started);
  carry_angle(c, variant.second_set);
  c.scene_number = variant.number;
}

}  // namespace

void NewBehaviourScript::ChangeScene() {
  // The menu scrolls to the requested row even when the request is then ignored.
  Scrollbar_jidou_sousa();
  const int requested = order_scene_number;
  if (request_applies(requested, scene_number)) {
    if (const BaseScene* base = find_base(requested)) {
      enter_base(*this, *base);
    } else if (const Variant* variant = find_variant(requested)) {
      enter_variant(*this, *variant);
    }
  }
  side_panel_reset();
}

}  // namespace mav
