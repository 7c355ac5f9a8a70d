#include <array>

#include "controller/new_behaviour_script.h"

namespace mav {

namespace {

using C = NewBehaviourScript;

// A button's area of the picture, in screen pixels; every bound is exclusive.
struct Zone {
  float x0, x1, y0, y1;
  platform::UiImage* C::*plate;
  platform::UiImage* C::*icon;

  bool contains(platform::Vec2 p) const { return x0 < p.x && p.x < x1 && y0 < p.y && p.y < y1; }
};

// The picture is the 1080 x 1080 square at the left of the window.
constexpr Zone kPicture{0, 1080, 0, 1080, nullptr, nullptr};

// Tested in this order; the first that holds the pointer is lit.
constexpr std::array<Zone, 4> kButtonZones = {{
    {0, 1080, 752.5f, 1080, &C::Image_cam, &C::Image_cam_icon},
    {0, 540, 427.5f, 752.5f, &C::Image_prev, &C::Image_prev_icon},
    {540, 1080, 427.5f, 752.5f, &C::Image_next, &C::Image_next_icon},
    {0, 1080, 100, 427.5f, &C::Image_pause, &C::Image_pause_icon},
}};

}  // namespace

void NewBehaviourScript::set_shown_look() {
  Fill->set_color({1, 1, 1, 0.5f});
  Background->set_color({1, 1, 1, 0.25f});
  Background_back->set_color({0, 0, 0, 0.25f});
  for (UiImage* plate : {Image_next, Image_prev, Image_cam, Image_pause}) {
    plate->set_color({0, 0, 0, 0.1f});
  }
  for (UiImage* icon : {Image_next_icon, Image_prev_icon, Image_cam_icon, Image_pause_icon}) {
    icon->set_color({1, 1, 1, 0.25f});
  }
  canvas_back->set_color({1, 1, 1, 1});
  for (UiText* hint : {Text_D, Text_A, Text_W, Text_S}) hint->set_color({1, 1, 1, 0.25f});
  image_config->set_color({0.5f, 0.5f, 0.5f, 1});
  image_fullscreen->set_color({0.5f, 0.5f, 0.5f, 1});
}

void NewBehaviourScript::set_button_highlight(UiImage* plate, UiImage* icon, UiText* hint) {
  plate->set_color({0, 0, 0, 0.5f});
  icon->set_color({1, 1, 1, 1});
  if (hint != nullptr) hint->set_color({1, 1, 1, 1});
}

// The two hidden looks differ only in colour components that alpha 0 hides, and in whether the
// settings hints are touched.
void NewBehaviourScript::set_hidden_look(HiddenLook look) {
  const bool reset = look == HiddenLook::Reset;
  Fill->set_color({1, 1, 1, 0});
  Background->set_color({1, 1, 1, 0});
  Background_back->set_color({0, 0, 0, 0});
  Image_next->set_color(reset ? platform::Color{1, 1, 1, 0} : platform::Color{0, 0, 0, 0});
  Image_next_icon->set_color({1, 1, 1, 0});
  Image_prev->set_color({0, 0, 0, 0});
  Image_prev_icon->set_color({1, 1, 1, 0});
  Image_cam->set_color({0, 0, 0, 0});
  Image_cam_icon->set_color({1, 1, 1, 0});
  Image_pause->set_color({0, 0, 0, 0});
  Image_pause_icon->set_color({1, 1, 1, 0});
  canvas_back->set_color(reset ? platform::Color{0, 0, 0, 0} : platform::Color{1, 1, 1, 0});
  for (UiText* hint : {Text_D, Text_A, Text_W, Text_S}) hint->set_color({1, 1, 1, 0});
  if (reset) {
    Text_C->set_color({0.5f, 0.5f, 0.5f, 0});
    Text_F->set_color({0.5f, 0.5f, 0.5f, 0});
  }
  image_config->set_color({0.5f, 0.5f, 0.5f, 0});
  image_fullscreen->set_color({0.5f, 0.5f, 0.5f, 0});
}

void NewBehaviourScript::main_panel_reset() {
  set_hidden_look(HiddenLook::Reset);
  obj_daimei->set_active(false);
  click->set_color({1, 1, 1, 0});
  guide->set_color({1, 1, 1, 0});
  hide_reset_subtitles();
}

void NewBehaviourScript::main_panel_reset2() {
  const platform::Vec2 pointer = services().input.pointer_position();
  if (kPicture.contains(pointer)) {
    set_shown_look();
    canvas_back->set_color({0, 0, 0, 1});
    Text_C->set_color({0.5f, 0.5f, 0.5f, 0});
    Text_F->set_color({0.5f, 0.5f, 0.5f, 0});
    for (const Zone& zone : kButtonZones) {
      if (zone.contains(pointer)) {
        // The key hints stay as the shown look has them.
        set_button_highlight(this->*zone.plate, this->*zone.icon, nullptr);
        break;
      }
    }
  }
  hide_reset_subtitles();
}

}  // namespace mav
