/*
 * Writes a generated recording: one or two video streams of drawn frames and, if asked for, a mono
 * sound of clicks. write_recording checks the description, opens the encoders, then feeds
 * whichever of picture and sound is behind, draining each encoder into the file after every frame
 * sent. The order is fixed by FFmpeg: streams are added before the header, and encoders are
 * flushed before the trailer. The clicks depend only on the seed and the time, with no state kept
 * between calls, so recordings with one seed and different starts hear the same clicks where their
 * times overlap.
 */
#include "demo/recording_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

#include "backends/desktop/ffmpeg_handles.h"
#include "demo/bitmap_font.h"
#include "demo/frame_code.h"
#include "demo/media_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace mav::demo {

namespace {

// --- the clicks -------------------------------------------------------------------------------

constexpr double kSlot = 0.5;          // seconds; at most one click in each
constexpr double kClickLength = 0.03;  // seconds a click rings
// 0.42 s into the slot. A click then ends by 0.45 s, which leaves at least 0.05 s of silence
// before the next slot.
constexpr double kLatestInSlot = kSlot - kClickLength - 0.05;

// Scrambles the bits without any state, so equal inputs give equal results. The unsigned products
// are meant to wrap.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// A click is a knock: a few partials of random pitch dying away together, so that no two
// clicks sound alike.
constexpr int kPartials = 6;

// "at" is in seconds on the common time line, not from the slot's start.
struct Click {
  bool present = false;
  double at = 0, amplitude = 0;
  double hz[kPartials] = {}, phase[kPartials] = {};
};

// Derives everything about a slot's click from the seed and the slot number. The unit() calls draw
// from one chain, so adding, removing or reordering them changes the clicks of every seed.
Click click_in_slot(std::uint32_t seed, std::int64_t slot) {
  std::uint64_t h =
      mix((static_cast<std::uint64_t>(seed) << 32) ^ static_cast<std::uint64_t>(slot));
  auto unit = [&h] {
    // The top 53 bits, as many as a double holds exactly, become a number from 0 up to but not
    // including 1.
    h = mix(h);
    return static_cast<double>(h >> 11) / static_cast<double>(1ull << 53);
  };
  Click c;
  // About 85 slots in 100 have a click. The other fields are drawn even when there is none.
  c.present = unit() >= 0.15;
  // For slot 3 and a draw of 0.5: 1.5 + 0.5 * 0.42 = 1.71 s.
  c.at = static_cast<double>(slot) * kSlot + unit() * kLatestInSlot;
  // From about 0.067 to 0.267 for each partial, since the partials are added up.
  c.amplitude = (0.2 + 0.6 * unit()) / 3;
  for (int k = 0; k < kPartials; ++k) {
    c.hz[k] = 300 + 3200 * unit();
    c.phase[k] = 2 * M_PI * unit();
  }
  return c;
}

// "since" is the time from the click's start and must not be negative. The sound fades by a factor
// e every 4 ms, so at kClickLength about 0.0006 of it is left and the cut there makes no step.
double click_sound(const Click& c, double since) {
  double v = 0;
  for (int k = 0; k < kPartials; ++k) v += std::sin(2 * M_PI * c.hz[k] * since + c.phase[k]);
  // A 1 ms rise keeps the start from being a step.
  return c.amplitude * std::min(1.0, since / 0.001) * std::exp(-since / 0.004) * v;
}

// --- the pictures -----------------------------------------------------------------------------

void fill(AVFrame* f, int x, int y, int w, int h, Yuv c) {
  // Clips to the picture, so callers may pass rectangles that lie partly or wholly outside.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(f->width, x + w), y1 = std::min(f->height, y + h);
  if (x0 >= x1 || y0 >= y1) return;
  for (int r = y0; r < y1; ++r) std::fill_n(f->data[0] + r * f->linesize[0] + x0, x1 - x0, c.y);
  // The colour planes have half the size each way, and the range is rounded outwards. For luma
  // rows 3 to 5 it covers chroma rows 1 and 2, which also tints luma row 2.
  for (int r = y0 / 2; r < (y1 + 1) / 2; ++r) {
    std::fill_n(f->data[1] + r * f->linesize[1] + x0 / 2, (x1 + 1) / 2 - x0 / 2, c.u);
    std::fill_n(f->data[2] + r * f->linesize[2] + x0 / 2, (x1 + 1) / 2 - x0 / 2, c.v);
  }
}

// Text centred on the picture, top at y, as large as fits max_width and max_height; returns the
// height drawn.
int text(AVFrame* f, const std::string& s, int y, int max_width, int max_height, Yuv c) {
  const int cells = text_cells_wide(s);
  // Nothing to draw, and the division below needs cells above 0.
  if (cells == 0) return 0;
  // Whole-number scales keep the cells square. The floor of 1 means that a very long text can
  // exceed max_width; fill then cuts it at the picture's edges.
  const int scale = std::max(1, std::min(max_width / cells, max_height / kGlyphHeight));
  const int x0 = (f->width - cells * scale) / 2;
  for_each_text_cell(
      s, [&](int x, int yy) { fill(f, x0 + x * scale, y + yy * scale, scale, scale, c); });
  return scale * kGlyphHeight;
}

// Repaints the whole picture, so nothing of the frame drawn before into the same buffer remains.
void draw(AVFrame* f, const std::string& label, Rgb background, int tag, std::int64_t index,
          double fps) {
  const int w = f->width, h = f->height;
  fill(f, 0, 0, w, h, to_yuv(background));
  // The frame code strip where FrameCode reads it, on black; the texts go below it.
  const int top = FrameCode::strip_top(h), sh = FrameCode::strip_bottom(h);
  const int left = FrameCode::cell_left(0, w);
  fill(f, left, top, FrameCode::cell_left(FrameCode::kCells, w) - left, sh - top, {16, 128, 128});
  const std::uint32_t code =
      FrameCode::value(static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(tag));
  for (int k = 0; k < FrameCode::kCells; ++k) {
    const int x = FrameCode::cell_left(k, w);
    // Bit k of the code turns cell k white, and a 0 bit leaves it black: code 5 lights cells 0 and
    // 2.
    if (code & (1u << k))
      fill(f, x, top, FrameCode::cell_left(k + 1, w) - x, sh - top, {235, 128, 128});
  }
  const Yuv white{235, 128, 128};
  char frame_line[32], time_line[32];
  std::snprintf(frame_line, sizeof frame_line, "F %lld", static_cast<long long>(index));
  // Time from the start of the file; RecordingDesc::start is not added.
  std::snprintf(time_line, sizeof time_line, "T %.3f", static_cast<double>(index) / fps);
  // Narrow gaps: the strip sits low enough in the picture that wider ones push the time line
  // out of it.
  int y = sh + h / 24;
  // Each text moves y down by the height it really took plus a gap, 15 rows at h = 360.
  y += text(f, label, y, w * 9 / 10, h * 2 / 5, white) + h / 24;
  y += text(f, frame_line, y, w * 7 / 10, h / 7, white) + h / 24;
  text(f, time_line, y, w * 7 / 10, h / 9, white);
}

// --- the writer -------------------------------------------------------------------------------

struct Encoded {
  desktop::CodecContextPtr enc;
  // Owned by the output context, unlike the encoder, so it is valid only while that lives.
  AVStream* stream = nullptr;
};

// Writes out the packets that the encoder has ready. EAGAIN means it wants more input, EOF that it
// is flushed; both are normal ends. Needs the header written first.
void drain(Encoded& e, AVFormatContext* out, AVPacket* pkt, const std::string& path) {
  for (;;) {
    int r = avcodec_receive_packet(e.enc.get(), pkt);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    if (r < 0) write_error(path, "encoding failed", r);
    // The muxer may choose another stream time base when the header is written, so it is read
    // here. From 1/30 to 1/15360, for example, a time of 1 becomes 512.
    av_packet_rescale_ts(pkt, e.enc->time_base, e.stream->time_base);
    pkt->stream_index = e.stream->index;
    // Takes over the packet's data and leaves it blank, so the caller's one packet serves for all.
    r = av_interleaved_write_frame(out, pkt);
    if (r < 0) write_error(path, "cannot write", r);
  }
}

Encoded open_video(AVFormatContext* out, const RecordingDesc& desc, const std::string& path) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  const bool x264 = codec != nullptr;
  if (!x264) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (codec == nullptr) write_error(path, "no video encoder available");
  Encoded e;
  e.enc.reset(avcodec_alloc_context3(codec));
  if (e.enc == nullptr) write_error(path, "out of memory");
  // The nearest fraction with terms up to 100000: 29.97 becomes 2997/100. Its inverse is the time
  // base, so one tick is one frame and the frame index serves as pts.
  const AVRational rate = av_d2q(desc.fps, 100000);
  e.enc->width = desc.width;
  e.enc->height = desc.height;
  e.enc->pix_fmt = AV_PIX_FMT_YUV420P;
  e.enc->time_base = av_inv_q(rate);
  e.enc->framerate = rate;
  e.enc->gop_size = std::max(1, static_cast<int>(std::lround(desc.fps)));  // a keyframe a second
  e.enc->max_b_frames = 0;
  e.enc->thread_count = 1;
  // Such containers keep the codec's setup data in their header, not in the stream. The flag only
  // counts if set before avcodec_open2.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) e.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* opts = nullptr;
  if (x264) {
    av_dict_set(&opts, "preset", "ultrafast", 0);
    av_dict_set(&opts, "crf", "26", 0);
    av_dict_set(&opts, "x264-params", "scenecut=0:bframes=0", 0);
  } else {
    // Four bits per pixel for each second: 640 x 360 gives 921600 bits a second.
    e.enc->bit_rate = static_cast<int64_t>(desc.width) * desc.height * 4;
  }
  const int r = avcodec_open2(e.enc.get(), codec, &opts);
  // avcodec_open2 leaves the options it did not use in the dictionary. Freed before the check,
  // because write_error throws.
  av_dict_free(&opts);
  if (r < 0) write_error(path, "cannot open the video encoder", r);
  e.stream = avformat_new_stream(out, nullptr);
  if (e.stream == nullptr) write_error(path, "cannot add a stream");
  e.stream->time_base = e.enc->time_base;
  e.stream->avg_frame_rate = rate;
  // After opening, since the encoder fills in its setup data only then.
  avcodec_parameters_from_context(e.stream->codecpar, e.enc.get());
  return e;
}

