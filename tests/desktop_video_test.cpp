#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backends/desktop/video_clip.h"
#include "backends/desktop/video_player.h"
#include "support/desktop/test_media.h"

namespace mav::desktop {
namespace {

using test::frame_number_of;

std::unique_ptr<DesktopMovieClip> load_clip(const std::string& path) {
  auto source = std::make_shared<VideoSource>();
  source->info = probe_video(path);
  return std::make_unique<DesktopMovieClip>("clip", source);
}

// One frame of the engine: the player advances, then hears of its clip's end.
void step(DesktopPlayer& p, double seconds) {
  if (p.advance(seconds)) p.notify_end();
}

// The picture a view would show now; waits for the decoder as a scripted run does.
int shown(DesktopPlayer& p, bool* exact = nullptr) {
  return frame_number_of(p.picture(DesktopPlayer::Clock::now() + std::chrono::seconds(3), exact));
}

TEST(DesktopVideo, FrameCountAndRateComeFromTheStream) {
  struct Case {
    double length, fps;
  };
  for (const Case c : {Case{2, 30}, Case{1.5, 25}, Case{1, 24}, Case{0.5, 60}}) {
    SCOPED_TRACE(std::to_string(c.length) + " s at " + std::to_string(c.fps));
    const std::string name = "rate_" + std::to_string(static_cast<int>(c.fps));
    auto clip = load_clip(test::test_clip(name, {.length = c.length, .frame_rate = c.fps}));
    DesktopPlayer p("p");
    p.set_clip(clip.get());
    EXPECT_EQ(p.frame_count(), static_cast<std::uint64_t>(std::llround(c.length * c.fps)));
    EXPECT_FLOAT_EQ(p.frame_rate(), static_cast<float>(c.fps));
    EXPECT_EQ(shown(p), 0);
  }
}

TEST(DesktopVideo, WithoutAClipItHasNoFramesAndNeverPlays) {
  DesktopPlayer p("p");
  p.play();
  step(p, 1);
  EXPECT_FALSE(p.is_playing());
  EXPECT_EQ(p.frame_count(), 0u);
  EXPECT_EQ(p.frame_rate(), 0.0f);
  EXPECT_EQ(p.frame(), 0);
  EXPECT_EQ(p.picture(DesktopPlayer::Clock::now()), nullptr);
}

TEST(DesktopVideo, SettingTheTimeShowsTheFrameForThatTime) {
  // Keyframes every 30 frames: most targets need a seek back and decoding forward.
  auto clip = load_clip(test::test_clip("seek", {.length = 4}));
  DesktopPlayer p("p");
  p.set_clip(clip.get());
  struct Case {
    double time;
    std::int64_t frame;
  };
  for (const Case c : {Case{0.5, 15}, Case{1.0, 30}, Case{3.99, 119}, Case{0.1, 3}, Case{2.2, 66},
                       Case{2.3, 69}, Case{0, 0}, Case{1.0 - 1.0 / 30, 29}, Case{99, 119}}) {
    SCOPED_TRACE("time " + std::to_string(c.time));
    p.set_time(c.time);
    EXPECT_DOUBLE_EQ(p.time(), std::min(c.time, 4.0));
    EXPECT_EQ(p.frame(), c.frame) << "the frame follows the time at once";
    bool exact = false;
    EXPECT_EQ(shown(p, &exact), c.frame);
    EXPECT_TRUE(exact);
  }
}

TEST(DesktopVideo, PlayingShowsTheFrameOfEachMoment) {
  auto clip = load_clip(test::test_clip("play", {.length = 2}));
  DesktopPlayer p("p");
  p.set_clip(clip.get());
  p.play();
  for (int k = 0; k < 110; ++k) {
    step(p, 1.0 / 60);
    ASSERT_EQ(shown(p), p.frame()) << "after " << k + 1 << " frames";
  }
}

// With light hidden angles a hidden player's decoder decodes its first keyframe only; shown
// again, it decodes from the last keyframe and hands out the exact frame for the time.
TEST(DesktopVideo, AHiddenLightAngleDecodesOnlyAKeyframeAndCatchesUpExactlyWhenShown) {
  auto clip = load_clip(test::test_clip("light", {.length = 4}));  // keyframes every 30 frames
  DesktopPlayer p("p");
  p.set_light_when_hidden(true);
  p.set_hidden(true);
  p.set_clip(clip.get());
  p.play();
  for (const int shown_at : {50, 100}) {  // mid-way between keyframes 30 and 60, 90 and 120
    while (p.frame() < shown_at) {
      step(p, 1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the decoder reads on
    }
    EXPECT_LT(p.shown_index(), shown_at - 10) << "hidden, it has only an older picture";
    const VideoDecoder::Counts hidden = p.decoder().counts();
    EXPECT_EQ(hidden.light_others, 0) << "no frame but keyframes is decoded while hidden";
    EXPECT_EQ(hidden.light_keyframes, 1) << "only the first picture's";
    p.set_hidden(false);
    // The frame loop goes on while the burst runs: the player must not take the old keyframe for
    // where its decoder stands and seek it back there, throwing the burst away.
    step(p, 1.0 / 60);
    bool exact = false;
    EXPECT_EQ(shown(p, &exact), p.frame()) << "the burst reaches the frame for the time";
    EXPECT_TRUE(exact);
    for (int k = 0; k < 20; ++k) {
      step(p, 1.0 / 60);
      ASSERT_EQ(shown(p), p.frame()) << "and plays on from there";
    }
    EXPECT_EQ(p.decoder().counts().requests, hidden.requests) << "no seek after the burst";
    p.set_hidden(true);
  }
  // A seek while hidden: its picture is one keyframe, and shown again the burst goes on from it.
  p.pause();
  p.set_time(2.5);
  EXPECT_LE(shown(p), 75);
  p.set_hidden(false);
  bool exact = false;
  EXPECT_EQ(shown(p, &exact), 75);
  EXPECT_TRUE(exact);
  EXPECT_EQ(p.decoder().counts().light_others, 0);
}

TEST(DesktopVideo, FramesPlayedPastAreLetGo) {
  // The decoder's worker releases the frames the player is done with, off the frame loop; a frame
  // left unreleased would hold its buffers for good, and memory would grow as the clip plays.
  auto clip = load_clip(test::test_clip("let_go", {.length = 2}));
  DesktopPlayer p("p");
  p.set_clip(clip.get());
  p.play();
  step(p, 1.0 / 60);
  const AVFrame* first = p.picture(DesktopPlayer::Clock::now() + std::chrono::seconds(3));
  ASSERT_NE(first, nullptr);
  const FramePtr held(av_frame_clone(first));  // one more reference to its buffers
  ASSERT_NE(held, nullptr);
  int k = 0;
  for (; k < 110 && av_buffer_get_ref_count(held->buf[0]) > 1; ++k) {
    step(p, 1.0 / 60);
    shown(p);
  }
  EXPECT_EQ(av_buffer_get_ref_count(held->buf[0]), 1) << "still held after " << k << " frames";
}

TEST(DesktopVideo, LoopingWrapsToTheStartAndNotifiesAtEveryPass) {
  auto clip = load_clip(test::test_clip("loop", {.length = 1}));
  DesktopPlayer p("p");
  int ends = 0;
  p.add_end_handler([&](platform::MoviePlayer&) { ++ends; });
  p.set_clip(clip.get());
  p.set_looping(true);
  p.play();
  std::vector<int> seen;
  for (int k = 0; k < 200; ++k) {
    step(p, 1.0 / 60);
    const int f = shown(p);
    ASSERT_EQ(f, p.frame());
    if (seen.empty() || seen.back() != f) seen.push_back(f);
  }
  EXPECT_EQ(ends, 3);
  EXPECT_TRUE(p.is_playing());
  // Every frame of each pass was shown, in order.
  ASSERT_GE(seen.size(), 90u);
  for (size_t k = 1; k < seen.size(); ++k) {
    EXPECT_TRUE(seen[k] == seen[k - 1] + 1 || (seen[k] == 0 && seen[k - 1] == 29))
        << seen[k - 1] << " then " << seen[k];
  }
}

TEST(DesktopVideo, NotLoopingStopsOnTheLastFrameAndNotifiesOnce) {
  auto clip = load_clip(test::test_clip("once", {.length = 1}));
  DesktopPlayer p("p");
  int ends = 0;
  p.add_end_handler([&](platform::MoviePlayer& who) {
    EXPECT_EQ(&who, &p);
    ++ends;
  });
  p.set_clip(clip.get());
  p.play();
  for (int k = 0; k < 120; ++k) {
    step(p, 1.0 / 60);
    shown(p);
  }
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(p.is_playing());
  EXPECT_EQ(p.frame(), 29);
  EXPECT_EQ(shown(p), 29);
  // Played again, a finished clip starts over.
  p.play();
  step(p, 1.0 / 60);
  EXPECT_EQ(shown(p), 0);
  EXPECT_TRUE(p.is_playing());
}

TEST(DesktopVideo, AScriptedEndNotifiesAndLeavesTheRightPicture) {
  auto clip = load_clip(test::test_clip("scripted_end", {.length = 2}));
  DesktopPlayer p("p");
  int ends = 0;
  p.add_end_handler([&](platform::MoviePlayer&) { ++ends; });
  p.set_clip(clip.get());
  p.play();
  p.reach_end();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(p.is_playing());
  EXPECT_EQ(shown(p), 59);
  p.set_looping(true);
  p.play();
  p.reach_end();
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(p.is_playing());
  EXPECT_EQ(shown(p), 0);
}

TEST(DesktopVideo, ATruncatedFilePlaysWhatItHasThenEnds) {
  test::TempDir dir;
  const std::string full = test::test_clip("whole", {.length = 3});
  const std::string cut = dir.file("cut.mp4");
  {
    std::ifstream in(full, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(cut, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
  }
  auto clip = load_clip(cut);
  DesktopPlayer p("p");
  int ends = 0;
  p.add_end_handler([&](platform::MoviePlayer&) { ++ends; });
  p.set_clip(clip.get());
  p.play();
  int last = -1;
  for (int k = 0; k < 4 * 60 && ends == 0; ++k) {
    step(p, 1.0 / 60);
    const int f = shown(p);
    EXPECT_GE(f, last) << "the picture never goes back";
    last = f;
  }
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(p.is_playing());
  EXPECT_GT(last, 10);
  EXPECT_LT(last, 89);
  EXPECT_EQ(p.frame_count(), static_cast<std::uint64_t>(last + 1));
}

TEST(DesktopVideo, AFileDamagedWhilePlayingEndsTheClipWithOneReport) {
  // The second half overwritten after the scene loaded, as a copy that fails mid-way: the clip
  // ends where the pictures stop, with its notification, and the log names the file once.
  test::TempDir dir;
  const std::string path = dir.file("damaged.mp4");
  std::filesystem::copy_file(test::test_clip("damaged", {.length = 3}), path);
  auto clip = load_clip(path);
  {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(0, std::ios::end);
    const auto size = static_cast<std::streamoff>(f.tellp());
    f.seekp(size / 2);
    const std::string garbage(static_cast<size_t>(size - size / 2), '\x5a');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  std::vector<std::string> reports;
  DesktopPlayer p("VideoPlayer_2", 6, [&](const std::string& m) { reports.push_back(m); });
  int ends = 0;
  p.add_end_handler([&](platform::MoviePlayer&) { ++ends; });
  p.set_clip(clip.get());
  p.play();
  for (int k = 0; k < 4 * 60 && ends == 0; ++k) {
    step(p, 1.0 / 60);
    shown(p);
  }
  EXPECT_EQ(ends, 1);
  EXPECT_LT(p.frame_count(), 89u);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(path), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("VideoPlayer_2"), std::string::npos) << reports[0];
}

TEST(DesktopVideo, AFileGoneSinceTheSceneLoadedIsReportedOnce) {
  test::TempDir dir;
  const std::string path = dir.file("gone.mp4");
  std::filesystem::copy_file(test::test_clip("gone", {.length = 1}), path);
  auto clip = load_clip(path);
  std::filesystem::remove(path);
  std::vector<std::string> reports;
  DesktopPlayer p("VideoPlayer_3", 6, [&](const std::string& m) { reports.push_back(m); });
  p.set_clip(clip.get());
  p.play();
  for (int k = 0; k < 10; ++k) {
    step(p, 1.0 / 60);
    EXPECT_EQ(shown(p), -1);
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("VideoPlayer_3"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find(path), std::string::npos) << reports[0];
}

TEST(DesktopVideo, AFileThatIsNotVideoIsALoadErrorNamingIt) {
  test::TempDir dir;
  std::ofstream(dir.file("notes.mp4")) << "these are not moving pictures\n";
  std::ofstream(dir.file("empty.mp4"));
  std::filesystem::create_directory(dir.file("folder.mp4"));
  for (const std::string name : {"notes.mp4", "empty.mp4", "folder.mp4", "missing.mp4"}) {
    SCOPED_TRACE(name);
    try {
      probe_video(dir.file(name));
      ADD_FAILURE() << "loaded";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(dir.file(name)), std::string::npos) << e.what();
    }
  }
}

TEST(DesktopVideo, FilesThatReferToOtherFilesAreRefused) {
  test::TempDir dir;
  const std::string clip = test::test_clip("referred", {.length = 1});
  std::filesystem::copy_file(clip, dir.file("inner.mp4"));
  std::ofstream(dir.file("list.mp4")) << "ffconcat version 1.0\nfile 'inner.mp4'\n";
  std::ofstream(dir.file("playlist.mp4"))
      << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\ninner.mp4\n#EXT-X-ENDLIST\n";
  std::ofstream(dir.file("url.mp4")) << "#EXTM3U\n#EXTINF:1.0,\nhttp://127.0.0.1:9/x.mp4\n";
  for (const std::string name : {"list.mp4", "playlist.mp4", "url.mp4"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(probe_video(dir.file(name)), engine::LoadError);
  }
}

}  // namespace
}  // namespace mav::desktop
