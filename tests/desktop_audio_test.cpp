#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "backends/desktop/audio.h"
#include "backends/desktop/ffmpeg_handles.h"
#include "backends/desktop/sound_stream.h"
#include "demo/media_writer.h"
#include "support/desktop/test_media.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace mav::desktop {
namespace {

constexpr int kRate = 48000;

// Sound through OpenAL Soft's loopback device: nothing plays on a sound card, and time passes
// only as the test mixes samples, so every reading is exact to the mixer's step.
class DesktopAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      device = AudioDevice::open_loopback(kRate);
    } catch (const std::exception& e) {
      GTEST_SKIP() << e.what();
    }
    demo::write_tone(dir.file("tone.wav"), 1.0, 440);
    clip = std::make_unique<DesktopSoundClip>("tone", device->sound(dir.file("tone.wav")));
  }

  // A channel that the mix advances on its frame clock, as the engine does every frame.
  DesktopSound& channel() {
    channels.push_back(std::make_unique<DesktopSound>(*device));
    return *channels.back();
  }

  // Mixes the next seconds, a 60th of a second at a time, and returns their RMS level.
  double mix(double seconds) {
    const int total = static_cast<int>(seconds * kRate);
    std::vector<float> out(static_cast<size_t>(total) * 2);
    for (int at = 0; at < total;) {
      const int frames = std::min(kRate / 60, total - at);
      device->render(out.data() + static_cast<size_t>(at) * 2, frames);
      for (auto& c : channels) c->advance(static_cast<float>(frames) / kRate);
      at += frames;
    }
    double sum = 0;
    for (float v : out) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(out.size()));
  }

  test::TempDir dir;
  std::unique_ptr<AudioDevice> device;
  std::unique_ptr<DesktopSoundClip> clip;
  std::vector<std::unique_ptr<DesktopSound>> channels;
};

TEST_F(DesktopAudio, GainAndListenerGainScaleTheSound) {
  DesktopSound& s = channel();
  DesktopListener listener(*device);
  s.set_clip(clip.get());
  s.play();
  mix(0.05);  // past the tone's fade-in
  const double full = mix(0.1);
  EXPECT_GT(full, 0.05);
  s.set_volume(0.5f);
  mix(0.05);  // the mixer fades gain changes in
  EXPECT_NEAR(mix(0.1) / full, 0.5, 0.03);
  listener.set_volume(0.5f);
  EXPECT_FLOAT_EQ(listener.volume(), 0.5f);
  mix(0.05);
  EXPECT_NEAR(mix(0.1) / full, 0.25, 0.03);
  listener.set_volume(0);
  mix(0.05);
  EXPECT_LT(mix(0.1), 1e-4);
  s.set_volume(7);
  EXPECT_FLOAT_EQ(s.volume(), 1.0f) << "volumes stay within 0 to 1";
}

TEST_F(DesktopAudio, OffsetFollowsTheMixAndCanBeSet) {
  DesktopSound& s = channel();
  s.set_clip(clip.get());
  EXPECT_FLOAT_EQ(s.time(), 0);
  s.set_time(0.25f);
  EXPECT_FLOAT_EQ(s.time(), 0.25f) << "a time set before playing reads back";
  s.play();
  EXPECT_TRUE(s.is_playing());
  mix(0.2);
  EXPECT_NEAR(s.time(), 0.45, 0.03);
  s.set_time(0.1f);
  EXPECT_NEAR(s.time(), 0.1, 0.001);
  mix(0.1);
  EXPECT_NEAR(s.time(), 0.2, 0.03);
}

TEST_F(DesktopAudio, PauseHoldsTheTimeAndPlayResumes) {
  DesktopSound& s = channel();
  s.set_clip(clip.get());
  s.play();
  mix(0.3);
  s.pause();
  EXPECT_FALSE(s.is_playing());
  const float held = s.time();
  mix(0.02);
  EXPECT_LT(mix(0.2), 1e-4) << "a paused channel is silent";
  EXPECT_FLOAT_EQ(s.time(), held);
  s.play();
  mix(0.1);
  EXPECT_TRUE(s.is_playing());
  EXPECT_NEAR(s.time(), held + 0.1, 0.03);
}

TEST_F(DesktopAudio, AtTheEndOfItsClipAChannelStopsAndRewinds) {
  DesktopSound& s = channel();
  s.set_clip(clip.get());
  s.play();
  mix(1.2);
  EXPECT_FALSE(s.is_playing());
  EXPECT_FLOAT_EQ(s.time(), 0);
  s.play();
  s.set_time(5);  // past the end of a playing clip
  EXPECT_FALSE(s.is_playing());
  EXPECT_FLOAT_EQ(s.time(), 0);
}

