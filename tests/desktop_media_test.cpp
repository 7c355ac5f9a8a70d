#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "backends/desktop/desktop_backend.h"
#include "backends/desktop/video_clip.h"
#include "backends/desktop/video_player.h"
#include "support/desktop/test_media.h"

namespace mav::desktop {
namespace {

using test::frame_number_of;

// A 2 s clip at 25 frames a second: its length, the frames shown at set times and while playing.
void check_clip(const std::string& path) {
  auto source = std::make_shared<VideoSource>();
  ASSERT_NO_THROW(source->info = probe_video(path));
  const VideoInfo& info = source->info;
  EXPECT_EQ(info.frame_rate, 25.0);
  EXPECT_NEAR(static_cast<double>(info.frame_count) / info.frame_rate, 2.0,
              info.duration_estimated ? 0.5 : 1.0 / 25);
  DesktopMovieClip clip("clip", source);
  std::vector<std::string> reports;
  DesktopPlayer p("p", 6, [&](const std::string& m) { reports.push_back(m); });
  p.set_clip(&clip);
  for (const double t : {0.0, 0.5, 1.02, 0.2, 1.5, 1.96, 0.0}) {
    SCOPED_TRACE("at " + std::to_string(t) + " s");
    p.set_time(t);
    bool exact = false;
    const AVFrame* f = p.picture(DesktopPlayer::Clock::now() + std::chrono::seconds(5), &exact);
    // An estimated length may fall a little short of the frames the file holds.
    const auto last = static_cast<int>(info.frame_count) - 1;
    EXPECT_EQ(frame_number_of(f), std::min(last, static_cast<int>(std::floor(t * 25 + 1e-9))));
    EXPECT_TRUE(exact) << p.failure();
  }
  // Playing on from the start, every frame comes at its time.
  p.play();
  for (int k = 1; k <= 40; ++k) {  // 0.8 s
    if (p.advance(1.0 / 50)) p.notify_end();
    const AVFrame* f = p.picture(DesktopPlayer::Clock::now() + std::chrono::seconds(5));
    ASSERT_EQ(frame_number_of(f), p.frame()) << "after " << k << " steps; " << p.failure();
  }
  // On through the end: a whole file is not reported as cut short.
  p.set_time(1.8);
  for (int k = 0; k < 30; ++k) {
    if (p.advance(1.0 / 50)) p.notify_end();
    p.picture(DesktopPlayer::Clock::now() + std::chrono::seconds(5));
  }
  EXPECT_TRUE(reports.empty()) << reports.front();
}

// Every container and codec a viewer of recordings meets shows each frame at its own time: the
// first at 0 whatever the container's start offset, and for a time t the frame with the greatest
// timestamp at or before t.
TEST(DesktopMedia, EveryCommonPairShowsTheFrameOfItsTime) {
  struct Case {
    const char* file;
    const char* format;
    const char* encoder;
  };
  const Case cases[] = {
      {"h264.mp4", "mp4", "libx264"},        {"hevc.mp4", "mp4", "libx265"},
      {"mpeg4.mp4", "mp4", "mpeg4"},         {"av1.mp4", "mp4", "libaom-av1"},
      {"h264.mov", "mov", "libx264"},        {"h264.mkv", "matroska", "libx264"},
      {"hevc.mkv", "matroska", "libx265"},   {"vp9.mkv", "matroska", "libvpx-vp9"},
      {"av1.mkv", "matroska", "libaom-av1"}, {"vp8.webm", "webm", "libvpx"},
      {"vp9.webm", "webm", "libvpx-vp9"},    {"mpeg4.avi", "avi", "mpeg4"},
      {"mpeg2.mpg", "mpeg", "mpeg2video"},   {"h264.ts", "mpegts", "libx264"},
      {"mpeg2.ts", "mpegts", "mpeg2video"},  {"theora.ogv", "ogg", "libtheora"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::EncodedClip want{.format = c.format, .encoder = c.encoder};
    // AV1 from whichever encoder this FFmpeg has.
    if (want.encoder == "libaom-av1" && avcodec_find_encoder_by_name("libaom-av1") == nullptr) {
      want.encoder = "libsvtav1";
    }
    const std::string path = dir.file(c.file);
    if (!test::encode_clip(path, want)) {
      std::printf("[  SKIPPED ] %s: no %s encoder in this FFmpeg\n", c.file, c.encoder);
      continue;
    }
    check_clip(path);
  }
}

}  // namespace
}  // namespace mav::desktop

namespace mav::desktop {
namespace {

// A clip that cannot play is refused when the scene loads, with its name and the reason, rather
// than playing black for its nominal length.
TEST(DesktopMedia, AClipThatCannotPlayIsRefusedAtLoad) {
  struct Case {
    const char* file;
    test::EncodedClip clip;
    const char* reason;
  };
  const Case cases[] = {
      // Raw pictures take their size from the container alone.
      {"huge.mkv",
       {.format = "matroska",
        .encoder = "rawvideo",
        .length = 0.2,
        .claimed_width = 16384,
        .claimed_height = 16384},
       "picture size"},
      {"wide.avi",
       {.format = "avi", .encoder = "rawvideo", .length = 0.2, .claimed_width = 9000},
       "larger than 8192 a side"},
      // A size that its decoder cannot take, within the limits: no picture comes out of it.
      {"short.avi",
       {.format = "avi",
        .encoder = "rawvideo",
        .length = 0.2,
        .claimed_width = 4000,
        .claimed_height = 4000},
       "no picture could be decoded"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir.file(c.file);
    ASSERT_TRUE(test::encode_clip(path, c.clip));
    try {
      probe_video(path);
      ADD_FAILURE() << "loaded";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mav::desktop

namespace mav::desktop {
namespace {

// A scene's length is checked against the file within a frame and a half, and within half a
// second where the container only estimates its duration.
TEST(DesktopMedia, AnEstimatedDurationIsAllowedHalfASecond) {
  test::TempDir dir;
  ASSERT_TRUE(
      test::encode_clip(dir.file("clip.ts"), {.format = "mpegts", .encoder = "mpeg2video"}));
  ASSERT_TRUE(test::encode_clip(dir.file("clip.mp4"), {.format = "mp4", .encoder = "mpeg4"}));
  struct Case {
    const char* file;
    double length;
    bool loads;
  };
  for (const Case c :
       {Case{"clip.ts", 2.0, true}, Case{"clip.ts", 2.4, true}, Case{"clip.ts", 1.6, true},
        Case{"clip.ts", 2.6, false}, Case{"clip.mp4", 2.04, true}, Case{"clip.mp4", 2.2, false}}) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.length));
    DesktopBackend backend(AudioDevice::silent());
    engine::MovieClipDesc desc{"clip", dir.file(c.file), c.length, 25.0f};
    if (c.loads) {
      EXPECT_NO_THROW(backend.load_movie_clip(desc));
    } else {
      EXPECT_THROW(backend.load_movie_clip(desc), engine::LoadError);
    }
  }
}

}  // namespace
}  // namespace mav::desktop
