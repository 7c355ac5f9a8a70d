/*
 * Turns the results of a scripted window run into values a test can compare. Shot::load unpacks an
 * image file into tightly packed RGB bytes, which the other Shot methods read through at(); near
 * compares colours with some slack, and dumps picks the JSON objects out of the printed text.
 */
#include "support/desktop/screenshot.h"

#include <cmath>
#include <sstream>

#include "backends/desktop/sdl_handles.h"
#include "demo/frame_code.h"

namespace mav::test {

Shot Shot::load(const std::string& path) {
  Shot s;
  desktop::SurfacePtr loaded(IMG_Load(path.c_str()));
  // An unreadable file gives an empty shot of size 0 by 0, not an error.
  if (!loaded) return s;
  desktop::SurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
  s.w = rgb->w;
  s.h = rgb->h;
  for (int y = 0; y < s.h; ++y) {
    // The pitch can be larger than three bytes per pixel, so rows are copied one by one without
    // their padding.
    const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
    s.rgb.insert(s.rgb.end(), row, row + s.w * 3);
  }
  return s;
}

demo::Rgb Shot::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= w || y >= h) return {};
  // In a shot 100 wide, pixel (5, 2) starts at byte (2 * 100 + 5) * 3 = 615.
  const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

int Shot::frame_code(int side) const {
  if (side > w || side > h) return -1;
  // The code reader wants a single brightness plane, so the square is reduced to weighted grey
  // first.
  std::vector<std::uint8_t> luma(static_cast<size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const demo::Rgb c = at(x, y);
      luma[static_cast<size_t>(y) * side + x] =
          static_cast<std::uint8_t>(255 * (0.299f * c.r + 0.587f * c.g + 0.114f * c.b));
    }
  }
  return demo::FrameCode::read(luma.data(), side, side, side).frame;
}

int Shot::white_pixels(int x, int y, int width, int height) const {
  int n = 0;
  for (int yy = y; yy < y + height; ++yy) {
    for (int xx = x; xx < x + width; ++xx) {
      const demo::Rgb c = at_scene(xx, yy);
      if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++n;
    }
  }
  return n;
}

::testing::AssertionResult near(demo::Rgb got, demo::Rgb want, float tolerance) {
  const float d = std::fabs(got.r - want.r) + std::fabs(got.g - want.g) + std::fabs(got.b - want.b);
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "colour (" << got.r << ", " << got.g << ", " << got.b << ") is not (" << want.r << ", "
         << want.g << ", " << want.b << ")";
}

std::vector<nlohmann::json> dumps(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // With exceptions off, a line that is not JSON parses to a discarded value, which is no object
    // and is skipped.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && !j.contains("log")) lines.push_back(j);
  }
  return lines;
}

}  // namespace mav::test
