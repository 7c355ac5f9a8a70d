/*
 * Owns the nodes and media of one scene and answers lookups by name, giving null for a name that
 * is not there. Nodes live in a flat owning list, while plain pointers form the tree, the name
 * index and a cached stacking order. Adding a node marks that order stale, and the next call to
 * draw_order rebuilds it.
 */
#include "engine/scene.h"

#include <functional>

namespace mav::engine {

namespace {

// Takes a string_view without building a string, because the maps compare with std::less<>.
template <class Map>
auto lookup(const Map& map, std::string_view name) -> decltype(map.begin()->second.get()) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second.get();
}

}  // namespace

Node& Scene::add_node(std::string name, NodeKind kind, Node* parent) {
  // The name is copied here, since the index below still needs it and takes it by move.
  nodes_.push_back(std::make_unique<Node>(name, kind));
  Node* n = nodes_.back().get();
  if (parent != nullptr) {
    parent->add_child(n);
  } else {
    roots_.push_back(n);
  }
  by_name_.emplace(std::move(name), n);  // the first of a name wins, as a lookup by name would
  order_dirty_ = true;
  return *n;
}

const std::vector<Node*>& Scene::draw_order() const {
  if (order_dirty_) {
    // Stacking follows the tree: a node comes after its parent and its earlier siblings' subtrees.
    order_.clear();
    // A std::function, so that the lambda can call itself. Roots A (with children B and C) and D
    // come out as A, B, C, D.
    std::function<void(Node*)> walk = [&](Node* x) {
      order_.push_back(x);
      for (Node* c : x->children()) walk(c);
    };
    for (Node* r : roots_) walk(r);
    order_dirty_ = false;
  }
  return order_;
}

Node* Scene::node(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

platform::Picture* Scene::load(std::string_view name) { return picture(name); }

void Scene::add_movie_clip(std::string name, std::unique_ptr<platform::MovieClip> clip) {
  movie_clips_[std::move(name)] = std::move(clip);
}
void Scene::add_sound_clip(std::string name, std::unique_ptr<platform::SoundClip> clip) {
  sound_clips_[std::move(name)] = std::move(clip);
}
void Scene::add_picture(std::string name, std::unique_ptr<platform::Picture> picture) {
  pictures_[std::move(name)] = std::move(picture);
}
void Scene::add_player(std::string name, std::unique_ptr<EnginePlayer> player) {
  // Taken before the next line moves the player, which leaves the pointer null.
  player_order_.push_back(player.get());
  players_[std::move(name)] = std::move(player);
}
void Scene::add_sound_source(std::unique_ptr<EngineSound> source) {
  sounds_.push_back(std::move(source));
}

platform::MovieClip* Scene::movie_clip(std::string_view name) const {
  return lookup(movie_clips_, name);
}
platform::SoundClip* Scene::sound_clip(std::string_view name) const {
  return lookup(sound_clips_, name);
}
platform::Picture* Scene::picture(std::string_view name) const { return lookup(pictures_, name); }
EnginePlayer* Scene::player(std::string_view name) const { return lookup(players_, name); }

}  // namespace mav::engine
