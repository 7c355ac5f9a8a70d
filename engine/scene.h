#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend.h"
#include "engine/node.h"
#include "platform/media.h"
#include "platform/services.h"

namespace mav::engine {

struct TextStyle {
  std::string font;          // path of a font file, empty for none
  std::string font_pattern;  // else a pattern for the installed fonts, empty for the default
};

// The authored set of objects and assets: it owns everything the controller references.
class Scene final : public platform::SceneLookup, public platform::PictureLoader {
 public:
  Node& add_node(std::string name, NodeKind kind, Node* parent);
  Node* node(std::string_view name) const;
  // Objects in stacking order: a node is drawn after (over) the ones before it.
  const std::vector<Node*>& draw_order() const;
  const std::vector<Node*>& roots() const { return roots_; }

  platform::SceneObject* find(std::string_view name) override { return node(name); }
  platform::Picture* load(std::string_view name) override;

  void add_movie_clip(std::string name, std::unique_ptr<platform::MovieClip> clip);
  void add_sound_clip(std::string name, std::unique_ptr<platform::SoundClip> clip);
  void add_picture(std::string name, std::unique_ptr<platform::Picture> picture);
  void add_player(std::string name, std::unique_ptr<EnginePlayer> player);
  void add_sound_source(std::unique_ptr<EngineSound> source);

  platform::MovieClip* movie_clip(std::string_view name) const;
  platform::SoundClip* sound_clip(std::string_view name) const;
  platform::Picture* picture(std::string_view name) const;
  EnginePlayer* player(std::string_view name) const;
  // In the order the scene gives them; the frame loop advances them in this order.
  const std::vector<EnginePlayer*>& players() const { return player_order_; }
  const std::vector<std::unique_ptr<EngineSound>>& sound_sources() const { return sounds_; }

  TextStyle text_style;
  std::string picture_dir;
  // The production: an id that names its store (empty: the store is named after the scene
  // file) and a title for the window.
  std::string id;
  std::string title;

 private:
  std::vector<std::unique_ptr<Node>> nodes_;
  mutable std::vector<Node*> order_;
  mutable bool order_dirty_ = false;
  std::vector<Node*> roots_;
  std::map<std::string, Node*, std::less<>> by_name_;
  std::map<std::string, std::unique_ptr<platform::MovieClip>, std::less<>> movie_clips_;
  std::map<std::string, std::unique_ptr<platform::SoundClip>, std::less<>> sound_clips_;
  std::map<std::string, std::unique_ptr<platform::Picture>, std::less<>> pictures_;
  std::map<std::string, std::unique_ptr<EnginePlayer>, std::less<>> players_;
  std::vector<EnginePlayer*> player_order_;
  std::vector<std::unique_ptr<EngineSound>> sounds_;
};

}  // namespace mav::engine