Encoded open_sound(AVFormatContext* out, const RecordingDesc& desc, bool flac,
                   const std::string& path) {
  const AVCodec* codec = avcodec_find_encoder(flac ? AV_CODEC_ID_FLAC : AV_CODEC_ID_AAC);
  if (codec == nullptr) write_error(path, flac ? "no FLAC encoder" : "no AAC encoder");
  Encoded e;
  e.enc.reset(avcodec_alloc_context3(codec));
  if (e.enc == nullptr) write_error(path, "out of memory");
  e.enc->sample_rate = desc.sample_rate;
  // write_recording fills its blocks in just these two formats; another one here needs a branch
  // there.
  e.enc->sample_fmt = flac ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
  e.enc->ch_layout = AV_CHANNEL_LAYOUT_MONO;
  // One tick is one sample, so pts counts samples.
  e.enc->time_base = {1, desc.sample_rate};
  if (!flac) e.enc->bit_rate = 96000;
  if (out->oformat->flags & AVFMT_GLOBALHEADER) e.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int r = avcodec_open2(e.enc.get(), codec, nullptr);
  if (r < 0) write_error(path, "cannot open the sound encoder", r);
  e.stream = avformat_new_stream(out, nullptr);
  if (e.stream == nullptr) write_error(path, "cannot add a stream");
  e.stream->time_base = e.enc->time_base;
  avcodec_parameters_from_context(e.stream->codecpar, e.enc.get());
  return e;
}

