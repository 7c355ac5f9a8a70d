/*
 * Draws small RGBA pictures in software, chosen by name. draw_picture compares the name with those
 * it knows, makes a Painter of a fixed size for the match, lays shapes on it and moves the
 * finished image out. The shapes all come down to Painter::fill, which puts a yes/no test to each
 * pixel centre and overwrites the pixels that pass, alpha included. Nothing is blended, so edges
 * are hard, a later shape replaces an earlier one, and a transparent colour cuts a hole. The order
 * of the calls is therefore part of each picture.
 */
#include "demo/pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "demo/bitmap_font.h"

namespace mav::demo {

namespace {

struct Rgba {
  std::uint8_t r, g, b, a;
};

constexpr Rgba kWhite{255, 255, 255, 255};

// Holds the image until take() moves it out, so take() comes last. Shapes that reach past the edge
// are simply cut, since only existing pixels are tested.
class Painter {
 public:
  Painter(int w, int h, Rgba background = {0, 0, 0, 0}) {
    img_.width = w;
    img_.height = h;
    // The cast comes first so that the whole product is computed in size_t, not int.
    img_.rgba.resize(static_cast<size_t>(w) * h * 4);
    fill([](float, float) { return true; }, background);
  }

  // Paints every pixel whose centre satisfies inside(x, y).
  void fill(const std::function<bool(float, float)>& inside, Rgba c) {
    for (int y = 0; y < img_.height; ++y) {
      for (int x = 0; x < img_.width; ++x) {
        if (!inside(x + 0.5f, y + 0.5f)) continue;
        // Four bytes a pixel, rows without padding: in a picture 128 wide, x = 2, y = 1 starts at
        // byte (128 + 2) * 4 = 520.
        std::uint8_t* p = &img_.rgba[(static_cast<size_t>(y) * img_.width + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    }
  }

  void rect(float x, float y, float w, float h, Rgba c) {
    // Half-open on both axes, so rectangles that touch share no pixel: x = 30, w = 24 paints
    // columns 30 to 53.
    fill([=](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; }, c);
  }

  // Both radii are inclusive; r0 = 0 gives a full disc.
  void ring(float cx, float cy, float r0, float r1, Rgba c) {
    fill(
        [=](float px, float py) {
          const float d = std::hypot(px - cx, py - cy);
          return d >= r0 && d <= r1;
        },
        c);
  }

  // A triangle given by three corners.
  void triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
    fill(
        [=](float px, float py) {
          // The sign tells on which side of the edge the point lies; 0 means on the line through
          // it.
          auto side = [](float x1, float y1, float x2, float y2, float x, float y) {
            return (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1);
          };
          const float d1 = side(ax, ay, bx, by, px, py), d2 = side(bx, by, cx, cy, px, py),
                      d3 = side(cx, cy, ax, ay, px, py);
          // Inside means that no two edges disagree in sign. Corners may thus be given in either
          // turning direction, and points on an edge count as inside.
          const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
          return !(neg && pos);
        },
        c);
  }

  void line(float x0, float y0, float x1, float y1, float thickness, Rgba c) {
    fill(
        [=](float px, float py) {
          const float dx = x1 - x0, dy = y1 - y0;
          const float len2 = dx * dx + dy * dy;
          // The nearest point of the segment, as a fraction of its length. Clamping it to 0..1
          // gives the line round ends that reach thickness / 2 past its end points; a line of no
          // length becomes a disc.
          float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
          t = std::clamp(t, 0.0f, 1.0f);
          return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= thickness / 2;
        },
        c);
  }

  void text(const std::string& s, float cx, float top, int scale, Rgba c) {
    const float x0 = cx - static_cast<float>(text_cells_wide(s) * scale) / 2;
    // Each cell is a rect that scans the whole picture, so the cost grows with cells times pixels:
    // fine for short words on small pictures.
    for_each_text_cell(s, [&](int x, int y) {
      rect(x0 + static_cast<float>(x * scale), top + static_cast<float>(y * scale),
           static_cast<float>(scale), static_cast<float>(scale), c);
    });
  }

  PictureImage take() { return std::move(img_); }

 private:
  PictureImage img_;
};

// Corner brackets: pointing out of the square (enter full screen) or into it (leave).
void corners(Painter& p, bool outward) {
  // Side, margin, arm length and thickness; s must match the 128 x 128 canvas of the caller.
  const float s = 128, m = 20, l = 36, t = 12;
  for (int k = 0; k < 4; ++k) {
    const bool right = k & 1, bottom = k & 2;
    const float x = right ? s - m : m, y = bottom ? s - m : m;
    const float dx = right ? -l : l, dy = bottom ? -l : l;
    if (outward) {
      p.line(x, y, x + dx, y, t, kWhite);
      p.line(x, y, x, y + dy, t, kWhite);
    } else {
      // The bracket's corner moves inwards and its arms run back out: at the top left it sits at
      // (56, 56), with arms to (20, 56) and (56, 20).
      const float ix = x + dx, iy = y + dy;
      p.line(ix, iy, ix - dx, iy, t, kWhite);
      p.line(ix, iy, ix, iy - dy, t, kWhite);
    }
  }
}

}  // namespace

// Names are matched exactly, case included. An unknown name is not an error but falls through to
// the card at the end.
PictureImage draw_picture(const std::string& name) {
  if (name == "pause_tex") {
    Painter p(128, 128);
    p.rect(30, 24, 24, 80, kWhite);
    p.rect(74, 24, 24, 80, kWhite);
    return p.take();
  }
  if (name == "play_tex") {
    Painter p(128, 128);
    p.triangle(36, 22, 36, 106, 106, 64, kWhite);
    return p.take();
  }
  if (name == "icon_next" || name == "icon_prev") {
    Painter p(128, 128);
    const bool next = name == "icon_next";
    // Mirrors for "prev": 16 becomes 112. This reverses the turning direction of the triangles,
    // which triangle() accepts.
    auto x = [&](float v) { return next ? v : 128 - v; };
    p.triangle(x(16), 30, x(16), 98, x(60), 64, kWhite);
    p.triangle(x(58), 30, x(58), 98, x(102), 64, kWhite);
    // A rect needs its left edge, so the mirror of columns 100 to 111 starts at 16, not at 128 -
    // 100 = 28.
    p.rect(next ? 100 : 16, 30, 12, 68, kWhite);
    return p.take();
  }
  if (name == "icon_cam") {
    Painter p(128, 128);
    p.rect(14, 38, 100, 64, kWhite);
    p.rect(44, 26, 40, 14, kWhite);
    // First cut a hole of radius 20 through the body, then put a dark ring back at its rim; the
    // middle stays transparent.
    p.ring(64, 70, 0, 20, {0, 0, 0, 0});
    p.ring(64, 70, 12, 20, {40, 40, 40, 255});
    return p.take();
  }
  if (name == "icon_settings") {
    Painter p(128, 128);
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 3.14159265f / 4;
      // Eight teeth, 45 degrees apart. With their round ends they span radius 21 to 63: the inner
      // ends vanish under the ring drawn next, and the outer ones just fit the canvas.
      p.line(64 + 30 * std::cos(a), 64 + 30 * std::sin(a), 64 + 54 * std::cos(a),
             64 + 54 * std::sin(a), 18, kWhite);
    }
    p.ring(64, 64, 18, 42, kWhite);
    return p.take();
  }
  if (name == "icon_subtitles") {
    Painter p(128, 128);
    p.rect(8, 28, 112, 72, kWhite);
    // Clears the inside to leave a border 8 pixels wide, so it must come before the text.
    p.rect(16, 36, 96, 56, {0, 0, 0, 0});
    p.text("SUB", 64, 50, 5, kWhite);
    return p.take();
  }
  if (name == "icon_close") {
    Painter p(128, 128);
    p.line(28, 28, 100, 100, 16, kWhite);
    p.line(100, 28, 28, 100, 16, kWhite);
    return p.take();
  }
  if (name == "switch_to_full_screen_button_w" || name == "full_screen_exit_w") {
    Painter p(128, 128);
    corners(p, name == "switch_to_full_screen_button_w");
    return p.take();
  }
  if (name == "sync_mark") {
    Painter p(64, 64);
    p.ring(32, 32, 22, 30, kWhite);
    return p.take();
  }
  if (name == "guide_frame") {
    Painter p(400, 400);
    p.rect(0, 0, 400, 400, kWhite);
    p.rect(14, 14, 372, 372, {0, 0, 0, 0});
    return p.take();
  }
  if (name == "panel_cover") {
    // A dark veil with fine diagonal hatching, and the words at its top right.
    Painter p(340, 100, {12, 12, 16, 150});
    // Stripes two pixels wide in every 12 along a row. They replace the veil's colour and alpha
    // instead of darkening it.
    p.fill([](float x, float y) { return static_cast<int>(x + y) % 12 < 2; }, {40, 40, 48, 170});
    p.text("NOT YET WATCHED", 245, 12, 2, {200, 200, 200, 230});
    return p.take();
  }
  if (name == "veil_swatch") {
    // The veil of an unwatched row, without its words, for the menu's legend.
    Painter p(32, 30, {12, 12, 16, 150});
    // The same stripes and colours as in panel_cover; change both together or the legend no longer
    // matches.
    p.fill([](float x, float y) { return static_cast<int>(x + y) % 12 < 2; }, {40, 40, 48, 170});
    p.rect(0, 0, 32, 1, {255, 255, 255, 60});
    return p.take();
  }
  if (name == "bar_shade") {
    // Black, clear at the top and darkest at the foot: the bar reads on a bright picture.
    Painter p(8, 160);
    for (int y = 0; y < 160; ++y) {
      // Alpha grows with the square of the height: 0 at y = 0, 51 at y = 80, 200 at y = 159.
      const auto a = static_cast<std::uint8_t>(std::lround(200.0 * y * y / (159.0 * 159.0)));
      p.rect(0, static_cast<float>(y), 8, 1, {0, 0, 0, a});
    }
    return p.take();
  }
  if (name == "button_plate") {
    // A rounded plate; the scene tints it.
    Painter p(240, 190);
    const float r = 28;
    p.fill(
        [=](float x, float y) {
          // The nearest point of the plate inset by r. Along the sides the distance stays below r;
          // only at the corners can it exceed it, as for the first pixel, about 38.9 from (28,
          // 28).
          const float cx = std::clamp(x, r, 240 - r), cy = std::clamp(y, r, 190 - r);
          return std::hypot(x - cx, y - cy) <= r;
        },
        kWhite);
    return p.take();
  }
  if (name == "click_hint") {
    Painter p(200, 60);
    p.text("CLICK", 100, 12, 5, kWhite);
    return p.take();
  }
  if (name == "room") {
    // A living room: wall and floor, a window with its frame, a door, a picture on the wall, a
    // sofa on a rug and a standing lamp.
    Painter p(540, 540, {196, 170, 140, 255});
    // Painted from back to front: each thing must come after what it stands before, such as the
    // knob after the door and the sofa's arms after its seat.
    p.rect(0, 380, 540, 160, {120, 90, 70, 255});     // floor
    p.rect(0, 372, 540, 8, {150, 118, 92, 255});      // skirting
    p.rect(300, 80, 170, 140, {150, 200, 235, 255});  // window
    p.line(385, 80, 385, 220, 6, {240, 240, 240, 255});
    p.line(300, 150, 470, 150, 6, {240, 240, 240, 255});
    p.rect(290, 220, 190, 8, {240, 240, 240, 255});  // sill
    p.rect(40, 170, 100, 210, {110, 70, 50, 255});   // door
    p.ring(125, 280, 0, 6, {230, 200, 80, 255});
    p.rect(170, 110, 90, 64, {90, 60, 40, 255});  // picture frame
    p.rect(178, 118, 74, 48, {110, 160, 120, 255});
    p.triangle(182, 162, 210, 130, 236, 162, {80, 120, 90, 255});
    p.rect(150, 440, 300, 60, {150, 60, 60, 255});  // rug
    p.rect(160, 448, 280, 44, {175, 85, 80, 255});
    p.rect(170, 330, 250, 60, {70, 90, 130, 255});  // sofa
    p.rect(160, 300, 270, 40, {80, 100, 145, 255});
    p.rect(150, 320, 30, 80, {60, 80, 120, 255});
    p.rect(410, 320, 30, 80, {60, 80, 120, 255});
    p.rect(176, 390, 12, 12, {50, 40, 35, 255});
    p.rect(402, 390, 12, 12, {50, 40, 35, 255});
    p.line(490, 230, 490, 400, 5, {60, 60, 60, 255});  // lamp
    p.triangle(462, 232, 518, 232, 490, 190, {245, 225, 160, 255});
    p.rect(472, 398, 36, 6, {60, 60, 60, 255});
    return p.take();
  }
  // Any other name: a card showing the name.
  Painter p(256, 256, {70, 80, 100, 255});
  p.rect(8, 8, 240, 240, {100, 115, 140, 255});
  std::string label = name;
  int line = 0;
  // Cuts the name into lines of 12 characters, at most six, so anything past 72 is not shown. A
  // name of 30 gives lines of 12, 12 and 6, with tops at 60, 90 and 120.
  for (size_t at = 0; at < label.size() && line < 6; at += 12, ++line) {
    p.text(label.substr(at, 12), 128, 60 + 30.0f * static_cast<float>(line), 3, kWhite);
  }
  return p.take();
}

}  // namespace mav::demo
