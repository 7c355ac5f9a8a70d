/*
 * Turns the key commands into scene steps, camera changes, pausing, the settings panel and full
 * screen. The scene and camera commands look up the current scene in constant tables, write the
 * wanted values to order_scene_number and order_angle_number, then call ChangeScene or ChangeAngle
 * to act on them. The commands share delta, which must exceed 0.1 for a press to count and which
 * they set back to 0. Pausing leaves a flag for each player or channel it stopped, and resuming
 * starts just those.
 */
#include <array>
#include <optional>

#include "controller/new_behaviour_script.h"

namespace mav {

namespace {

using C = NewBehaviourScript;

// A run of scene numbers [first, last] and the scene a command requests from there.
struct SceneStep {
  // Both ends are inclusive, so a single scene is written with the same number twice.
  int first, last;
  int target;
  // When true, D_key carries the camera letter over to the target scene, and calls ChangeAngle
  // after ChangeScene.
  bool keeps_camera = false;
};

// Scenes that no row covers have no next step, so D leaves them as they are. The last row leads
// from 130 back to 1.
constexpr std::array<SceneStep, 17> kNextScene = {{
    {9999, 9999, 0},
    {0, 0, 1},
    {1, 1, 10},
    {10, 10, 1},
    {20, 20, 40},
    {40, 43, 50},
    {50, 50, 60},
    {60, 63, 70},
    {70, 70, 80},
    {80, 83, 90},
    {90, 90, 95},
    {95, 98, 100},
    {100, 100, 110},
    {110, 113, 120, true},
    {120, 123, 125, true},
    {125, 128, 130},
    {130, 130, 1},
}};

constexpr std::array<SceneStep, 14> kPreviousScene = {{
    {10, 10, 1},
    {20, 20, 10},
    {40, 43, 20},
    {50, 50, 40},
    {60, 63, 50},
    {70, 70, 60},
    {80, 83, 70},
    {90, 90, 80},
    {95, 98, 90},
    {100, 100, 95},
    {110, 113, 100},
    {120, 120, 110},
    {125, 128, 120},
    {130, 130, 125},
}};

// Returns the first row whose range holds the scene, or null if none does. The pointer refers into
// the table passed in, so that table must outlive it.
template <size_t N>
const SceneStep* find_step(const std::array<SceneStep, N>& table, int scene) {
  for (const SceneStep& step : table) {
    if (step.first <= scene && scene <= step.last) return &step;
  }
  return nullptr;
}

// The camera cycles: the angles of one scene's cycle, in the order the camera visits them.
struct CameraCycle {
  // Unused places are filled with 0, which the lookup skips, so scene 0 never matches a cycle.
  std::array<int, 7> scenes;
  std::array<int, 3> angles;
  int angle_count;
};

constexpr std::array<CameraCycle, 4> kCameraCycles = {{
    {{40, 41, 42, 60, 61, 62, 0}, {1, 2, 0}, 2},
    {{43, 63, 0, 0, 0, 0, 0}, {5, 6, 0}, 2},
    {{110, 111, 112, 120, 125, 126, 127}, {1, 2, 3}, 3},
    {{113, 128, 0, 0, 0, 0, 0}, {5, 6, 7}, 3},
}};

// Gives the angle after the current one, wrapping at the end: in scene 110, angle 3 is at k = 2,
// and (2 + 1) % 3 = 0 leads back to angle 1.
std::optional<int> next_camera_angle(int scene, int angle) {
  for (const CameraCycle& cycle : kCameraCycles) {
    bool in_scene = false;
    for (int s : cycle.scenes) in_scene = in_scene || (s != 0 && s == scene);
    if (!in_scene) continue;
    for (int k = 0; k < cycle.angle_count; ++k) {
      if (cycle.angles[k] == angle) return cycle.angles[(k + 1) % cycle.angle_count];
    }
    // No scene stands in two cycles, so once the scene is found an angle outside its cycle ends
    // the search.
    return std::nullopt;
  }
  return std::nullopt;
}

// The pause order: every player, then the five channels, each with the flag that remembers it.
struct PausedPlayer {
  platform::MoviePlayer* C::*player;
  int C::*flag;
};

constexpr std::array<PausedPlayer, 22> kPausedPlayers = {{
    {&C::VideoPlayer_0, &C::VideoPlayer_0_psuse_flag},
    {&C::VideoPlayer_1, &C::VideoPlayer_1_psuse_flag},
    {&C::VideoPlayer_2, &C::VideoPlayer_2_psuse_flag},
    {&C::VideoPlayer_3, &C::VideoPlayer_3_psuse_flag},
    {&C::VideoPlayer_4, &C::VideoPlayer_4_psuse_flag},
    {&C::VideoPlayer_5, &C::VideoPlayer_5_psuse_flag},
    {&C::VideoPlayer_6, &C::VideoPlayer_6_psuse_flag},
    {&C::VideoPlayer_7, &C::VideoPlayer_7_psuse_flag},
    {&C::VideoPlayer_8, &C::VideoPlayer_8_psuse_flag},
    {&C::VideoPlayer_9, &C::VideoPlayer_9_psuse_flag},
    {&C::VideoPlayer_10, &C::VideoPlayer_10_psuse_flag},
    {&C::VideoPlayer_11, &C::VideoPlayer_11_psuse_flag},
    {&C::VideoPlayer_12, &C::VideoPlayer_12_psuse_flag},
    {&C::VideoPlayer_13, &C::VideoPlayer_13_psuse_flag},
    {&C::mPlayer_a, &C::mPlayer_a_psuse_flag},
    {&C::mPlayer_b, &C::mPlayer_b_psuse_flag},
    {&C::mPlayer_c, &C::mPlayer_c_psuse_flag},
    {&C::mPlayer_d, &C::mPlayer_d_psuse_flag},
    {&C::mPlayer_a2, &C::mPlayer_a2_psuse_flag},
    {&C::mPlayer_b2, &C::mPlayer_b2_psuse_flag},
    {&C::mPlayer_c2, &C::mPlayer_c2_psuse_flag},
    {&C::mPlayer_d2, &C::mPlayer_d2_psuse_flag},
}};

// The position here is also the index into sounds, so the order must match that array.
constexpr std::array<int C::*, 5> kPausedChannels = {&C::sound_psuse_flag_0, &C::sound_psuse_flag_1,
                                                     &C::sound_psuse_flag_2, &C::sound_psuse_flag_3,
                                                     &C::sound_psuse_flag_4};

// The same letter a-d, always among the first takes.
std::optional<int> first_take_angle(int angle) {
  // Angles 5 to 8 fold onto 1 to 4, so 6 becomes 2; anything else gives no angle and the caller
  // keeps its order.
  if (angle >= 1 && angle <= 4) return angle;
  if (angle >= 5 && angle <= 8) return angle - 4;
  return std::nullopt;
}

}  // namespace

bool NewBehaviourScript::debounce_accepts() const { return static_cast<double>(delta) > 0.1; }

void NewBehaviourScript::D_key() {
  if (debounce_accepts()) {
    if (const SceneStep* step = find_step(kNextScene, scene_number)) {
      // The angle is ordered before the scene changes. From scene 113 at angle 6, the orders are
      // angle 2 and scene 120.
      if (step->keeps_camera) {
        if (auto angle = first_take_angle(angle_number)) order_angle_number = *angle;
      }
      order_scene_number = step->target;
      ChangeScene();
      if (step->keeps_camera) ChangeAngle();
    }
  }
  // Reset even when the press was refused, so the next press is again measured from this one.
  delta = 0;
}

void NewBehaviourScript::A_key() {
  if (debounce_accepts()) {
    if (const SceneStep* step = find_step(kPreviousScene, scene_number)) {
      order_scene_number = step->target;
      ChangeScene();
    }
  }
  delta = 0;
}

void NewBehaviourScript::W_key() {
  if (debounce_accepts()) {
    if (auto angle = next_camera_angle(scene_number, angle_number)) order_angle_number = *angle;
  }
  // Even a refused press keeps the bar up and refreshes the menu highlight.
  delta = 0;
  delta_skip = 0;
  ChangeAngle();
}

void NewBehaviourScript::S_key() {
  // Unlike D, A and W, a refused press here leaves delta alone.
  if (!debounce_accepts()) return;
  if (scene_number == 9999) {
    delta = 0;
    return;
  }
  if (psuse_flag == 0) {
    pause_playback();
  } else {
    resume_playback();
  }
  delta_skip = 0;
  delta = 0;
}

void NewBehaviourScript::pause_playback() {
  // The icon shows what the next press will do, so pausing puts up the play picture.
  load_picture("play_tex", Image_pause_icon);
  psuse_flag = 1;
  for (const PausedPlayer& p : kPausedPlayers) {
    MoviePlayer* player = this->*p.player;
    // Only a player that is running gets its flag, so resuming does not start one that was already
    // idle.
    if (player->is_playing()) {
      this->*p.flag = 1;
      player->pause();
    }
  }
  for (size_t k = 0; k < kPausedChannels.size(); ++k) {
    if (sounds[k]->is_playing()) {
      this->*kPausedChannels[k] = 1;
      sounds[k]->pause();
    }
  }
}

void NewBehaviourScript::resume_playback() {
  load_picture("pause_tex", Image_pause_icon);
  psuse_flag = 0;
  for (const PausedPlayer& p : kPausedPlayers) {
    if (this->*p.flag == 1) {
      // Cleared on resuming, so a later pause starts with no flag left from this one.
      this->*p.flag = 0;
      (this->*p.player)->play();
    }
  }
  for (size_t k = 0; k < kPausedChannels.size(); ++k) {
    if (this->*kPausedChannels[k] == 1) {
      this->*kPausedChannels[k] = 0;
      sounds[k]->play();
    }
  }
}

void NewBehaviourScript::C_key() {
  if (!debounce_accepts()) return;
  toggle_settings_panel(false);
}

void NewBehaviourScript::F_key() {
  if (!debounce_accepts()) {
    delta = 0;
    return;
  }
  delta = 0;
  switch_full_screen(120);
}

void NewBehaviourScript::save_preferences() {
  platform::PrefsStore& store = services().store;
  store.set_float("Slider_F_value", Slider_F->value());
  store.set_float("Slider_M_value", Slider_M->value());
  store.set_float("Slider_SE_value", Slider_SE->value());
  store.set_float("Slider_BGM_value", Slider_BGM->value());
  store.set_int("subtitles_flag", subtitles_flag);
}

// Opens or closes the panel according to config_flag. The preferences are saved both ways, so
// slider changes made while it was open are stored on closing. Only the close_button path
// recolours the icon and resets the main panel.
void NewBehaviourScript::toggle_settings_panel(bool close_button) {
  if (config_flag == 0) {
    config_flag = 1;
    config_panel->set_active(true);
    if (close_button) image_config->set_color({1, 1, 1, 1});
  } else if (config_flag == 1) {
    config_flag = 0;
    config_panel->set_active(false);
    if (close_button) image_config->set_color({0.75f, 0.75f, 0.75f, 1});
  }
  save_preferences();
  if (close_button) main_panel_reset();
  btn_skip->set_active(true);
  delta_skip = 10;
  // C_key relies on this reset, as it does not touch delta itself.
  delta = 0;
}

// Returns true if it left full screen and false if it entered. The refresh rate argument counts
// only when leaving; entering always asks for 60.
bool NewBehaviourScript::switch_full_screen(int leaving_refresh_hz) {
  platform::Screen& screen = services().screen;
  // Read once before the switch, because the picture and the result below depend on the state
  // before it.
  const bool leaving = screen.full_screen();
  if (leaving) {
    screen.set_full_screen(false);
    screen.request_resolution(screen_w, screen_h, false, leaving_refresh_hz);
  } else {
    // The window size to come back to.
    screen_h = screen.height();
    // The size must be read before the 1440x1080 request, or that size could be saved as the
    // window's.
    screen_w = screen.width();
    screen.request_resolution(1440, 1080, false, 60);
    screen.set_full_screen(true);
  }
  load_picture(leaving ? "switch_to_full_screen_button_w" : "full_screen_exit_w", image_fullscreen);
  return leaving;
}

}  // namespace mav