// Case matters: ".MP4" does not match ".mp4". The size check keeps the subtraction from wrapping.
bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// out[n] is the sound at start + n / rate. Blocks rendered one after another join without a seam,
// even in the middle of a click. A rate of 0 or less gives silence.
void render_clicks(std::uint32_t seed, double start, int rate, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  if (rate <= 0 || out.empty()) return;
  // A click rings for less than its slot has left, so a sample hears only its own slot's click.
  std::int64_t slot = std::numeric_limits<std::int64_t>::min();
  Click click;
  for (size_t n = 0; n < out.size(); ++n) {
    const double t = start + static_cast<double>(n) / rate;
    // floor, not a plain cast, so that times before 0 get slots of their own: -0.2 s is in slot
    // -1, not 0.
    const auto s = static_cast<std::int64_t>(std::floor(t / kSlot));
    // Draws the click only when the slot changes. The starting value is one that no real time
    // reaches, so the first sample draws one too.
    if (s != slot) {
      slot = s;
      click = click_in_slot(seed, s);
    }
    const double since = t - click.at;
    if (!click.present || since < 0 || since >= kClickLength) continue;
    out[n] = static_cast<float>(click_sound(click, since));
  }
}

// Rounded to the nearest frame and at least one: 10 s at 29.97 gives 300.
std::int64_t recording_frame_count(const RecordingDesc& desc) {
  return std::max<std::int64_t>(1, std::llround(desc.duration * desc.fps));
}

