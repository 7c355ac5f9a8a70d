#include "engine/attach.h"

#include "controller/registry.h"
#include "decor/axis_rotator.h"

namespace mav::engine {

const char* const kSyncRotatorNames[7] = {
    "Image_btn_0_a_sync", "Image_btn_4_a_sync",   "Image_btn_6_a_sync",   "Image_btn_8_a_sync",
    "Image_btn_9_5_a_sync", "Image_btn_11_a_sync", "Image_btn_12_5_a_sync"};

const char* const kControllerPictureNames[5] = {"s16.5 (0-00-24-26) 1", "pause_tex", "play_tex",
                                                "full_screen_exit_w",
                                                "switch_to_full_screen_button_w"};

namespace {

const char* kind_needed(NodeKind kind) { return node_kind_name(kind); }

struct Attacher {
  Scene& scene;
  std::vector<std::string>& errors;

  Node* node_of(std::string_view name, NodeKind kind, bool any_kind) {
    Node* n = scene.node(name);
    if (n == nullptr) {
      errors.push_back("missing reference " + std::string(name) + ": no " +
                       (any_kind ? "object" : kind_needed(kind)) + " of that name");
      return nullptr;
    }
    if (!any_kind && n->kind() != kind) {
      errors.push_back("reference " + std::string(name) + " is a " + node_kind_name(n->kind()) +
                       ", the controller needs a " + kind_needed(kind));
      return nullptr;
    }
    return n;
  }
  template <class T>
  T* missing(std::string_view name, const char* what) {
    errors.push_back("missing reference " + std::string(name) + ": no " + what + " of that name");
    return nullptr;
  }

  void operator()(std::string_view name, platform::MovieClip*& slot) {
    slot = scene.movie_clip(name);
    if (!slot) missing<platform::MovieClip>(name, "movie clip");
  }
  void operator()(std::string_view name, platform::SoundClip*& slot) {
    slot = scene.sound_clip(name);
    if (!slot) missing<platform::SoundClip>(name, "sound clip");
  }
  void operator()(std::string_view name, platform::MoviePlayer*& slot) {
    slot = scene.player(name);
    if (!slot) missing<platform::MoviePlayer>(name, "player");
  }
  void operator()(std::string_view name, platform::MovieView*& slot) {
    slot = node_of(name, NodeKind::View, false);
  }
  void operator()(std::string_view name, platform::UiImage*& slot) {
    slot = node_of(name, NodeKind::Image, false);
  }
  void operator()(std::string_view name, platform::UiText*& slot) {
    slot = node_of(name, NodeKind::Text, false);
  }
  void operator()(std::string_view name, platform::UiSlider*& slot) {
    slot = node_of(name, NodeKind::Slider, false);
  }
  void operator()(std::string_view name, platform::UiScrollbar*& slot) {
    slot = node_of(name, NodeKind::Scrollbar, false);
  }
  void operator()(std::string_view name, platform::SceneObject*& slot) {
    slot = node_of(name, NodeKind::Object, true);
  }
};

}  // namespace

std::vector<std::string> attach_references(Scene& scene, NewBehaviourScript& controller) {
  std::vector<std::string> errors;
  visit_refs(controller, Attacher{scene, errors});
  return errors;
}

std::vector<std::string> check_controller_needs(const Scene& scene) {
  std::vector<std::string> errors;
  for (const char* name : kSyncRotatorNames) {
    Node* n = scene.node(name);
    if (n == nullptr) {
      errors.push_back(std::string("missing object ") + name + " (the menu highlight turns it)");
    } else if (platform::get_component<AxisRotator>(*n) == nullptr) {
      errors.push_back(std::string("object ") + name + " has no rotator");
    }
  }
  static const char* const kSyncPictures[7] = {
      "Image_s0_a_sync",   "Image_s4_a_sync",  "Image_s6_a_sync",   "Image_s8_a_sync",
      "Image_s9_5_a_sync", "Image_s11_a_sync", "Image_s12_5_a_sync"};
  for (const char* name : kSyncPictures) {
    Node* n = scene.node(name);
    if (n != nullptr && n->kind() != NodeKind::Image) {
      errors.push_back(std::string("object ") + name +
                       " must be an image: the menu highlight sets its picture's colour");
    }
  }
  for (const char* name : kControllerPictureNames) {
    if (scene.picture(name) == nullptr) {
      errors.push_back(std::string("missing picture \"") + name + "\" (loaded by name)");
    }
  }
  if (scene.sound_sources().size() < 5) {
    errors.push_back("the controller's object needs at least 5 sound channels, the scene gives " +
                     std::to_string(scene.sound_sources().size()));
  }
  return errors;
}

}  // namespace mav::engine
