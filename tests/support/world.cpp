/*
 * Builds a complete in-memory scene on simulated media and puts a Runtime over it for tests. The
 * constructor walks scene_refs(), adds a clip, player or node for each entry, then adds further
 * nodes, pictures and sounds by name. Only after the Runtime owns the scene are the controller's
 * references attached and checked. Tests call start() and frame() themselves; node() and player()
 * search the runtime's scene and throw std::logic_error when the name finds nothing.
 */
#include "support/world.h"

#include <stdexcept>

#include "controller/registry.h"
#include "decor/axis_rotator.h"
#include "engine/attach.h"

namespace mav::test {

namespace {

engine::NodeKind node_kind(RefKind kind) {
  switch (kind) {
    case RefKind::MovieView:
      return engine::NodeKind::View;
    case RefKind::UiImage:
      return engine::NodeKind::Image;
    case RefKind::UiText:
      return engine::NodeKind::Text;
    case RefKind::UiSlider:
      return engine::NodeKind::Slider;
    case RefKind::UiScrollbar:
      return engine::NodeKind::Scrollbar;
    default:
      return engine::NodeKind::Object;
  }
}

// The prefix and the suffix may share their s, so "Image_sync" passes, while "Image_s" fails
// because its last five characters are "age_s".
bool is_sync_picture(std::string_view name) {
  return name.substr(0, 7) == "Image_s" && name.size() > 5 &&
         name.substr(name.size() - 5) == "_sync";
}

}  // namespace

World::World(WorldOptions options) {
  auto scene = std::make_unique<engine::Scene>();
  auto length_of = [&](const std::string& name) {
    auto it = options.clip_lengths.find(name);
    return it == options.clip_lengths.end() ? 100.0 : it->second;
  };
  for (const RefInfo& ref : scene_refs()) {
    const std::string name(ref.name);
    switch (ref.kind) {
      case RefKind::MovieClip:
        scene->add_movie_clip(name, std::make_unique<sim::SimMovieClip>(name, length_of(name), 30));
        break;
      case RefKind::SoundClip: {
        auto it = options.sound_lengths.find(name);
        scene->add_sound_clip(name,
                              std::make_unique<sim::SimSoundClip>(
                                  name, it == options.sound_lengths.end() ? 0.0 : it->second));
        break;
      }
      case RefKind::MoviePlayer: {
        auto p = std::make_unique<sim::SimPlayer>(name);
        // These players start with a clip of their own. The clip goes into the scene first,
        // because set_clip takes the scene's pointer to it. Its length is looked up under the
        // generated name, so a test overrides it with a key such as "clip_VideoPlayer_0".
        if (name.rfind("VideoPlayer_", 0) == 0) {
          const std::string clip = "clip_" + name;
          scene->add_movie_clip(clip,
                                std::make_unique<sim::SimMovieClip>(clip, length_of(clip), 30));
          p->set_clip(scene->movie_clip(clip));
        }
        scene->add_player(name, std::move(p));
        break;
      }
      default: {
        engine::NodeKind kind = node_kind(ref.kind);
        // The name overrides the kind that the table gives.
        if (is_sync_picture(name)) kind = engine::NodeKind::Image;
        scene->add_node(name, kind, nullptr);
      }
    }
  }
  for (const char* name : engine::kSyncRotatorNames) {
    scene->add_node(name, engine::NodeKind::Object, nullptr)
        .add_component(std::make_unique<AxisRotator>());
  }
  for (const char* name : engine::kControllerPictureNames) {
    scene->add_picture(name, std::make_unique<sim::SimPicture>(name));
  }
  scene->add_sound_clip("logo_SE", std::make_unique<sim::SimSoundClip>("logo_SE", 0.0));
  for (int k = 0; k < 5; ++k) scene->add_sound_source(std::make_unique<sim::SimSound>());
  // The clip has to be registered and all sources added before this line; index 2 is the third of
  // the five.
  scene->sound_sources()[2]->set_clip(scene->sound_clip("logo_SE"));

  // The local scene pointer is empty after the move, so the code below goes through rt->scene().
  rt = std::make_unique<engine::Runtime>(backend, std::move(scene), store, logger);
  auto errors = engine::attach_references(rt->scene(), rt->controller());
  auto more = engine::check_controller_needs(engine::index_of(rt->scene()));
  errors.insert(errors.end(), more.begin(), more.end());
  // Both checks have run by now, but the message carries only the first error.
  if (!errors.empty()) throw std::logic_error("test world incomplete: " + errors.front());
}

engine::Node& World::node(const std::string& name) {
  engine::Node* n = scene().node(name);
  if (n == nullptr) throw std::logic_error("no node " + name);
  return *n;
}

sim::SimPlayer& World::player(const std::string& name) {
  auto* p = dynamic_cast<sim::SimPlayer*>(scene().player(name));
  if (p == nullptr) throw std::logic_error("no player " + name);
  return *p;
}

sim::SimSound& World::sound(int channel) {
  return *dynamic_cast<sim::SimSound*>(scene().sound_sources().at(channel).get());
}

}  // namespace mav::test
