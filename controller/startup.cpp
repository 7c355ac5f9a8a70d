/*
 * Brings the controller from the state its scene gives it to the playing logo clip. Start first
 * reads the saved watched flags, slider positions and subtitle switch from the store, then derives
 * row covers, channel volumes and colours from them, so the reads must stay ahead of those steps.
 * Pointer wiring, player and view set-up and the end-of-clip handlers follow. The small helpers
 * load pictures and paint the subtitle switch from the fields Start has filled.
 */
#include <array>

#include "controller/new_behaviour_script.h"
#include "decor/axis_rotator.h"
#include "scene_flow/catalogue.h"
#include "ui/menu_rows.h"

namespace mav {

namespace {

using C = NewBehaviourScript;

// The watched flags that are read back as stored, whatever the value.
struct StoredFlag {
  const char* key;
  int C::*flag;
};
constexpr std::array<StoredFlag, 3> kStoredFlags = {{
    {"Data_0", &C::Panel_over_0_flag},
    {"Data_10", &C::Panel_over_1_flag},
    {"Data_20", &C::Panel_over_2_flag},
}};

// Compares member pointers, so the answer depends on which field is meant, not on the value it
// holds.
bool is_stored_flag(int C::*flag) {
  for (const StoredFlag& stored : kStoredFlags) {
    if (stored.flag == flag) return true;
  }
  return false;
}

// Buttons whose colour the start-up leaves as the scene has it.
bool keeps_scene_colour(platform::UiImage* C::*button) {
  return button == &C::image_btn_3_d || button == &C::image_btn_7_c ||
         button == &C::image_btn_11_d || button == &C::image_btn_15_c;
}

}  // namespace

void NewBehaviourScript::Start() {
  platform::PrefsStore& store = services().store;

  sounds = services().own_sound_channels;
  sounds[4]->set_clip(kansei_BGM);

  // A missing key reads as 0 and overwrites a scene preset here; in the loop below a stored 0
  // leaves a preset of 1 standing.
  for (const StoredFlag& stored : kStoredFlags) this->*stored.flag = store.get_int(stored.key, 0);
  // Every other row with a scene keeps its watched mark across launches too; an absent or
  // unexpected value leaves the flag as the scene gave it.
  for (const catalogue::BaseScene& scene : catalogue::kBaseScenes) {
    if (is_stored_flag(scene.watched)) continue;
    if (store.get_int(scene.key, 0) == 1) this->*scene.watched = 1;
  }
  Slider_F->set_value(store.get_float("Slider_F_value", 0.5f));
  Slider_M->set_value(store.get_float("Slider_M_value", 0.5f));
  Slider_SE->set_value(store.get_float("Slider_SE_value", 0.5f));
  Slider_BGM->set_value(store.get_float("Slider_BGM_value", 0.5f));
  subtitles_flag = store.get_int("subtitles_flag", 1);

  // Needs the flags loaded above. Only exactly 1 lifts a cover: a flag holding 2 leaves it as the
  // scene has it.
  for (const menu::Row& row : menu::kRows) {
    if (this->*row.watched != 1) continue;
    (this->*row.cover)->set_active(false);
    // Once row 4 is watched, the button of row 3_5 shows the still that leads to it.
    if (row.watched == &C::Panel_over_4_flag) {
      load_picture("s16.5 (0-00-24-26) 1", image_btn_3_5_a);
    }
  }

  // Read back from the sliders, so their values must be set first. With all of them at the default
  // 0.5, channels 0 to 4 get 0.5, 0.25, 0.5, 0.25 and 0.125.
  sounds[0]->set_volume(Slider_F->value());
  sounds[1]->set_volume(Slider_M->value() * 0.5f);
  sounds[2]->set_volume(Slider_SE->value());
  sounds[3]->set_volume(Slider_BGM->value() * 0.5f);
  sounds[4]->set_volume(Slider_BGM->value() * 0.25f);

  paint_subtitles_switch();
  side_panel_reset();
  wire_pointer_bindings();

  for (auto button : menu::kButtons) {
    if (!keeps_scene_colour(button)) (this->*button)->set_color(menu::kButtonIdle);
  }
  btn_config->set_color({0.25f, 0.25f, 0.25f, 0});
  btn_fullscreen_back->set_color({0.25f, 0.25f, 0.25f, 0});
  for (UiText* text : {Text_T, Text_F, Text_C}) text->set_color({0, 0, 0, 0});
  image_config->set_color({0.5f, 0.5f, 0.5f, 0});
  image_fullscreen->set_color({0.5f, 0.5f, 0.5f, 0});

  // At speed 0 the rotator's step is the identity turn, so its object holds its present rotation.
  if (script != nullptr) script->_angleSpeed = 0;

  config_flag = 0;
  config_panel->set_active(false);

  services().screen.set_frame_rate_cap(60);

  load_picture(
      services().screen.full_screen() ? "full_screen_exit_w" : "switch_to_full_screen_button_w",
      image_fullscreen);
  // Replaces the zero alpha set above, so the icon becomes opaque once its picture matches the
  // screen mode.
  image_fullscreen->set_color({1, 1, 1, 1});

  for (auto player : catalogue::kMultiPlayers) (this->*player)->set_looping(false);
  mPlayer_a->set_clip(movie_logo);
  mPlayer_a->play();
  for (auto player : catalogue::kSinglePlayers) (this->*player)->pause();

  // The logo's sound is the clip the scene gave channel 2.
  sounds[2]->play();

  RawImage_a->set_enabled(true);
  for (size_t k = 1; k < catalogue::kMultiViews.size(); ++k) {
    (this->*catalogue::kMultiViews[k])->set_enabled(false);
  }
  for (auto view : catalogue::kSingleViews) (this->*view)->set_enabled(false);

  Image_s0_room->set_active(false);
  main_panel_reset();
  register_end_of_clip();
}

// Each list entry's suffix is pasted onto FinishPlayingVideo_ to pick its handler. The lambdas
// hold a bare this, so the controller must outlive any call to them.
void NewBehaviourScript::register_end_of_clip() {
#define MAV_REGISTER_FINISH(suffix, player) \
  player->add_end_handler([this](MoviePlayer& p) { FinishPlayingVideo_##suffix(p); });
  MAV_FINISH_HANDLERS(MAV_REGISTER_FINISH)
#undef MAV_REGISTER_FINISH
}

void NewBehaviourScript::Image_s0_room_active() { Image_s0_room->set_active(false); }

// The member sprite is overwritten on each call and so holds just the latest picture loaded.
void NewBehaviourScript::load_picture(std::string_view name, UiImage* target) {
  sprite = services().pictures.load(name);
  target->set_picture(sprite);
}

// Any value other than 0 or 1 leaves both colours as they were.
void NewBehaviourScript::paint_subtitles_switch() {
  if (subtitles_flag == 1) {
    image_subtitles->set_color({1, 1, 1, 1});
    btn_subtitles->set_color({0.75f, 0.75f, 0.75f, 1});
  } else if (subtitles_flag == 0) {
    image_subtitles->set_color({0.5f, 0.5f, 0.5f, 1});
    btn_subtitles->set_color({0.25f, 0.25f, 0.25f, 1});
  }
}

}  // namespace mav
