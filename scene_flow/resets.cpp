/*
 * Brings the players, sounds, views and flags to a known state when a scene starts. enter_base
 * sets looping and clips, calls VideoPlayer_reset and VideoPlayer_play_reset, starts and shows
 * what the scene needs, and calls flag_reset near the end. enter_variant calls only the two player
 * resets, so the flags and the pause memory carry over between the passes of a looping family. The
 * player resets leave their players paused and their views hidden; the caller has to start and
 * show what it wants.
 */
#include <array>

#include "controller/new_behaviour_script.h"
#include "scene_flow/catalogue.h"

namespace mav {

namespace {

using C = NewBehaviourScript;
using catalogue::kMultiPlayers;
using catalogue::kMultiViews;
using catalogue::kSinglePlayers;
using catalogue::kSingleViews;

// The lines a scene start hides. The timed subtitles show and hide the others themselves.
constexpr std::array<platform::SceneObject * C::*, 72> kResetSubtitles = {
    &C::subtitles_0_1,    &C::subtitles_0_2,    &C::subtitles_0_3,    &C::subtitles_0_4,
    &C::subtitles_0_5,    &C::subtitles_0_6,    &C::subtitles_3_1,    &C::subtitles_3_2,
    &C::subtitles_3_5_1,  &C::subtitles_3_5_2,  &C::subtitles_5_1,    &C::subtitles_5_2,
    &C::subtitles_6_1,    &C::subtitles_6_2,    &C::subtitles_6_3,    &C::subtitles_6_4,
    &C::subtitles_6_5,    &C::subtitles_6_6,    &C::subtitles_6_7,    &C::subtitles_8_1,
    &C::subtitles_8_2,    &C::subtitles_8_3,    &C::subtitles_8_4,    &C::subtitles_10_1,
    &C::subtitles_10_2,   &C::subtitles_12_1,   &C::subtitles_12_2,   &C::subtitles_12_3,
    &C::subtitles_12_4,   &C::subtitles_12_5,   &C::subtitles_14_1,   &C::subtitles_14_2,
    &C::subtitles_14_3,   &C::subtitles_14_4,   &C::subtitles_16_1,   &C::subtitles_16_2,
    &C::subtitles_16_3,   &C::subtitles_18_1,   &C::subtitles_18_2,   &C::subtitles_18_3,
    &C::subtitles_20_1,   &C::subtitles_20_2,   &C::subtitles_20_3,   &C::subtitles_20_4,
    &C::subtitles_20_5,   &C::subtitles_20_6,   &C::subtitles_20_7,   &C::subtitles_20_8,
    &C::subtitles_F_2_1,  &C::subtitles_F_2_2,  &C::subtitles_F_2_3,  &C::subtitles_F_2_4,
    &C::subtitles_F_5_1,  &C::subtitles_F_5_2,  &C::subtitles_F_10_1, &C::subtitles_F_10_2,
    &C::subtitles_F_10_3, &C::subtitles_F_10_4, &C::subtitles_F_12_1, &C::subtitles_F_12_2,
    &C::subtitles_F_12_3, &C::subtitles_F_12_4, &C::subtitles_F_12_5, &C::subtitles_F_12_6,
    &C::subtitles_F_16_1, &C::subtitles_F_16_2, &C::subtitles_F_16_3, &C::subtitles_F_18_1,
    &C::subtitles_F_18_2, &C::subtitles_F_18_3, &C::subtitles_F_20_1, &C::subtitles_F_20_2};

// psuse_flag and the pause memory that follows it, in declaration order.
constexpr std::array<int C::*, 28> kPauseMemory = {&C::psuse_flag,
                                                   &C::VideoPlayer_0_psuse_flag,
                                                   &C::VideoPlayer_1_psuse_flag,
                                                   &C::VideoPlayer_2_psuse_flag,
                                                   &C::VideoPlayer_3_psuse_flag,
                                                   &C::VideoPlayer_4_psuse_flag,
                                                   &C::VideoPlayer_5_psuse_flag,
                                                   &C::VideoPlayer_6_psuse_flag,
                                                   &C::VideoPlayer_7_psuse_flag,
                                                   &C::VideoPlayer_8_psuse_flag,
                                                   &C::VideoPlayer_9_psuse_flag,
                                                   &C::VideoPlayer_10_psuse_flag,
                                                   &C::VideoPlayer_11_psuse_flag,
                                                   &C::VideoPlayer_12_psuse_flag,
                                                   &C::VideoPlayer_13_psuse_flag,
                                                   &C::mPlayer_a_psuse_flag,
                                                   &C::mPlayer_b_psuse_flag,
                                                   &C::mPlayer_c_psuse_flag,
                                                   &C::mPlayer_d_psuse_flag,
                                                   &C::mPlayer_a2_psuse_flag,
                                                   &C::mPlayer_b2_psuse_flag,
                                                   &C::mPlayer_c2_psuse_flag,
                                                   &C::mPlayer_d2_psuse_flag,
                                                   &C::sound_psuse_flag_0,
                                                   &C::sound_psuse_flag_1,
                                                   &C::sound_psuse_flag_2,
                                                   &C::sound_psuse_flag_3,
                                                   &C::sound_psuse_flag_4};

// The size is written out: one entry too many does not compile, but one too few leaves a null
// member pointer that flag_reset would then write through. The same goes for the other sized
// tables here.
constexpr std::array<int C::*, 8> kPauseFlags = {&C::pause_flag,           &C::mPlayer_a_pause_flag,
                                                 &C::mPlayer_b_pause_flag, &C::mPlayer_c_pause_flag,
                                                 &C::sounds_0_pause_flag,  &C::sounds_1_pause_flag,
                                                 &C::sounds_2_pause_flag,  &C::sounds_3_pause_flag};

}  // namespace

void NewBehaviourScript::VideoPlayer_Looping_off() {
  for (auto player : kMultiPlayers) (this->*player)->set_looping(false);
}

// enter_variant does not touch looping, so what the base scene chose carries over into its
// variants.
void NewBehaviourScript::VideoPlayer_Looping_on() {
  for (auto player : kMultiPlayers) (this->*player)->set_looping(true);
}

// Pauses and rewinds but starts nothing: a scene with a single player has to play it and enable
// its view after this call.
void NewBehaviourScript::VideoPlayer_reset() {
  for (auto view : kSingleViews) (this->*view)->set_enabled(false);
  for (auto player : kSinglePlayers) (this->*player)->pause();
  for (auto player : kSinglePlayers) (this->*player)->set_time(0);
}

// Must run before the new scene's play calls, which its pauses would otherwise undo, and after the
// clips are set, so that the rewind applies to the new clips.
void NewBehaviourScript::VideoPlayer_play_reset() {
  for (auto player : kMultiPlayers) (this->*player)->set_time(0);
  // Channel 4 keeps its position: its music goes on where it stopped when a scene plays it again.
  for (int k = 0; k < 4; ++k) sounds[k]->set_time(0);
  for (auto player : kMultiPlayers) (this->*player)->pause();
  // Five channels here against four in the rewind above: channel 4 is paused like the others but
  // not rewound.
  for (int k = 0; k < 5; ++k) sounds[k]->pause();
  // Hides the views of both sets, which is why carry_angle has to enable one again even when the
  // angle stays the same.
  for (auto view : kMultiViews) (this->*view)->set_enabled(false);
}

// Runs once the new scene's players have started, so it must not pause or rewind any of them. It
// leaves scene_number and angle_number alone, as enter_base has set them by then.
void NewBehaviourScript::flag_reset() {
  // Also holds off the end-of-clip notices: FinishPlayingVideo does nothing until delta has passed
  // 0.2 again, so a notice that arrives just after the change does not skip the new scene.
  delta = 0;
  i = 0;
  for (auto flag : kPauseFlags) this->*flag = 0;
  obj_daimei->set_active(false);
  click->set_color({1, 1, 1, 0});
  timer_side_panel = 0;
  timer_scroll = 1.9f;
  hide_reset_subtitles();
  // Fast-forward ends with the scene; a rewind hold is left to the key that drives it.
  hayaokuri_flag = 0;
  timer_hayaokuri = 0;
  // A pause made in the previous scene is forgotten, so nothing of it resumes later.
  for (auto flag : kPauseMemory) this->*flag = 0;
  // A scene left while paused would otherwise keep the play picture on the icon although
  // psuse_flag is 0 again.
  load_picture("pause_tex", Image_pause_icon);
}

// No pointer is checked, so each member in the table must be set before the first scene starts.
void NewBehaviourScript::hide_reset_subtitles() {
  for (auto line : kResetSubtitles) (this->*line)->set_active(false);
}

}  // namespace mav