void write_recording(const std::string& path, const RecordingDesc& desc) {
  // Even sides, because the 4:2:0 colour planes have half the width and height.
  if (desc.width < 16 || desc.height < 16 || desc.width % 2 || desc.height % 2) {
    write_error(path, "the picture must be at least 16 x 16 with even sides");
  }
  // Written as negations so that NaN fails too.
  if (!(desc.fps > 0) || !(desc.duration > 0))
    write_error(path, "duration and fps must be positive");
  if (desc.sound && (desc.sample_rate < 8000 || desc.sample_rate > 192000)) {
    write_error(path, "the sample rate must be from 8000 to 192000");
  }
  if (!(desc.sound_start >= 0) || desc.sound_start >= desc.duration) {
    write_error(path, "the sound must start within the recording");
  }
  const bool mkv = ends_with(path, ".mkv");
  if (!mkv && !ends_with(path, ".mp4") && !ends_with(path, ".mov")) {
    write_error(path, "the file name must end in .mp4, .mov or .mkv");
  }
  AVFormatContext* raw = nullptr;
  int r = avformat_alloc_output_context2(&raw, nullptr, nullptr, path.c_str());
  if (r < 0 || raw == nullptr) write_error(path, "cannot make a writer", r);
  // Owned from here on, so each later throw closes and frees it.
  OutputPtr out(raw);

  std::vector<Encoded> video;
  // All streams must exist before the header is written. The videos come first and the sound last.
  video.push_back(open_video(out.get(), desc, path));
  if (desc.second_video) video.push_back(open_video(out.get(), desc, path));
  Encoded sound;
  if (desc.sound) sound = open_sound(out.get(), desc, mkv, path);

  r = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (r < 0) write_error(path, "cannot create the file", r);
  AVDictionary* mux = nullptr;
  if (!mkv) av_dict_set(&mux, "movflags", "+faststart", 0);
  r = avformat_write_header(out.get(), &mux);
  av_dict_free(&mux);
  if (r < 0) write_error(path, "cannot write the header", r);

  desktop::PacketPtr pkt = desktop::make_packet();
  desktop::FramePtr picture = desktop::make_frame();
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = desc.width;
  picture->height = desc.height;
  // One buffer for all frames of all video streams.
  if (av_frame_get_buffer(picture.get(), 0) < 0) write_error(path, "out of memory");

  const std::int64_t frames = recording_frame_count(desc);
  // The sound runs from sound_start to the end, its samples counted from the file's start.
  const std::int64_t first_sample = std::llround(desc.sound_start * desc.sample_rate);
  // An end position, not a count: sound from 0.5 s in a 2 s file at 48000 runs from sample 24000
  // up to 96000. At least one sample is kept.
  const std::int64_t samples =
      desc.sound
          ? std::max<std::int64_t>(first_sample + 1, std::llround(desc.duration * desc.sample_rate))
          : 0;
  // An encoder with a fixed block size must get just that many samples each time; 0 means that any
  // size will do.
  const int chunk = desc.sound && sound.enc->frame_size > 0 ? sound.enc->frame_size : 1024;
  desktop::FramePtr block = desktop::make_frame();
  std::vector<float> clicks(static_cast<size_t>(chunk));

  // The test below compares frame / fps with sample / sample_rate, multiplied out. On a tie the
  // sound goes first.
  std::int64_t frame = 0, sample = first_sample;
  while (frame < frames || sample < samples) {
    // Whichever stream is behind goes next, so that the file comes out interleaved.
    const bool picture_next =
        frame < frames &&
        (sample >= samples || frame * desc.sample_rate < std::llround(sample * desc.fps));
    if (picture_next) {
      for (size_t k = 0; k < video.size(); ++k) {
        // The encoder may still hold the last frame sent. This then gives the picture a buffer of
        // its own, so drawing can't alter a queued frame.
        if (av_frame_make_writable(picture.get()) < 0) write_error(path, "out of memory");
        const std::string label = k == 0 ? desc.label : desc.label + " 2";
        // The second stream gets its own label, the colour of that label and the next tag, so its
        // pixels tell it apart.
        draw(picture.get(), label, colour_for(label), desc.tag + static_cast<int>(k), frame,
             desc.fps);
        picture->pts = frame;
        r = avcodec_send_frame(video[k].enc.get(), picture.get());
        if (r < 0) write_error(path, "encoding failed", r);
        drain(video[k], out.get(), pkt.get(), path);
      }
      ++frame;
      continue;
    }
    // Only the last block may be shorter, which encoders with a fixed block size accept at the
    // end.
    const int n = static_cast<int>(std::min<std::int64_t>(chunk, samples - sample));
    // Drops the last block's buffer, which the encoder may still hold, and clears all fields;
    // hence they are set anew each time.
    av_frame_unref(block.get());
    block->format = sound.enc->sample_fmt;
    block->sample_rate = desc.sample_rate;
    block->nb_samples = n;
    if (av_channel_layout_copy(&block->ch_layout, &sound.enc->ch_layout) < 0 ||
        av_frame_get_buffer(block.get(), 0) < 0) {
      write_error(path, "out of memory");
    }
    // desc.start places the file on the clicks' time line: sample 0 of the file sounds as the
    // clicks do at desc.start.
    render_clicks(desc.seed, desc.start + static_cast<double>(sample) / desc.sample_rate,
                  desc.sample_rate, std::span<float>(clicks.data(), static_cast<size_t>(n)));
    if (block->format == AV_SAMPLE_FMT_FLTP) {
      std::copy_n(clicks.data(), n, reinterpret_cast<float*>(block->data[0]));
    } else {
      auto* s16 = reinterpret_cast<std::int16_t*>(block->data[0]);
      for (int k = 0; k < n; ++k) {
        // The partials can add up to more than 1, which would overflow 16 bits without the clamp.
        s16[k] = static_cast<std::int16_t>(std::lround(std::clamp(clicks[k], -1.0f, 1.0f) * 32767));
      }
    }
    // Begins at first_sample, so a late start of the sound is kept in its timestamps.
    block->pts = sample;
    r = avcodec_send_frame(sound.enc.get(), block.get());
    if (r < 0) write_error(path, "encoding failed", r);
    drain(sound, out.get(), pkt.get(), path);
    sample += n;
  }
  // A null frame tells the encoder that no more will come; drain then collects what it held back,
  // until EOF.
  for (Encoded& e : video) {
    avcodec_send_frame(e.enc.get(), nullptr);
    drain(e, out.get(), pkt.get(), path);
  }
  if (desc.sound) {
    avcodec_send_frame(sound.enc.get(), nullptr);
    drain(sound, out.get(), pkt.get(), path);
  }
  // Completes the file's index, and for MP4 and MOV moves it to the front, so all packets must be
  // written by now.
  r = av_write_trailer(out.get());
  if (r < 0) write_error(path, "cannot finish the file", r);
}

}  // namespace mav::demo
