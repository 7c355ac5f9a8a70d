#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mav::recordings {

// Finding the offsets of several recordings of one event from their sound (see
// docs/alignment.md for the method and how the threshold was measured).

// The rate, length and search range the viewer aligns with: enough for speech and clicks, small
// enough to read and correlate two minutes of sound in well under a second.
inline constexpr int kAlignRate = 8000;
inline constexpr double kAlignSeconds = 120;
inline constexpr double kAlignMaxOffset = 60;

// A result is trusted from this confidence on. Measured on generated recordings (clicks and
// speech-like noise, 5 to 60 s, noise up to twice as loud as the sound): unrelated sound reached
// at most 0.44 (99 % below 0.33), related sound never fell below 0.53 (99 % above 0.72).
inline constexpr double kConfidentFrom = 0.5;

// The sound of a file's best audio stream, decoded, downmixed to mono and resampled to `rate`,
// at most `max_seconds` of it. Sample 0 is at the file's start (the earliest start of its
// streams), so that a sound track starting later than the picture keeps its place. Nullopt, with
// `error` naming the file, when it cannot be read or holds no sound.
std::optional<std::vector<float>> read_sound_mono(const std::string& path, int rate,
                                                  double max_seconds, std::string& error);

struct AlignResult {
  // The other recording's offset as the player applies it: timeline time t shows its local
  // time t - offset. A camera that started 0.5 s after the reference (an event comes 0.5 s
  // earlier in its file) gets +0.5.
  double offset_seconds = 0;
  // 1 - second peak / highest peak of the normalised correlation, the second peak taken away
  // from the highest: 0 when nothing stands out, near 1 for a clear match.
  double confidence = 0;
  bool confident = false;
};

// Cross-correlates `other` against `reference` (both mono at `rate`) over offsets within
// +-max_offset_seconds. Either being silent or empty gives confidence 0. Throws
// std::length_error for sound of more than 2^26 samples together.
AlignResult align_sound(std::span<const float> reference, std::span<const float> other, int rate,
                        double max_offset_seconds);

// One file's offset against the first of a set, or why it has none.
struct AlignLine {
  std::string path;
  AlignResult result;
  std::string error;  // not empty when the file's sound could not be read
};

// Reads the first file's sound and aligns each of the others against it at kAlignRate over
// kAlignSeconds, within kAlignMaxOffset. Returns one line per file after the first; when the first
// cannot be read every line carries that error.
std::vector<AlignLine> align_files(const std::vector<std::string>& paths);

// "offset +0.500 s, confidence 0.97" for a line's result.
std::string describe(const AlignResult& result);

}  // namespace mav::recordings