TEST_F(DesktopAudio, WithoutAClipAChannelStaysSilent) {
  DesktopSound& s = channel();
  s.play();
  EXPECT_FALSE(s.is_playing());
  s.set_clip(clip.get());
  s.play();
  s.set_clip(nullptr);
  EXPECT_FALSE(s.is_playing());
  EXPECT_LT(mix(0.1), 1e-4);
}

TEST_F(DesktopAudio, AChannelStreamsAndHoldsAsMuchOfATenMinuteSoundAsOfAShortOne) {
  demo::write_tone(dir.file("long.wav"), 600.0, 300, 8000);
  demo::write_tone(dir.file("short.wav"), 2.0, 300, 8000);
  DesktopSoundClip long_clip("long", device->sound(dir.file("long.wav")));
  DesktopSoundClip short_clip("short", device->sound(dir.file("short.wav")));
  EXPECT_NEAR(long_clip.info().length, 600.0, 1e-3);
  DesktopSound& s = channel();
  s.set_clip(&short_clip);
  s.play();
  mix(0.5);
  const std::size_t short_bytes = s.held_bytes();
  EXPECT_GT(short_bytes, 0u);

  s.set_clip(&long_clip);
  s.set_time(570);
  s.play();
  EXPECT_GT(mix(0.5), 0.05);
  EXPECT_NEAR(s.time(), 570.5, 0.03);
  EXPECT_LE(s.held_bytes(), short_bytes) << "what a channel holds does not grow with the sound";
  // Moved every frame, as while a scrub key is held: each jump lands where it was set.
  for (int k = 0; k < 40; ++k) {
    const float to = 300.0f + (k % 2 == 0 ? 0.9f : -1.8f) * static_cast<float>(k);
    s.set_time(to);
    EXPECT_NEAR(s.time(), to, 1e-3) << k;
    mix(1.0 / 60);
    EXPECT_LE(s.held_bytes(), short_bytes);
  }
  EXPECT_TRUE(s.is_playing());
  EXPECT_GT(mix(0.2), 0.05);
}

TEST(SoundStream, ASeekLandsOnTheExactSample) {
  test::TempDir dir;
  // Each sample holds its own index (mod 30000), so a read shows where it starts.
  constexpr int kFileRate = 8000;
  constexpr int kSamples = kFileRate * 3;
  {
    std::vector<std::int16_t> ramp(kSamples);
    for (int k = 0; k < kSamples; ++k) ramp[k] = static_cast<std::int16_t>(k % 30000);
    demo::write_sound(dir.file("ramp.wav"), ramp, kFileRate);
  }
  const SoundInfo info = probe_sound(dir.file("ramp.wav"));
  EXPECT_EQ(info.rate, kFileRate);
  EXPECT_EQ(info.channels, 1);
  EXPECT_NEAR(info.length, 3.0, 1e-6);
  SoundStream stream(info.path);
  std::vector<std::int16_t> buf(3000);
  struct Case {
    double at;
    int first;  // the sample index the read starts at; -1: nothing left
  };
  for (const Case c : {Case{0, 0}, Case{1.5, 12000}, Case{0.000125, 1}, Case{2.9995, 23996},
                       Case{0.25, 2000}, Case{3.5, -1}, Case{0.75, 6000}}) {
    stream.seek(c.at);
    const int n = stream.read(buf.data(), static_cast<int>(buf.size()));
    if (c.first < 0) {
      EXPECT_EQ(n, 0) << c.at;
      continue;
    }
    ASSERT_GT(n, 2) << c.at;
    EXPECT_EQ(n, std::min<int>(static_cast<int>(buf.size()), kSamples - c.first)) << c.at;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(buf[k], (c.first + k) % 30000) << c.at;
  }
}

TEST(DesktopAudioSilent, WithoutADeviceChannelsKeepTheirTimes) {
  test::TempDir dir;
  demo::write_tone(dir.file("tone.wav"), 1.0, 440);
  auto device = AudioDevice::silent();
  DesktopSoundClip clip("tone", device->sound(dir.file("tone.wav")));
  DesktopSound s(*device);
  DesktopListener listener(*device);
  listener.set_volume(0.3f);
  EXPECT_FLOAT_EQ(listener.volume(), 0.3f);
  s.set_clip(&clip);
  s.set_volume(0.5f);
  s.play();
  s.advance(0.4f);
  EXPECT_TRUE(s.is_playing());
  EXPECT_FLOAT_EQ(s.time(), 0.4f);
  s.pause();
  s.advance(0.4f);
  EXPECT_FLOAT_EQ(s.time(), 0.4f);
  s.play();
  s.advance(0.7f);
  EXPECT_FALSE(s.is_playing());
  EXPECT_FLOAT_EQ(s.time(), 0);
}

