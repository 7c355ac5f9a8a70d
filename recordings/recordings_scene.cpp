/*
 * Turns a list of angles into a scene in two stages: media first, then nodes. The first loop
 * registers clips, sounds and players under names built from the angle's number, and the second
 * finds each player again by the same name, so both must count from 1 in the same way. Every node
 * hangs, directly or through the bar, under one root. Views start opaque, while labels, notes,
 * outline and bar start with alpha 0 and stay unseen until their colours are changed.
 */
#include "recordings/recordings_scene.h"

namespace mav::recordings {

namespace {

// The colour is set here so that no node is left with a default one; the returned reference lets a
// caller chain further settings, as the labels do with their font size.
engine::Node& add(engine::Scene& scene, const std::string& name, engine::NodeKind kind,
                  engine::Node* parent, platform::Color color) {
  engine::Node& n = scene.add_node(name, kind, parent);
  n.set_color(color);
  return n;
}

}  // namespace

std::unique_ptr<engine::Scene> build_recordings_scene(engine::Backend& backend,
                                                      const std::vector<AngleSource>& angles) {
  // Held by a unique_ptr from the start, so a LoadError from a movie clip leaves the function
  // without leaking the half-built scene.
  auto scene = std::make_unique<engine::Scene>();
  engine::Node& root = add(*scene, "picture", engine::NodeKind::Object, nullptr, {1, 1, 1, 1});
  for (size_t i = 0; i < angles.size(); ++i) {
    const AngleSource& a = angles[i];
    const std::string k = std::to_string(i + 1);
    engine::MovieClipDesc clip;
    clip.name = "angle" + k;
    clip.file = a.path;
    clip.stream = a.stream;
    clip.rotation = a.rotation;
    clip.frame_times = a.frame_times;
    clip.length = a.length();
    clip.frame_rate = static_cast<float>(a.frame_rate);
    scene->add_movie_clip(clip.name, backend.load_movie_clip(clip));
    // Only sound loading is guarded. On failure no "sound<k>" is registered, so code that looks
    // one up cannot take has_sound as proof that it exists.
    if (a.has_sound) {
      engine::SoundClipDesc sound{"sound" + k, a.path, a.sound_length};
      try {
        scene->add_sound_clip(sound.name, backend.load_sound_clip(sound));
      } catch (const engine::LoadError&) {
        // A sound that cannot be decoded leaves the angle silent; its picture still plays.
      }
    }
    auto player = backend.make_player(clip.name);
    player->set_clip(scene->movie_clip(clip.name));
    scene->add_player(clip.name, std::move(player));
  }
  // One source serves all angles, so only one angle's sound can be heard at a time.
  scene->add_sound_source(backend.make_sound_source());

  // Views under their labels and notes, then the outline, then the bar on top.
  for (size_t i = 0; i < angles.size(); ++i) {
    const std::string k = std::to_string(i + 1);
    engine::Node& view = add(*scene, "view" + k, engine::NodeKind::View, &root, {1, 1, 1, 1});
    view.set_player(scene->player("angle" + k));
    view.set_hit(true);
  }
  // A second loop, so that all views come before any label: with two angles the order is view1,
  // view2, label1.back, label1, note1, and so on.
  for (size_t i = 0; i < angles.size(); ++i) {
    const std::string k = std::to_string(i + 1);
    // A dark strip under the label keeps it legible on a bright picture.
    add(*scene, "label" + k + ".back", engine::NodeKind::Image, &root, {0, 0, 0, 0});
    add(*scene, "label" + k, engine::NodeKind::Text, &root, {1, 1, 1, 0}).set_font_size(26);
    add(*scene, "note" + k, engine::NodeKind::Text, &root, {1, 1, 1, 0}).set_font_size(34);
  }
  for (const char* side : {"outline.top", "outline.bottom", "outline.left", "outline.right"}) {
    add(*scene, side, engine::NodeKind::Image, &root, {1, 0.8f, 0.2f, 0});
  }
  engine::Node& bar = add(*scene, "bar", engine::NodeKind::Image, &root, {0, 0, 0, 0});
  bar.set_size({kScreenWidth, kBarHeight});
  bar.set_hit(true);
  engine::Node& seek = add(*scene, "bar.seek", engine::NodeKind::Slider, &bar, {1, 1, 1, 0});
  seek.set_local_position({24, 46, 0});
  // A margin of 24 at either end leaves 1440 - 48 = 1392 for the slider.
  seek.set_size({kScreenWidth - 48, 22});
  seek.set_hit(true);
  engine::Node& time = add(*scene, "bar.time", engine::NodeKind::Text, &bar, {1, 1, 1, 0});
  time.set_local_position({24, 8, 0});
  time.set_size({360, 34});
  time.set_font_size(26);
  engine::Node& info = add(*scene, "bar.info", engine::NodeKind::Text, &bar, {1, 1, 1, 0});
  info.set_local_position({400, 8, 0});
  // 424 is the start at 400 plus the right margin of 24, giving a width of 1016.
  info.set_size({kScreenWidth - 424, 34});
  info.set_font_size(26);
  return scene;
}

}  // namespace mav::recordings
