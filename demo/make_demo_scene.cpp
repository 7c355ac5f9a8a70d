// Writes the bundled demo scene: every reference the controller needs, laid out so that a viewer
// can use it at first sight. The picture area is the 1080 x 1080 square at the left, the scene
// menu runs down the right, the control bar lies over the picture.
//
// Usage: make_demo_scene OUT.json [--media]   (--media names the generated media files)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scene_flow/catalogue.h"

using nlohmann::json;

namespace {

bool g_media = false;

const std::vector<std::string> kRows = {"0",  "1",  "2",  "2_5", "3",  "3_5", "4",  "5",    "6",
                                        "7",  "8",  "9",  "9_5", "10", "11",  "12", "12_5", "13",
                                        "14", "15", "16", "17",  "18", "19",  "20"};

// Angle letters of each row's buttons.
const std::map<std::string, std::string> kRowLetters = {
    {"0", "a"},    {"1", "a"},      {"2", "a"},     {"2_5", "a"},  {"3", "abcd"},
    {"3_5", "a"},  {"4", "abcd"},   {"5", "a"},     {"6", "ab"},   {"7", "abc"},
    {"8", "ab"},   {"9", "abc"},    {"9_5", "abc"}, {"10", "a"},   {"11", "abcd"},
    {"12", "abc"}, {"12_5", "abc"}, {"13", "ab"},   {"14", "ab"},  {"15", "abc"},
    {"16", "a"},   {"17", "abcd"},  {"18", "a"},    {"19", "abc"}, {"20", "a"}};

const std::map<std::string, std::string> kRowTitles = {
    {"0", "Room"},         {"1", "Scene 10"},   {"2", "Scene 20"},   {"2_5", "Scene 25"},
    {"3", "Scene 30"},     {"3_5", "Scene 35"}, {"4", "Scene 40"},   {"5", "Scene 50"},
    {"6", "Scene 60"},     {"7", "Scene 70"},   {"8", "Scene 80"},   {"9", "Scene 90"},
    {"9_5", "Scene 95"},   {"10", "Scene 100"}, {"11", "Scene 110"}, {"12", "Scene 120"},
    {"12_5", "Scene 125"}, {"13", "Scene 130"}, {"14", "Scene 140"}, {"15", "Scene 150"},
    {"16", "Scene 160"},   {"17", "Scene 170"}, {"18", "Scene 180"}, {"19", "Scene 190"},
    {"20", "Scene 200"}};

// The scene a menu row asks for: row "0" the room, "<n>_5" n x 10 + 5, "<n>" n x 10.
int row_scene(const std::string& row) {
  if (row == "0") return 1;
  const size_t us = row.find('_');
  if (us != std::string::npos) return std::stoi(row.substr(0, us)) * 10 + 5;
  return std::stoi(row) * 10;
}

// A row the catalogue has a scene for; the others are shown greyed, with nothing to click.
bool row_available(const std::string& row) {
  return mav::catalogue::find_base(row_scene(row)) != nullptr;
}

// An angle button leads somewhere when the row's scene has a clip for that angle in its first
// set; the first angle always does (a single-camera scene shows its one picture there).
bool angle_available(const std::string& row, size_t angle) {
  const auto* scene = mav::catalogue::find_base(row_scene(row));
  if (scene == nullptr) return false;
  return angle == 0 || scene->clips[angle] != nullptr;
}

json rgba(float r, float g, float b, float a) { return json::array({r, g, b, a}); }

json node(const std::string& name, const std::string& type, float x, float y, float w, float h) {
  return {{"name", name}, {"type", type}, {"position", {x, y}}, {"size", {w, h}}};
}

json text(const std::string& name, float x, float y, float w, float h, const std::string& t,
          float size, json color = rgba(1, 1, 1, 1), int outline = 0) {
  json n = node(name, "text", x, y, w, h);
  n["text"] = t;
  n["font_size"] = size;
  n["color"] = color;
  if (outline > 0) n["outline"] = outline;
  return n;
}

// A turn about the screen's depth axis, as a quaternion.
json turned(float degrees) {
  const float half = degrees * 3.14159265f / 360;
  return json::array({0, 0, std::sin(half), std::cos(half)});
}

json image(const std::string& name, float x, float y, float w, float h, json color,
           bool hit = false) {
  json n = node(name, "image", x, y, w, h);
  n["color"] = color;
  if (hit) n["hit"] = true;
  return n;
}

// Clip lengths cover every subtitle window of the scene that plays them.
struct Clip {
  std::string name;
  double length;
};

std::vector<Clip> movie_clips() {
  std::vector<Clip> c = {
      {"dummy", 1},        {"movie_logo", 4},   {"movie_0_a", 12},   {"movie_1_a", 2},
      {"movie_2_a", 2},    {"movie_4_a", 14},   {"movie_4_b", 14},   {"movie_4_a2", 14},
      {"movie_4_b2", 14},  {"movie_5_a", 2},    {"movie_6_a", 18},   {"movie_6_b", 18},
      {"movie_6_a2", 18},  {"movie_6_b2", 18},  {"movie_7_a", 2},    {"movie_8_a", 14},
      {"movie_8_b", 14},   {"movie_8_a2", 14},  {"movie_8_b2", 14},  {"movie_9_a", 2},
      {"movie_9_b", 2},    {"movie_9_a2", 12},  {"movie_9_b2", 12},  {"movie_10_a", 2},
      {"movie_11_a", 19},  {"movie_11_b", 19},  {"movie_11_c", 19},  {"movie_11_a2", 19},
      {"movie_11_b2", 19}, {"movie_11_c2", 19}, {"movie_12_a", 57},  {"movie_12_b", 57},
      {"movie_12_c", 57},  {"movie_12_a2", 57}, {"movie_12_b2", 57}, {"movie_12_c2", 57},
      {"movie_13_a", 2}};
  // The single players' own clips, for the scenes that play on them.
  for (auto [n, len] : std::vector<std::pair<int, double>>{
           {0, 12}, {1, 32}, {2, 75}, {5, 20}, {7, 16}, {9, 63}, {10, 26}, {13, 28}}) {
    c.push_back({"single_" + std::to_string(n), len});
  }
  return c;
}

std::vector<Clip> sound_clips() {
  const std::vector<std::string> names = {
      "room_BGM",      "kansei_BGM",   "sound_0_SE",    "sound_1_CV",     "sound_1_CV_M",
      "sound_1_BGM",   "sound_2_CV",   "sound_2_CV_M",  "sound_2_BGM",    "sound_4_CV",
      "sound_4_CV_M",  "sound_4_SE",   "sound_4_CV2",   "sound_4_SE2",    "sound_4_CV3",
      "sound_4_SE3",   "sound_5_CV",   "sound_5_CV_M",  "sound_5_BGM",    "sound_6_CV",
      "sound_6_CV_M",  "sound_6_CV2",  "sound_6_CV3",   "sound_7_CV",     "sound_7_CV_M",
      "sound_7_BGM",   "sound_8_CV",   "sound_8_CV_M",  "sound_8_CV2",    "sound_8_CV3",
      "sound_9_CV",    "sound_9_CV_M", "sound_9_SE",    "sound_9_BGM",    "sound_9_5_CV",
      "sound_9_5_CV2", "sound_10_CV",  "sound_10_CV_M", "sound_10_BGM",   "sound_11_CV",
      "sound_11_CV_M", "sound_11_CV2", "sound_11_CV3",  "sound_12_CV",    "sound_12_CV_M",
      "sound_12_SE",   "sound_12_BGM", "sound_12_5_CV", "sound_12_5_CV2", "sound_13_CV",
      "sound_13_CV_M", "sound_13_BGM", "logo_SE"};
  // Each sound lasts as long as the scene it goes with; the music of the room and of channel 4
  // outlasts any visit.
  const std::map<std::string, double> group_length = {
      {"0", 12},  {"1", 32},  {"2", 75},  {"4", 14},    {"5", 20},
      {"6", 18},  {"7", 16},  {"8", 14},  {"9", 63},    {"9_5", 12},
      {"10", 26}, {"11", 19}, {"12", 57}, {"12_5", 57}, {"13", 28}};
  std::vector<Clip> c;
  for (const auto& n : names) {
    double len = 600;
    if (n == "logo_SE") len = 4;
    if (n.rfind("sound_", 0) == 0) {
      const std::string rest = n.substr(6);
      std::string group = rest.substr(0, rest.find('_'));
      if (rest.rfind("9_5", 0) == 0 || rest.rfind("12_5", 0) == 0)
        group = rest.substr(0, rest.find('_', 3));
      len = group_length.at(group);
    }
    c.push_back({n, len});
  }
  return c;
}

const std::vector<std::string> kPictures = {"s16.5 (0-00-24-26) 1",
                                            "pause_tex",
                                            "play_tex",
                                            "full_screen_exit_w",
                                            "switch_to_full_screen_button_w",
                                            "room",
                                            "icon_next",
                                            "icon_prev",
                                            "icon_cam",
                                            "icon_settings",
                                            "icon_subtitles",
                                            "icon_close",
                                            "sync_mark",
                                            "guide_frame",
                                            "click_hint",
                                            "panel_cover",
                                            "bar_shade",
                                            "veil_swatch",
                                            "button_plate"};

std::string media_file(const std::string& name, const char* ext) { return "media/" + name + ext; }

// The rows stack upward from the panel's bottom edge, so that the room's row shows at scroll
// value 1 and the last rows at 0; each glide step of 0.085 moves the panel by 459 pixels, and
// the row of each glide target sits one step above the previous one.
std::map<std::string, float> row_heights() {
  const float step = 0.085f * 5400.5f;
  std::map<std::string, float> h;
  h["0"] = 190;
  h["1"] = 330;
  const std::vector<std::pair<std::string, int>> anchored = {
      {"2", 1}, {"4", 2},   {"5", 3},  {"6", 4},   {"7", 5},  {"8", 6},
      {"9", 7}, {"9_5", 8}, {"10", 9}, {"11", 10}, {"12", 11}};
  for (auto& [row, k] : anchored) h[row] = 330 + step * static_cast<float>(k);
  const float gap = (h["4"] - h["2"]) / 4;
  h["2_5"] = h["2"] + gap;
  h["3"] = h["2"] + 2 * gap;
  h["3_5"] = h["2"] + 3 * gap;
  // Value 0 shows the panel's top 1080 pixels: the remaining rows share them, above the legend
  // at the foot of the menu.
  const std::vector<std::string> top = {"12_5", "13", "14", "15", "16", "17", "18", "19", "20"};
  for (size_t k = 0; k < top.size(); ++k) {
    h[top[k]] = 5400.5f + 175 + 105 * static_cast<float>(k);
  }
  return h;
}

// What the menu's marks mean, over the foot of the menu; it takes the pointer so that the rows
// behind it are not clicked unseen.
json legend() {
  json box = image("menu_legend", 1080, 0, 340, 118, rgba(0.05f, 0.05f, 0.06f, 0.96f), true);
  json kids = json::array();
  kids.push_back(image("menu_legend_rule", 0, 116, 340, 2, rgba(1, 1, 1, 0.2f)));
  json ring = image("menu_legend_sync_ring", 10, 80, 30, 30, rgba(1, 1, 1, 0.75f));
  ring["picture"] = "sync_mark";
  kids.push_back(ring);
  json diamond = image("menu_legend_sync", 25, 95, 16, 16, rgba(0.4f, 0.8f, 1, 1));
  diamond["pivot"] = {0.5, 0.5};
  diamond["rotation"] = turned(45);
  kids.push_back(diamond);
  kids.push_back(text("menu_legend_sync_text", 50, 80, 280, 30, "turns: its angles play in step",
                      17, rgba(0.85f, 0.85f, 0.85f, 1)));
  kids.push_back(image("menu_legend_playing", 22, 44, 8, 30, rgba(1, 1, 1, 0.5f)));
  kids.push_back(image("menu_legend_playing_row", 30, 44, 12, 30, rgba(1, 1, 1, 0.15f)));
  kids.push_back(text("menu_legend_playing_text", 50, 44, 280, 30, "bar, white button: now playing",
                      17, rgba(0.85f, 0.85f, 0.85f, 1)));
  json veil = image("menu_legend_unwatched", 10, 8, 32, 30, rgba(1, 1, 1, 1));
  veil["picture"] = "veil_swatch";
  kids.push_back(veil);
  kids.push_back(text("menu_legend_unwatched_text", 50, 8, 280, 30, "veiled: not yet watched", 17,
                      rgba(0.85f, 0.85f, 0.85f, 1)));
  box["children"] = kids;
  return box;
}

json scene_menu() {
  const float panel_h = 1080 + 5400.5f;
  json panel =
      image("Image_side_panel", 1080, 1080 + 5400.5f, 340, panel_h, rgba(0.1f, 0.1f, 0.12f, 1));
  panel["pivot"] = {0, 1};
  json rows = json::array();
  const auto heights = row_heights();
  const std::vector<std::string> synced = {"0", "4", "6", "8", "9_5", "11", "12_5"};
  const std::vector<std::string> sync_objects = {"0",   "1",  "3",    "4",  "6",  "7",  "8", "9",
                                                 "9_5", "11", "12_5", "13", "15", "17", "19"};
  for (const auto& row : kRows) {
    // Row coordinates are relative to the panel's anchor, its top-left corner.
    const float y = heights.at(row) - panel_h - 50;
    const bool available = row_available(row);
    json r = node("row_" + row, "object", 0, y, 340, 100);
    json kids = json::array();
    kids.push_back(image("row_" + row + "_divider", 0, 0, 340, 2, rgba(1, 1, 1, 0.08f)));
    kids.push_back(image("Panel_" + row + "_a", 0, 0, 340, 100, rgba(1, 1, 1, 0)));
    kids.push_back(image("Panel_play_" + row + "_a", 0, 0, 8, 100, rgba(1, 1, 1, 0)));
    kids.push_back(text("label_" + row, 16, 66, 120, 28, kRowTitles.at(row), 20,
                        available ? rgba(1, 1, 1, 1) : rgba(0.45f, 0.45f, 0.48f, 1)));
    if (!available) {
      kids.push_back(text("label_" + row + "_hint", 16, 18, 220, 28, "not in this production", 18,
                          rgba(0.45f, 0.45f, 0.48f, 1)));
    }
    const std::string letters = kRowLetters.at(row);
    for (size_t k = 0; k < letters.size(); ++k) {
      const std::string b = "image_btn_" + row + "_" + letters[k];
      // A button of an angle without a clip is kept, as the controller colours it, but has no
      // size and takes no pointer: nothing on the menu leads to a black picture.
      const bool leads = angle_available(row, k);
      const float side = leads ? 1.0f : 0.0f;
      json btn = image(b, 16 + 64 * static_cast<float>(k), 8, 56 * side, 52 * side,
                       rgba(0.5f, 0.5f, 0.5f, 1), leads);
      std::string caption(1, static_cast<char>(std::toupper(letters[k])));
      btn["children"] = json::array({text(b + "_caption", 20, 12, 20 * side, 28 * side, caption, 22,
                                          rgba(0.1f, 0.1f, 0.1f, 1))});
      kids.push_back(btn);
    }
    const bool turns = std::find(synced.begin(), synced.end(), row) != synced.end();
    for (const auto& s : sync_objects) {
      if (s != row) continue;
      // Only the rows whose indicator turns show its ring; the others keep the object unseen.
      const float ring = turns ? 40.0f : 0.0f;
      json mark = image("Image_s" + row + "_a_sync", 290, 30, ring, ring, rgba(1, 1, 1, 0.25f));
      mark["picture"] = "sync_mark";
      kids.push_back(mark);
    }
    for (const auto& s : synced) {
      if (s != row) continue;
      json spin = image("Image_btn_" + row + "_a_sync", 298, 38, 24, 24, rgba(0.4f, 0.8f, 1, 1));
      spin["pivot"] = {0.5, 0.5};
      spin["position"] = {310, 50};
      spin["rotator"] = {{"speed", 90}};
      kids.push_back(spin);
    }
    // The cover veils an unwatched row but lets the pointer through; a row without a scene is
    // never watched and has none to show.
    json cover = image("Panel_over_" + row, 0, 0, available ? 340.0f : 0.0f,
                       available ? 100.0f : 0.0f, rgba(1, 1, 1, 1));
    cover["picture"] = "panel_cover";
    kids.push_back(cover);
    r["children"] = kids;
    rows.push_back(r);
  }
  panel["children"] = rows;
  json bar = node("Scrollbar", "scrollbar", 1420, 0, 20, 1080);
  bar["hit"] = true;
  bar["value"] = 1;
  bar["color"] = rgba(0.6f, 0.6f, 0.6f, 1);
  bar["bindings"] = json::array({{{"event", "down"}, {"handler", "MyPointerDownUI_Scrollbar"}},
                                 {{"event", "up"}, {"handler", "MyPointerUpUI_Scrollbar"}},
                                 {{"event", "click"}, {"handler", "MyPointerClickUI_Scrollbar"}},
                                 {{"event", "drag"}, {"handler", "MyDragUI_Scrollbar"}},
                                 {{"event", "change"}, {"handler", "Scrollbar_sousa"}}});
  return json::array({panel, bar, legend()});
}

// One of the bar's four buttons, centred in the zone that the pointer lights: a plate that
// darkens with the zone, the icon and, under it, the key with what it does.
json control_button(const std::string& name, const std::string& icon, const std::string& key,
                    const std::string& action, float x, float y, float w, float h) {
  const float pw = 220, ph = 170;
  // The pause button sits a little high in its zone, clear of the subtitles under it.
  const float px = x + (w - pw) / 2, py = y + (h - ph) / 2 + (name == "pause" ? 24.0f : 0.0f);
  json out = json::array();
  json plate = image("Image_" + name, px, py, pw, ph, rgba(0, 0, 0, 0));
  plate["picture"] = "button_plate";
  out.push_back(plate);
  json ic = image("Image_" + name + "_icon", px + pw / 2 - 50, py + 58, 100, 100, rgba(1, 1, 1, 0));
  ic["picture"] = icon;
  out.push_back(ic);
  out.push_back(text("Text_" + key, px + 10, py + 14, pw - 20, 40, key + "  " + action, 28,
                     rgba(1, 1, 1, 0), 2));
  return out;
}

// "Scene 40 · line 1 of 2 / シーン40・台詞1": every subtitle names its scene and its line, in
// English and in Japanese, so that both scripts are seen on the picture.
std::string subtitle_line(const std::string& group, int k) {
  std::string number = group;
  std::string extra;
  if (number.rfind("F_", 0) == 0) {
    number = number.substr(2);
    extra = " (alternate)";
  }
  const int scene = number.find("_5") != std::string::npos
                        ? std::stoi(number.substr(0, number.find('_'))) * 10 + 5
                        : std::stoi(number) * 10;
  const std::string s = std::to_string(scene), n = std::to_string(k);
  return "Scene " + s + " \u00b7 line " + n + extra + "  /  \u30b7\u30fc\u30f3" + s + "\u30fb" +
         "\u53f0\u8a5e" + n;
}

json objects() {
  json o = json::array();
  // Views: the multi-angle sets first, the single players above them, so that a single-player
  // scene is always seen.
  for (const std::string l : {"a", "b", "c", "d", "a2", "b2", "c2", "d2"}) {
    json v = node("RawImage_" + l, "view", 0, 0, 1080, 1080);
    v["player"] = "mPlayer_" + l;
    o.push_back(v);
  }
  for (int k = 0; k < 14; ++k) {
    json v = node("RawImage_" + std::to_string(k), "view", 0, 0, 1080, 1080);
    v["player"] = "VideoPlayer_" + std::to_string(k);
    v["enabled"] = false;
    o.push_back(v);
  }
  json room = image("Image_s0_room", 0, 0, 1080, 1080, rgba(1, 1, 1, 1));
  room["picture"] = "room";
  o.push_back(room);
  json title = text("obj_daimei", 240, 900, 600, 80, "mav demo", 56);
  o.push_back(title);
  json guide = image("guide", 340, 340, 400, 400, rgba(1, 0.9924793f, 0.6273585f, 0));
  guide["picture"] = "guide_frame";
  o.push_back(guide);
  json click_hint = image("image_click", 440, 510, 200, 60, rgba(1, 1, 0.75f, 0));
  click_hint["picture"] = "click_hint";
  o.push_back(click_hint);
  o.push_back(text("click", 440, 140, 200, 40, "Click the picture", 24, rgba(1, 1, 1, 0)));
  o.push_back(text("Text_T", 20, 1040, 200, 30, "mav", 20, rgba(0, 0, 0, 0)));

  // Subtitles sit at the bottom of the picture; the frame loop shows them by time.
  json subs = node("subtitles", "object", 0, 0, 0, 0);
  json lines = json::array();
  auto add_lines = [&](const std::string& group, int count) {
    for (int k = 1; k <= count; ++k) {
      const std::string name = "subtitles_" + group + "_" + std::to_string(k);
      json t = text(name, 40, 130, 1000, 48, subtitle_line(group, k), 32, rgba(1, 1, 1, 1), 2);
      t["active"] = false;
      lines.push_back(t);
    }
  };
  for (auto [g, n] : std::vector<std::pair<std::string, int>>{
           {"0", 6},    {"1", 2},    {"2", 5},    {"3", 2},    {"3_5", 2}, {"4", 2},   {"5", 2},
           {"6", 7},    {"7", 3},    {"8", 4},    {"9", 5},    {"10", 3},  {"11", 2},  {"12", 5},
           {"13", 3},   {"14", 4},   {"16", 3},   {"18", 3},   {"20", 8},  {"F_2", 4}, {"F_5", 2},
           {"F_10", 4}, {"F_12", 6}, {"F_16", 3}, {"F_18", 3}, {"F_20", 2}}) {
    add_lines(g, n);
  }
  subs["children"] = lines;
  o.push_back(subs);

  // Control bar, over the picture: a shade at the foot of the picture behind the seek strip.
  json shade = image("canvas_back", 0, 0, 1080, 160, rgba(0, 0, 0, 0));
  shade["picture"] = "bar_shade";
  o.push_back(shade);
  o.push_back(image("canvas_tex", 0, 0, 0, 0, rgba(1, 1, 1, 0)));
  for (auto& e : control_button("cam", "icon_cam", "W", "camera", 0, 752.5f, 1080, 327.5f)) {
    o.push_back(e);
  }
  for (auto& e : control_button("prev", "icon_prev", "A", "previous", 0, 427.5f, 540, 325)) {
    o.push_back(e);
  }
  for (auto& e : control_button("next", "icon_next", "D", "next", 540, 427.5f, 540, 325)) {
    o.push_back(e);
  }
  for (auto& e : control_button("pause", "pause_tex", "S", "pause", 0, 100, 1080, 327.5f)) {
    o.push_back(e);
  }
  // The seek strip: its backing, the track and the fill up to the progress bar's value, which
  // the frame loop moves to the playing position.
  o.push_back(image("Background_back", 30, 34, 1020, 32, rgba(0, 0, 0, 0)));
  o.push_back(image("Background", 40, 44, 1000, 12, rgba(1, 1, 1, 0)));
  json fill = image("Fill", 40, 44, 1000, 12, rgba(1, 1, 1, 0));
  fill["fill"] = "timeSlider";
  o.push_back(fill);
  json progress = node("timeSlider", "slider", 40, 44, 1000, 12);
  progress["color"] = rgba(1, 1, 1, 0);
  o.push_back(progress);
  // Elapsed and total time above the strip's left end, shown with the bar; while D or A is held,
  // the speed the picture moves at.
  json clock = text("Text_time", 40, 70, 220, 34, "", 26, rgba(1, 1, 1, 1), 2);
  clock["shows"] = "playback_time";
  clock["shown_with"] = "Background_back";
  o.push_back(clock);
  json speed = text("Text_speed", 340, 250, 400, 90, "", 72, rgba(1, 1, 1, 1), 3);
  speed["shows"] = "scrub_speed";
  o.push_back(speed);
  // Hit areas: the seek strip, then the four buttons.
  json seek = node("btn_seek", "object", 0, 0, 1080, 100);
  seek["hit"] = true;
  json seek_bar = node("timeSlider2", "slider", 40, 30, 1000, 40);
  seek_bar["hit"] = true;
  seek_bar["color"] = rgba(1, 1, 1, 0);
  seek["children"] = json::array({seek_bar});
  o.push_back(seek);
  for (auto [name, x, y, w, h] : std::vector<std::tuple<std::string, float, float, float, float>>{
           {"btn_cam", 0, 752.5f, 1080, 327.5f},
           {"btn_prev", 0, 427.5f, 540, 325},
           {"btn_next", 540, 427.5f, 540, 325},
           {"btn_pause", 0, 100, 1080, 327.5f}}) {
    json b = node(name, "object", x, y, w, h);
    b["hit"] = true;
    o.push_back(b);
  }
  // While the bar is hidden the skip target takes every click on the picture.
  json skip = node("btn_skip", "object", 0, 0, 1080, 1080);
  skip["hit"] = true;
  o.push_back(skip);
  // The settings and full-screen buttons stay reachable over the skip target.
  o.push_back(image("btn_config", 985, 985, 80, 80, rgba(0.25f, 0.25f, 0.25f, 0), true));
  json cfg = image("image_config", 995, 995, 60, 60, rgba(0.5f, 0.5f, 0.5f, 0));
  cfg["picture"] = "icon_settings";
  o.push_back(cfg);
  o.push_back(text("Text_C", 995, 950, 60, 30, "C", 24, rgba(0, 0, 0, 0)));
  o.push_back(image("btn_fullscreen_back", 895, 985, 80, 80, rgba(0.25f, 0.25f, 0.25f, 0)));
  o.push_back(image("btn_fullscreen", 895, 985, 80, 80, rgba(1, 1, 1, 0), true));
  o.push_back(image("image_fullscreen", 905, 995, 60, 60, rgba(0.5f, 0.5f, 0.5f, 0)));
  o.push_back(text("Text_F", 905, 950, 60, 30, "F", 24, rgba(0, 0, 0, 0)));

  for (auto& e : scene_menu()) o.push_back(e);
  o.push_back(image("image_saide_panel_over", 1080, 0, 0, 0, rgba(1, 1, 1, 0)));

  // Settings panel, closed at start.
  json panel = image("config_panel", 190, 190, 700, 700, rgba(0.08f, 0.08f, 0.1f, 0.95f), true);
  panel["active"] = false;
  json kids = json::array();
  kids.push_back(text("config_title", 40, 620, 400, 50, "Settings", 40));
  const std::vector<std::pair<std::string, std::string>> sliders = {{"Slider_F", "Voice"},
                                                                    {"Slider_M", "Second voice"},
                                                                    {"Slider_SE", "Effects"},
                                                                    {"Slider_BGM", "Music"}};
  for (size_t k = 0; k < sliders.size(); ++k) {
    const float y = 520 - 90 * static_cast<float>(k);
    kids.push_back(text(sliders[k].first + "_label", 40, y, 220, 40, sliders[k].second, 28));
    json s = node(sliders[k].first, "slider", 280, y + 5, 360, 30);
    s["hit"] = true;
    s["value"] = 0.5;
    s["color"] = rgba(0.9f, 0.9f, 0.9f, 1);
    kids.push_back(s);
  }
  kids.push_back(text("subtitles_label", 40, 150, 220, 40, "Subtitles", 28));
  kids.push_back(image("btn_subtitles", 280, 140, 120, 60, rgba(0.75f, 0.75f, 0.75f, 1), true));
  json sub_icon = image("image_subtitles", 310, 145, 60, 50, rgba(1, 1, 1, 1));
  sub_icon["picture"] = "icon_subtitles";
  kids.push_back(sub_icon);
  kids.push_back(image("btn_config_close", 630, 630, 50, 50, rgba(0.3f, 0.3f, 0.3f, 1), true));
  json close_icon = image("image_config_close", 635, 635, 40, 40, rgba(1, 1, 1, 1));
  close_icon["picture"] = "icon_close";
  kids.push_back(close_icon);
  kids.push_back(image("btn_config_close_2", 260, 30, 180, 60, rgba(0.3f, 0.3f, 0.3f, 1), true));
  kids.push_back(image("image_config_close_2", 260, 30, 0, 0, rgba(1, 1, 1, 1)));
  kids.push_back(text("close_label", 290, 40, 120, 40, "Close", 28));
  panel["children"] = kids;
  o.push_back(panel);
  o.push_back(node("main_panel", "object", 0, 0, 0, 0));
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_demo_scene OUT.json [--media]\n";
    return 2;
  }
  g_media = argc > 2 && std::string(argv[2]) == "--media";
  json scene;
  scene["version"] = 1;
  // Fixed, so that the demo's settings stay with it wherever it is built or installed.
  scene["id"] = "mav-demo";
  scene["title"] = "mav demo";
  json movies = json::object();
  for (const Clip& c : movie_clips()) {
    json m = {{"length", c.length}, {"frame_rate", 30}};
    if (g_media) m["file"] = media_file(c.name, ".mp4");
    movies[c.name] = m;
  }
  scene["movie_clips"] = movies;
  json sounds = json::object();
  for (const Clip& c : sound_clips()) {
    json s = {{"length", c.length}};
    if (g_media) s["file"] = media_file(c.name, ".flac");
    sounds[c.name] = s;
  }
  scene["sound_clips"] = sounds;
  json pictures = json::object();
  for (const auto& p : kPictures) {
    json e = json::object();
    if (g_media) e["file"] = "pictures/" + p + ".png";
    pictures[p] = e;
  }
  scene["pictures"] = pictures;
  json players = json::object();
  for (const std::string l : {"a", "b", "c", "d", "a2", "b2", "c2", "d2"}) {
    players["mPlayer_" + l] = {{"clip", nullptr}, {"looping", false}};
  }
  for (int k = 0; k < 14; ++k) {
    const std::string clip = "single_" + std::to_string(k);
    bool has = false;
    for (const Clip& c : movie_clips()) has = has || c.name == clip;
    players["VideoPlayer_" + std::to_string(k)] = {{"clip", has ? json(clip) : json(nullptr)},
                                                   {"looping", false}};
  }
  scene["players"] = players;
  scene["sounds"] = json::array({{{"clip", nullptr}},
                                 {{"clip", nullptr}},
                                 {{"clip", "logo_SE"}},
                                 {{"clip", nullptr}},
                                 {{"clip", nullptr}}});
  scene["presets"] = json::object();
  scene["objects"] = objects();
  std::ofstream out(argv[1]);
  out << scene.dump(1) << "\n";
  if (!out) {
    std::cerr << "make_demo_scene: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