// The demo's sounds are FLAC: streamed, they give exactly the samples the WAV of the same tone
// holds, from the start and from a seek.
TEST(DesktopAudioSilent, AFlacToneStreamsTheSamplesOfItsWav) {
  test::TempDir dir;
  demo::write_tone(dir.file("tone.wav"), 1.3, 330);
  demo::write_tone(dir.file("tone.flac"), 1.3, 330);
  const SoundInfo wav_info = probe_sound(dir.file("tone.wav"));
  const SoundInfo flac_info = probe_sound(dir.file("tone.flac"));
  EXPECT_EQ(flac_info.rate, wav_info.rate);
  EXPECT_EQ(flac_info.channels, 1);
  EXPECT_NEAR(flac_info.length, 1.3, 1e-3);
  SoundStream wav(wav_info.path), flac(flac_info.path);
  auto all = [](SoundStream& st) {
    std::vector<std::int16_t> out, buf(1000);
    for (int n; (n = st.read(buf.data(), 1000)) > 0;)
      out.insert(out.end(), buf.begin(), buf.begin() + n);
    return out;
  };
  EXPECT_TRUE(all(flac) == all(wav));
  for (const double at : {0.9, 0.0123, 0.5}) {
    wav.seek(at);
    flac.seek(at);
    EXPECT_TRUE(all(flac) == all(wav)) << at;
  }
  EXPECT_LT(std::filesystem::file_size(dir.file("tone.flac")),
            std::filesystem::file_size(dir.file("tone.wav")) / 2);
}

TEST(DesktopAudioSilent, ASoundFileThatCannotBeDecodedIsALoadErrorNamingIt) {
  test::TempDir dir;
  std::ofstream(dir.file("noise.wav")) << "RIFF but not really";
  auto device = AudioDevice::silent();
  for (const std::string name : {"noise.wav", "missing.wav"}) {
    try {
      device->sound(dir.file(name));
      ADD_FAILURE() << name << " loaded";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(dir.file(name)), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mav::desktop

namespace mav::desktop {
namespace {

// Raw MPEG audio of `seconds` of silence with that many channels, appended to out.
void append_mp2(std::string& out, int channels, double seconds) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
  ASSERT_NE(codec, nullptr);
  CodecContextPtr enc(avcodec_alloc_context3(codec));
  enc->sample_rate = 44100;
  enc->sample_fmt = AV_SAMPLE_FMT_S16;
  enc->bit_rate = 128000;
  av_channel_layout_default(&enc->ch_layout, channels);
  ASSERT_EQ(avcodec_open2(enc.get(), codec, nullptr), 0);
  FramePtr frame = make_frame();
  frame->nb_samples = enc->frame_size;
  frame->format = enc->sample_fmt;
  av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
  ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
  PacketPtr packet = make_packet();
  const int frames = static_cast<int>(seconds * 44100 / enc->frame_size) + 1;
  for (int k = 0; k <= frames; ++k) {
    if (k < frames) {
      av_samples_set_silence(frame->data, 0, frame->nb_samples, channels, enc->sample_fmt);
      ASSERT_EQ(avcodec_send_frame(enc.get(), frame.get()), 0);
    } else {
      avcodec_send_frame(enc.get(), nullptr);
    }
    while (avcodec_receive_packet(enc.get(), packet.get()) == 0) {
      out.append(reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size));
      av_packet_unref(packet.get());
    }
  }
}

// A stream that changes its channels from frame to frame (a damaged one, or joined pieces) is
// converted frame by frame as it is; converted as its first layout, a mono frame was read past
// its one plane.
TEST(DesktopAudioSilent, ASoundWhoseChannelsChangeStreamsWhole) {
  std::string bytes;
  append_mp2(bytes, 2, 0.3);
  append_mp2(bytes, 1, 0.3);
  append_mp2(bytes, 2, 0.3);
  test::TempDir dir;
  const std::string path = dir.file("joined.mp2");
  std::ofstream(path, std::ios::binary) << bytes;
  const SoundInfo info = probe_sound(path);
  EXPECT_EQ(info.channels, 2);
  SoundStream stream(path);
  std::vector<std::int16_t> buf(2 * 4096);
  std::int64_t frames = 0;
  for (int n; (n = stream.read(buf.data(), 4096)) > 0;) frames += n;
  EXPECT_NEAR(static_cast<double>(frames) / info.rate, 0.9, 0.1);
}

}  // namespace
}  // namespace mav::desktop
