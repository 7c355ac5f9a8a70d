/*
 * Checks the sound alignment, first on computed samples and then on real media files. record cuts
 * a window out of an endless event whose sound depends only on a seed and the time, so two
 * recordings of one seed agree wherever they overlap, and the expected offset is simply the
 * difference of their starts. Noise with a seed of its own is laid over each. The file tests write
 * recordings to a temporary folder, read them back through align_files, and also check the error
 * texts and the printed form of a result.
 */
#include "recordings/align/align.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "demo/recording_writer.h"
#include "support/desktop/test_media.h"

namespace mav::recordings {
namespace {

// A frame at 60 fps is about 133 samples at this rate.
constexpr int kRate = 8000;
// Every offset must come out within a frame at 60 fps, stricter than a frame of any other rate.
constexpr double kFrame = 1.0 / 60;

// The splitmix64 step, in arithmetic that wraps at 64 bits. It keeps no state, so the value for an
// index can be had without computing those before it, and neighbouring indexes give unrelated
// values.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// A value in -1..1 for each sample index of the event's timeline.
double hashed(std::uint32_t seed, std::int64_t m) {
  // The seed sits above bit 40 and the index below it, so seeds do not collide for indexes from 0
  // up to 2^40. Only the low 24 bits of the seed survive the shift.
  const std::uint64_t h =
      mix((static_cast<std::uint64_t>(seed) << 40) ^ static_cast<std::uint64_t>(m));
  // The top 53 bits fit a double exactly. Divided by 2^52 they span 0 to just under 2, so the
  // result runs from -1 to just under 1.
  return static_cast<double>(h >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

// Speech-like sound: noise, softened (a short moving average), under an envelope of syllables a
// fifth of a second long with pauses between; a function of the event's sample index alone, so
// that any window of it is what a recording from that time on would hear.
double speech_at(std::uint32_t seed, std::int64_t m) {
  double v = 0;
  for (int k = 0; k < 4; ++k) v += hashed(seed, m - k);
  constexpr std::int64_t kSyllable = kRate / 5;
  // Rounds down for negative indexes too, where plain division would round towards zero. With 1600
  // samples to a syllable, m = -1 gives (-1 - 1599) / 1600 = -1 and a phase of 1599 / 1600.
  // Recordings that start at -0.8 s need this.
  const std::int64_t s = m >= 0 ? m / kSyllable : (m - kSyllable + 1) / kSyllable;
  const double phase = static_cast<double>(m - s * kSyllable) / kSyllable;
  auto loudness = [seed](std::int64_t syllable) {
    // The changed seed keeps loudness independent of the noise samples. About three syllables in
    // ten fall below 0.3 and become pauses.
    const double u = 0.5 + 0.5 * hashed(seed ^ 0x5a5a5a5au, syllable);
    return u < 0.3 ? 0.0 : u;
  };
  const double a = loudness(s), b = loudness(s + 1);
  // Runs smoothly from 0 at the start of the syllable through 0.5 in its middle towards 1, so the
  // loudness meets that of the next syllable without a jump.
  const double blend = 0.5 - 0.5 * std::cos(M_PI * phase);
  return 0.25 * v * (a + (b - a) * blend);
}

enum class Sound { kClicks, kSpeech };

// The defaults describe one and the same event, so a case names only what differs. When both
// recordings of a case carry noise, their noise_seed must differ, or the noise itself would match.
struct Recording {
  Sound sound = Sound::kClicks;
  std::uint32_t seed = 1;
  double start = 0;     // event time of its first sample
  double seconds = 10;  // its length
  double noise = 0;     // independent noise, relative to the sound's loudness
  std::uint32_t noise_seed = 99;
};

// The length must come to at least one sample, as the loudness is an average over all of them.
std::vector<float> record(const Recording& r) {
  std::vector<float> out(static_cast<size_t>(std::llround(r.seconds * kRate)));
  if (r.sound == Sound::kClicks) {
    demo::render_clicks(r.seed, r.start, kRate, out);
  } else {
    // Speech starts on a whole sample, while clicks are rendered from the exact start: 1.70006 s
    // is sample 13600.48, which is what the case between samples relies on.
    const std::int64_t first = std::llround(r.start * kRate);
    for (size_t n = 0; n < out.size(); ++n) {
      out[n] = static_cast<float>(speech_at(r.seed, first + static_cast<std::int64_t>(n)));
    }
  }
  double energy = 0;
  for (float v : out) energy += static_cast<double>(v) * v;
  const double rms = std::sqrt(energy / static_cast<double>(out.size()));
  for (size_t n = 0; n < out.size(); ++n) {
    // Uniform noise in -1..1 has an rms of 1 / sqrt(3), so the factor makes noise = 1 exactly as
    // loud as the sound on average. The index counts from the recording's own first sample, not
    // from event time, so the noise carries no hint of the offset.
    out[n] += static_cast<float>(r.noise * rms * std::sqrt(3.0) *
                                 hashed(r.noise_seed, static_cast<std::int64_t>(n)));
  }
  return out;
}

struct Case {
  const char* what;
  Recording reference, other;
};

TEST(AlignSound, FindsEveryOffsetWithinAFrame) {
  const Case cases[] = {
      {"clicks 0.25 s later", {}, {.start = 0.25}},
      {"clicks 1.7 s later, shorter", {}, {.start = 1.7, .seconds = 6}},
      {"clicks 0.8 s earlier, longer", {.seconds = 8}, {.start = -0.8, .seconds = 12}},
      {"clicks between samples", {}, {.start = 1.70006}},
      {"clicks under loud noise",
       {.noise = 0.5, .noise_seed = 7},
       {.start = 1.7, .seconds = 7, .noise = 1.0}},
      {"speech 0.25 s later", {.sound = Sound::kSpeech}, {.sound = Sound::kSpeech, .start = 0.25}},
      {"speech 1.7 s later, shorter, noisy",
       {.sound = Sound::kSpeech, .noise = 0.3, .noise_seed = 5},
       {.sound = Sound::kSpeech, .start = 1.7, .seconds = 5, .noise = 0.5}},
      {"speech 0.8 s earlier under noise as loud",
       {.sound = Sound::kSpeech, .seconds = 12, .noise = 1.0, .noise_seed = 3},
       {.sound = Sound::kSpeech, .start = -0.8, .seconds = 9, .noise = 1.0}},
      {"speech overlapping only in part",
       {.sound = Sound::kSpeech, .seconds = 6},
       {.sound = Sound::kSpeech, .start = 3.5, .seconds = 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> reference = record(c.reference), other = record(c.other);
    const AlignResult r = align_sound(reference, other, kRate, 60);
    // Positive when the other recording starts later than the reference.
    EXPECT_NEAR(r.offset_seconds, c.other.start - c.reference.start, kFrame);
    EXPECT_TRUE(r.confident) << "confidence " << r.confidence;
  }
}

TEST(AlignSound, UnrelatedOrSilentSoundIsNotConfident) {
  const Case cases[] = {
      {"other clicks", {.seed = 1}, {.seed = 2}},
      {"other speech", {.sound = Sound::kSpeech, .seed = 1}, {.sound = Sound::kSpeech, .seed = 2}},
      {"clicks and speech", {}, {.sound = Sound::kSpeech, .seconds = 6}},
      {"noise alone", {.seed = 1, .noise = 1e3, .noise_seed = 1}, {.seed = 2, .noise = 1e3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AlignResult r = align_sound(record(c.reference), record(c.other), kRate, 60);
    EXPECT_FALSE(r.confident) << "confidence " << r.confidence;
  }
  // Silence has no energy to compare and an empty recording has no samples; each must give a
  // confidence of exactly 0, whichever side the silence is on.
  const std::vector<float> sound = record({}), silence(kRate * 5, 0.0f);
  for (const AlignResult& r :
       {align_sound(sound, silence, kRate, 60), align_sound(silence, sound, kRate, 60),
        align_sound(sound, {}, kRate, 60)}) {
    EXPECT_EQ(r.confidence, 0);
    EXPECT_FALSE(r.confident);
  }
}

TEST(AlignSound, SearchesOnlyWithinTheLimit) {
  // The true offset is 3 s; searching within 2 s must not find it.
  const AlignResult r = align_sound(record({}), record({.start = 3}), kRate, 2);
  EXPECT_LE(std::fabs(r.offset_seconds), 2 + 1e-9);
  EXPECT_FALSE(r.confident) << "confidence " << r.confidence;
}

// Files as cameras write them: AAC in MP4 and FLAC in Matroska, at 48 and 44.1 kHz, with the
// picture first; read back, resampled and aligned.
TEST(AlignFiles, AlignsRecordingsOfDifferentFormatsAndRates) {
  test::TempDir dir;
  struct File {
    std::string name;
    demo::RecordingDesc desc;
  };
  // The first file is the reference and starts at 0, so each other file's expected offset is its
  // own start. For cam5 that stays 0.9, not 1.5, although its sound begins 0.6 s into the file.
  const File files[] = {
      {"cam1.mp4", {.label = "CAM1", .fps = 30, .duration = 8, .start = 0, .tag = 1}},
      {"cam2.mkv",
       {.label = "CAM2", .fps = 25, .duration = 6, .start = 1.7, .tag = 2, .sample_rate = 44100}},
      {"cam3.mp4",
       {.label = "CAM3",
        .fps = 24,
        .duration = 5,
        .start = -0.8,
        .tag = 3,
        .second_video = true,
        .sample_rate = 44100}},
      // A sound track that starts after the picture keeps its place on the file's timeline.
      {"cam5.mkv", {.label = "CAM5", .duration = 5, .start = 0.9, .tag = 5, .sound_start = 0.6}},
      {"cam4.mp4", {.label = "CAM4", .fps = 60, .duration = 4, .start = 0.25, .tag = 4}},
  };
  std::vector<std::string> paths;
  for (const File& f : files) {
    paths.push_back(dir.file(f.name));
    demo::write_recording(paths.back(), f.desc);
  }
  std::string error;
  // The third argument caps the length in seconds: 3 s of a 6 s file at 44.1 kHz come back as
  // 24000 samples at kRate.
  const auto sound = read_sound_mono(paths[1], kRate, 3, error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->size(), 3u * kRate);

  // The reference gets no line of its own, so line k belongs to file k + 1.
  const std::vector<AlignLine> lines = align_files(paths);
  ASSERT_EQ(lines.size(), 4u);
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(lines[k].path);
    EXPECT_EQ(lines[k].path, paths[k + 1]);
    EXPECT_EQ(lines[k].error, "");
    EXPECT_NEAR(lines[k].result.offset_seconds, files[k + 1].desc.start, kFrame);
    EXPECT_TRUE(lines[k].result.confident) << describe(lines[k].result);
  }
}

TEST(AlignFiles, NamesTheFileWithoutSound) {
  test::TempDir dir;
  const std::string with = dir.file("with.mp4"), without = dir.file("without.mp4"),
                    missing = dir.file("missing.mp4");
  demo::write_recording(with, {.duration = 2});
  demo::write_recording(without, {.duration = 2, .sound = false});
  std::string error;
  EXPECT_FALSE(read_sound_mono(without, kRate, 10, error));
  EXPECT_EQ(error, without + ": no sound stream");
  EXPECT_FALSE(read_sound_mono(missing, kRate, 10, error));
  EXPECT_NE(error.find(missing + ": cannot open"), std::string::npos) << error;

  std::vector<AlignLine> lines = align_files({with, without});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].error, without + ": no sound stream");
  EXPECT_FALSE(lines[0].result.confident);
  // Without the reference's sound, every other file says why.
  lines = align_files({without, with, with});
  // A file given twice gets two lines.
  ASSERT_EQ(lines.size(), 2u);
  for (const AlignLine& line : lines) EXPECT_EQ(line.error, without + ": no sound stream");
}

TEST(AlignFiles, DescribesAResult) {
  EXPECT_EQ(describe({.offset_seconds = 0.5, .confidence = 0.974}),
            "offset +0.500 s, confidence 0.97");
  EXPECT_EQ(describe({.offset_seconds = -0.8004, .confidence = 0.1}),
            "offset -0.800 s, confidence 0.10");
  // A small negative offset that rounds to zero must not print as -0.000.
  EXPECT_EQ(describe({.offset_seconds = -0.0004, .confidence = 1}),
            "offset +0.000 s, confidence 1.00");
}

}  // namespace
}  // namespace mav::recordings
