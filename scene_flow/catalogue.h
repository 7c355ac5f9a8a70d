// What each scene number plays, as tables of the controller's fields.
#pragma once

#include <array>

#include "controller/new_behaviour_script.h"

namespace mav::catalogue {

using C = NewBehaviourScript;
// A pointer to a data member, not to an object: it names a field and needs a controller to be
// applied to. That is what lets the tables be compile-time constants before any controller exists,
// and a null one can mean "no field".
template <class T>
using Ref = T* C::*;

// The multi-angle players and their views: angles 1 to 4 are the first set, 5 to 8 the second.
inline constexpr std::array<Ref<platform::MoviePlayer>, 8> kMultiPlayers = {
    &C::mPlayer_a,  &C::mPlayer_b,  &C::mPlayer_c,  &C::mPlayer_d,
    &C::mPlayer_a2, &C::mPlayer_b2, &C::mPlayer_c2, &C::mPlayer_d2};
// Entry i belongs to entry i of kMultiPlayers, and BaseScene::clips uses the same order, so the
// three must be reordered together. Indices 0 to 3 are the first set and 4 to 7 the second.
inline constexpr std::array<Ref<platform::MovieView>, 8> kMultiViews = {
    &C::RawImage_a,  &C::RawImage_b,  &C::RawImage_c,  &C::RawImage_d,
    &C::RawImage_a2, &C::RawImage_b2, &C::RawImage_c2, &C::RawImage_d2};

// The single players, each shown by the view of the same index.
inline constexpr std::array<Ref<platform::MoviePlayer>, 14> kSinglePlayers = {
    &C::VideoPlayer_0,  &C::VideoPlayer_1, &C::VideoPlayer_2,  &C::VideoPlayer_3,
    &C::VideoPlayer_4,  &C::VideoPlayer_5, &C::VideoPlayer_6,  &C::VideoPlayer_7,
    &C::VideoPlayer_8,  &C::VideoPlayer_9, &C::VideoPlayer_10, &C::VideoPlayer_11,
    &C::VideoPlayer_12, &C::VideoPlayer_13};

// Must keep the length and order of kSinglePlayers, because only the shared index ties a view to
// its player.
inline constexpr std::array<Ref<platform::MovieView>, 14> kSingleViews = {
    &C::RawImage_0,  &C::RawImage_1,  &C::RawImage_2,  &C::RawImage_3, &C::RawImage_4,
    &C::RawImage_5,  &C::RawImage_6,  &C::RawImage_7,  &C::RawImage_8, &C::RawImage_9,
    &C::RawImage_10, &C::RawImage_11, &C::RawImage_12, &C::RawImage_13};

// Sound channels started, in order.
struct Channels {
  // Unused places hold 0, which is also a real channel number, so a reader must stop at count and
  // not look for an end mark.
  std::array<int, 4> list{};
  int count = 0;
};

// Takes the count from the number of arguments so that the two cannot disagree: channels(0, 3)
// gives the list 0, 3, 0, 0 with count 2. A fifth argument does not compile, as the list has four
// places.
template <class... I>
constexpr Channels channels(I... k) {
  return {{k...}, static_cast<int>(sizeof...(k))};
}

// A scene entered from the menu, the keys or a clip end. Null clips and sounds clear the player
// or channel; the players of a set all start, clip or not, so that every angle runs in step.
struct BaseScene {
  // A lookup key for find_base, not an index: the numbers have gaps, and scene 95 sits at index
  // 10.
  int number;
  Ref<platform::SceneObject> cover;  // null: the opening, which uncovers nothing
  // In the present rows this is set for exactly the scenes that also set bar_under_pointer. Scene
  // 120 starts the first set without looping, so looping cannot be inferred from first_set.
  bool looping;
  // Filled in even where the set does not start: scene 20 plays a single player yet lists the very
  // clips that scene 40 starts with.
  std::array<Ref<platform::MovieClip>, 8> clips;   // mPlayer_a ... mPlayer_d, mPlayer_a2 ... d2
  // The position is the channel number. Channel 4 has no place here, though some rows start it, so
  // its sound is not chosen by this table.
  std::array<Ref<platform::SoundClip>, 4> sounds;  // channels 0 to 3
  // Each row has either this or first_set, never both; scene 1 has neither.
  Ref<platform::MoviePlayer> single;               // the single player started, or null
  bool first_set;                                  // the first set of takes starts
  // Goes with what is started: the view of the single player's index, or RawImage_a when the first
  // set starts. Only scene 1 leaves it null.
  Ref<platform::MovieView> view;                   // null: the room shows its picture instead
  // Independent of sounds: scene 60 starts channel 2, whose sound it clears, and channel 4, which
  // sounds cannot name. A change to one does not carry over to the other.
  Channels started;
  bool bar_under_pointer;  // shows the control bar lit under the pointer instead of hiding it
  // The flag of the same panel as cover. Scene 0 has no cover but shares Panel_over_0_flag with
  // scene 1, so two rows can point at one field.
  int C::*watched;
  // In every row this is "Data_" followed by the scene's number; keep the two in step when adding
  // or renumbering a row.
  const char* key;
};

// Rows are filled by position, so a new field in BaseScene must be added at the same place in each
// one. The compiler catches a clip put where a sound belongs, but not two clips swapped between
// angles. The size must match too: a row too many fails to compile, while a row too few leaves a
// blank entry numbered 0. An empty {} for the clips means eight nulls, which clears all eight
// players.
inline constexpr std::array<BaseScene, 16> kBaseScenes = {{
    {0,
     nullptr,
     false,
     {&C::movie_0_a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     {nullptr, nullptr, &C::sound_0_SE, nullptr},
     &C::VideoPlayer_0,
     false,
     &C::RawImage_0,
     channels(2),
     false,
     &C::Panel_over_0_flag,
     "Data_0"},
    {1,
     &C::Panel_over_0,
     false,
     {},
     {nullptr, nullptr, nullptr, &C::room_BGM},
     nullptr,
     false,
     nullptr,
     channels(1, 2, 3),
     false,
     &C::Panel_over_0_flag,
     "Data_1"},
    {10,
     &C::Panel_over_1,
     false,
     {},
     {&C::sound_1_CV, &C::sound_1_CV_M, nullptr, &C::sound_1_BGM},
     &C::VideoPlayer_1,
     false,
     &C::RawImage_1,
     channels(0, 1, 3),
     false,
     &C::Panel_over_1_flag,
     "Data_10"},
    {20,
     &C::Panel_over_2,
     false,
     {&C::movie_4_a, &C::movie_4_b, nullptr, nullptr, &C::movie_4_a2, &C::movie_4_b2, nullptr,
      nullptr},
     {&C::sound_2_CV, &C::sound_2_CV_M, nullptr, &C::sound_2_BGM},
     &C::VideoPlayer_2,
     false,
     &C::RawImage_2,
     channels(0, 1, 3),
     false,
     &C::Panel_over_2_flag,
     "Data_20"},
    {40,
     &C::Panel_over_4,
     true,
     {&C::movie_4_a, &C::movie_4_b, nullptr, nullptr, &C::movie_4_a2, &C::movie_4_b2, nullptr,
      nullptr},
     {&C::sound_4_CV, &C::sound_4_CV_M, nullptr, &C::sound_4_SE},
     nullptr,
     true,
     &C::RawImage_a,
     channels(0, 1, 3),
     true,
     &C::Panel_over_4_flag,
     "Data_40"},
    {50,
     &C::Panel_over_5,
     false,
     {&C::movie_6_a, &C::movie_6_b, nullptr, nullptr, &C::movie_6_a2, &C::movie_6_b2, nullptr,
      nullptr},
     {&C::sound_5_CV, &C::sound_5_CV_M, nullptr, &C::sound_5_BGM},
     &C::VideoPlayer_5,
     false,
     &C::RawImage_5,
     channels(0, 1, 3),
     false,
     &C::Panel_over_5_flag,
     "Data_50"},
    {60,
     &C::Panel_over_6,
     true,
     {&C::movie_6_a, &C::movie_6_b, nullptr, nullptr, &C::movie_6_a2, &C::movie_6_b2, nullptr,
      nullptr},
     {&C::sound_6_CV, &C::sound_6_CV_M, nullptr, nullptr},
     nullptr,
     true,
     &C::RawImage_a,
     channels(0, 1, 2, 4),
     true,
     &C::Panel_over_6_flag,
     "Data_60"},
    {70,
     &C::Panel_over_7,
     false,
     {&C::movie_8_a, nullptr, nullptr, nullptr, &C::movie_8_a2, nullptr, nullptr, nullptr},
     {&C::sound_7_CV, &C::sound_7_CV_M, nullptr, &C::sound_7_BGM},
     &C::VideoPlayer_7,
     false,
     &C::RawImage_7,
     channels(0, 1, 3),
     false,
     &C::Panel_over_7_flag,
     "Data_70"},
    {80,
     &C::Panel_over_8,
     true,
     {&C::movie_8_a, &C::movie_8_b, nullptr, nullptr, &C::movie_8_a2, &C::movie_8_b2, nullptr,
      nullptr},
     {&C::sound_8_CV, &C::sound_8_CV_M, nullptr, nullptr},
     nullptr,
     true,
     &C::RawImage_a,
     channels(0, 1, 2, 4),
     true,
     &C::Panel_over_8_flag,
     "Data_80"},
    {90,
     &C::Panel_over_9,
     false,
     {&C::movie_9_a2, &C::movie_9_b2, nullptr, nullptr, &C::movie_9_a2, &C::movie_9_b2, nullptr,
      nullptr},
     {&C::sound_9_CV, &C::sound_9_CV_M, &C::sound_9_SE, &C::sound_9_BGM},
     &C::VideoPlayer_9,
     false,
     &C::RawImage_9,
     channels(0, 1, 2, 3),
     false,
     &C::Panel_over_9_flag,
     "Data_90"},
    {95,
     &C::Panel_over_9_5,
     true,
     {&C::movie_9_a2, &C::movie_9_b2, nullptr, nullptr, &C::movie_9_a2, &C::movie_9_b2, nullptr,
      nullptr},
     {&C::sound_9_5_CV, nullptr, nullptr, nullptr},
     nullptr,
     true,
     &C::RawImage_a,
     channels(0, 1, 2, 4),
     true,
     &C::Panel_over_9_5_flag,
     "Data_95"},
    {100,
     &C::Panel_over_10,
     false,
     {&C::movie_11_a, &C::movie_11_b, &C::movie_11_c, nullptr, &C::movie_11_a2, &C::movie_11_b2,
      &C::movie_11_c2, nullptr},
     {&C::sound_10_CV, &C::sound_10_CV_M, nullptr, &C::sound_10_BGM},
     &C::VideoPlayer_10,
     false,
     &C::RawImage_10,
     channels(0, 1, 3),
     false,
     &C::Panel_over_10_flag,
     "Data_100"},
    {110,
     &C::Panel_over_11,
     true,
     {&C::movie_11_a, &C::movie_11_b, &C::movie_11_c, nullptr, &C::movie_11_a2, &C::movie_11_b2,
      &C::movie_11_c2, nullptr},
     {&C::sound_11_CV, &C::sound_11_CV_M, nullptr, nullptr},
     nullptr,
     true,
     &C::RawImage_a,
     channels(0, 1, 2, 4),
     true,
     &C::Panel_over_11_flag,
     "Data_110"},
    {120,
     &C::Panel_over_12,
     false,
     {&C::movie_12_a, &C::movie_12_b, &C::movie_12_c, nullptr, &C::movie_12_a2, &C::movie_12_b2,
      &C::movie_12_c2, nullptr},
     {&C::sound_12_CV, &C::sound_12_CV_M, &C::sound_12_SE, &C::sound_12_BGM},
     nullptr,
     true,
     &C::RawImage_a,
     channels(0, 1, 2, 3),
     false,
     &C::Panel_over_12_flag,
     "Data_120"},
    {125,
     &C::Panel_over_12_5,
     true,
     {&C::movie_12_a2, &C::movie_12_b2, &C::movie_12_c2, nullptr, &C::movie_12_a2, &C::movie_12_b2,
      &C::movie_12_c2, nullptr},
     {&C::sound_12_5_CV, nullptr, nullptr, nullptr},
     nullptr,
     true,
     &C::RawImage_a,
     channels(0, 1, 2, 4),
     true,
     &C::Panel_over_12_5_flag,
     "Data_125"},
    {130,
     &C::Panel_over_13,
     false,
     {},
     {&C::sound_13_CV, &C::sound_13_CV_M, nullptr, &C::sound_13_BGM},
     &C::VideoPlayer_13,
     false,
     &C::RawImage_13,
     channels(0, 1, 3),
     false,
     &C::Panel_over_13_flag,
     "Data_130"},
}};

// A pass of a looping family: one set of takes restarts with the variant's voice.
struct Variant {
  // The family's base number plus 2 or 3: 42 and 43 belong to scene 40, 97 and 98 to scene 95.
  int number;
  // Picks the set that restarts: false for angles 1 to 4, true for 5 to 8. Within each family the
  // lower number takes the first set and the higher the second.
  bool second_set;
  // Null here keeps the clip, whereas in BaseScene it clears the player. The clips go to the first
  // set even when second_set is true, as in 63. Families 95 and 125 leave this empty because their
  // base rows already give the first set the a2, b2 (and c2) clips.
  std::array<Ref<platform::MovieClip>, 3> first_set_clips;  // mPlayer_a, b, c; null: unchanged
  // Set in every row, so unlike its neighbours it has no "unchanged" case.
  Ref<platform::SoundClip> channel_0;
  // Only 42 and 43 replace it, and they are also the only rows that start channel 3; the others
  // start channel 4 instead.
  Ref<platform::SoundClip> channel_3;  // null: unchanged
  Channels started;
};

// Two rows per family, one for each set. The second row may return to the base scene's voice: 98
// uses sound_9_5_CV, as scene 95 does, where 43 has a third one of its own. The size must be
// raised with each added row.
inline constexpr std::array<Variant, 12> kVariants = {{
    {42, false, {}, &C::sound_4_CV2, &C::sound_4_SE2, channels(0, 3)},
    {43, true, {}, &C::sound_4_CV3, &C::sound_4_SE3, channels(0, 3)},
    {62,
     false,
     {&C::movie_6_a2, &C::movie_6_b2, nullptr},
     &C::sound_6_CV2,
     nullptr,
     channels(0, 4)},
    {63, true, {&C::movie_6_a2, &C::movie_6_b2, nullptr}, &C::sound_6_CV3, nullptr, channels(0, 4)},
    {82,
     false,
     {&C::movie_8_a2, &C::movie_8_b2, nullptr},
     &C::sound_8_CV2,
     nullptr,
     channels(0, 2, 4)},
    {83,
     true,
     {&C::movie_8_a2, &C::movie_8_b2, nullptr},
     &C::sound_8_CV3,
     nullptr,
     channels(0, 2, 4)},
    {97, false, {}, &C::sound_9_5_CV2, nullptr, channels(0, 4)},
    {98, true, {}, &C::sound_9_5_CV, nullptr, channels(0, 4)},
    {112,
     false,
     {&C::movie_11_a2, &C::movie_11_b2, &C::movie_11_c2},
     &C::sound_11_CV2,
     nullptr,
     channels(0, 4)},
    {113,
     true,
     {&C::movie_11_a2, &C::movie_11_b2, &C::movie_11_c2},
     &C::sound_11_CV3,
     nullptr,
     channels(0, 4)},
    {127, false, {}, &C::sound_12_5_CV2, nullptr, channels(0, 4)},
    {128, true, {}, &C::sound_12_5_CV, nullptr, channels(0, 4)},
}};

// Gives null for a number without a row, including the variants' numbers such as 42, so the result
// must be checked before use. The pointer refers to the constant table itself: it stays valid for
// the whole run and must not be freed.
constexpr const BaseScene* find_base(int number) {
  for (const BaseScene& scene : kBaseScenes) {
    if (scene.number == number) return &scene;
  }
  return nullptr;
}

// Works like find_base on the other table. No number is in both tables, so at most one of the two
// lookups succeeds and the order in which a caller tries them does not matter.
constexpr const Variant* find_variant(int number) {
  for (const Variant& variant : kVariants) {
    if (variant.number == number) return &variant;
  }
  return nullptr;
}

}  // namespace mav::catalogue
