/*
 * Fills the controller's reference fields with the scene's objects of the same names and reports,
 * as messages, what the scene cannot supply. The two checks read only a SceneIndex, so they can
 * run before a Scene exists; index_of makes one from a built scene. attach_references checks first
 * and then lets visit_refs hand each field to Attacher, while check_controller_needs covers names
 * that are not reference fields and changes nothing.
 */
#include "engine/attach.h"

#include "controller/registry.h"
#include "decor/axis_rotator.h"

namespace mav::engine {

const char* const kSyncRotatorNames[7] = {
    "Image_btn_0_a_sync",   "Image_btn_4_a_sync",  "Image_btn_6_a_sync",   "Image_btn_8_a_sync",
    "Image_btn_9_5_a_sync", "Image_btn_11_a_sync", "Image_btn_12_5_a_sync"};

const char* const kControllerPictureNames[5] = {"s16.5 (0-00-24-26) 1", "pause_tex", "play_tex",
                                                "full_screen_exit_w",
                                                "switch_to_full_screen_button_w"};

namespace {

// Assigns what the scene has; check_references reports what it lacks.
struct Attacher {
  Scene& scene;

  void operator()(std::string_view name, platform::MovieClip*& slot) {
    slot = scene.movie_clip(name);
  }
  void operator()(std::string_view name, platform::SoundClip*& slot) {
    slot = scene.sound_clip(name);
  }
  void operator()(std::string_view name, platform::MoviePlayer*& slot) {
    slot = scene.player(name);
  }
  // Takes the slot types that the overloads above do not: between equal matches a non-template
  // overload wins, so clips and players never come here.
  template <class T>
  void operator()(std::string_view name, T*& slot) {
    // The cast gives null both for a missing node and for a node that is not a T, so a reference
    // of the wrong type ends up null instead of pointing at the wrong object.
    slot = dynamic_cast<T*>(scene.node(name));
  }
};

}  // namespace

// The lambdas hold the scene by reference and look each name up when called, so the index must not
// outlive the scene. The channel count is taken once, here, and does not follow later changes.
SceneIndex index_of(const Scene& scene) {
  SceneIndex i;
  i.has_movie_clip = [&scene](std::string_view n) { return scene.movie_clip(n) != nullptr; };
  i.has_sound_clip = [&scene](std::string_view n) { return scene.sound_clip(n) != nullptr; };
  i.has_player = [&scene](std::string_view n) { return scene.player(n) != nullptr; };
  i.has_picture = [&scene](std::string_view n) { return scene.picture(n) != nullptr; };
  i.node_kind = [&scene](std::string_view n) -> std::optional<NodeKind> {
    const Node* node = scene.node(n);
    if (node == nullptr) return std::nullopt;
    return node->kind();
  };
  // False for a missing node as well as for one without a rotator, which is why
  // check_controller_needs asks node_kind first to tell the two apart.
  i.has_rotator = [&scene](std::string_view n) {
    Node* node = scene.node(n);
    return node != nullptr && platform::get_component<AxisRotator>(*node) != nullptr;
  };
  i.sound_channels = scene.sound_sources().size();
  return i;
}

std::vector<std::string> check_references(const SceneIndex& scene) {
  std::vector<std::string> errors;
  // The default is reached for SceneObject only in principle: the comparison below exempts that
  // kind before it asks.
  auto node_kind = [](RefKind k) {
    switch (k) {
      case RefKind::MovieView:
        return NodeKind::View;
      case RefKind::UiImage:
        return NodeKind::Image;
      case RefKind::UiText:
        return NodeKind::Text;
      case RefKind::UiSlider:
        return NodeKind::Slider;
      case RefKind::UiScrollbar:
        return NodeKind::Scrollbar;
      default:
        return NodeKind::Object;
    }
  };
  for (const RefInfo& ref : scene_refs()) {
    bool present = true;
    switch (ref.kind) {
      case RefKind::MovieClip:
        present = scene.has_movie_clip(ref.name);
        break;
      case RefKind::SoundClip:
        present = scene.has_sound_clip(ref.name);
        break;
      case RefKind::MoviePlayer:
        present = scene.has_player(ref.name);
        break;
      default: {
        // A SceneObject reference accepts a node of whatever kind, so only its absence counts. For
        // the others a wrong kind gets its own message and leaves present true: a Text node behind
        // a UiImage reference is reported once, as a wrong kind, and not as missing too.
        const auto kind = scene.node_kind(ref.name);
        if (!kind) {
          present = false;
        } else if (ref.kind != RefKind::SceneObject && *kind != node_kind(ref.kind)) {
          errors.push_back("reference " + std::string(ref.name) + " is a " + node_kind_name(*kind) +
                           ", the controller needs a " + node_kind_name(node_kind(ref.kind)));
        }
      }
    }
    if (!present) {
      errors.push_back("missing reference " + std::string(ref.name) + ": no " +
                       ref_kind_name(ref.kind) + " of that name");
    }
  }
  return errors;
}

std::vector<std::string> attach_references(Scene& scene, NewBehaviourScript& controller) {
  std::vector<std::string> errors = check_references(index_of(scene));
  // Runs even when errors were found, so the controller may hold null references unless the
  // returned list is empty.
  visit_refs(controller, Attacher{scene});
  return errors;
}

std::vector<std::string> check_controller_needs(const SceneIndex& scene) {
  std::vector<std::string> errors;
  for (const char* name : kSyncRotatorNames) {
    // One message per name: an absent object is not also reported for lacking its rotator.
    if (!scene.node_kind(name)) {
      errors.push_back(std::string("missing object ") + name + " (the menu highlight turns it)");
    } else if (!scene.has_rotator(name)) {
      errors.push_back(std::string("object ") + name + " has no rotator");
    }
  }
  static const char* const kSyncPictures[7] = {
      "Image_s0_a_sync",   "Image_s4_a_sync",  "Image_s6_a_sync",   "Image_s8_a_sync",
      "Image_s9_5_a_sync", "Image_s11_a_sync", "Image_s12_5_a_sync"};
  for (const char* name : kSyncPictures) {
    const auto kind = scene.node_kind(name);
    // An absent object passes without a message here; only one that is present with another kind
    // is an error.
    if (kind && *kind != NodeKind::Image) {
      errors.push_back(std::string("object ") + name +
                       " must be an image: the menu highlight sets its picture's colour");
    }
  }
  for (const char* name : kControllerPictureNames) {
    if (!scene.has_picture(name)) {
      errors.push_back(std::string("missing picture \"") + name + "\" (loaded by name)");
    }
  }
  if (scene.sound_channels < 5) {
    errors.push_back("the controller's object needs at least 5 sound channels, the scene gives " +
                     std::to_string(scene.sound_channels));
  }
  return errors;
}

}  // namespace mav::engine
