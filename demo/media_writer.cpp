/*
 * Paints synthetic clips frame by frame and encodes them to MP4, and also writes mono sound as
 * FLAC or WAV and single pictures as PNG. For a movie, the encoder is opened first, then the file
 * and its header; after that one frame is repainted per index, sent to the encoder and drained at
 * once, and the flush and trailer come last. The FLAC path follows the same order and shares the
 * drain and finish helpers. Problems are reported by throwing from write_error, so the owning
 * handles release the FFmpeg objects on the way out.
 */
#include "demo/media_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "backends/desktop/ffmpeg_handles.h"
#include "demo/bitmap_font.h"
#include "demo/frame_code.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace mav::demo {

// Never returns: callers go on to use pointers and results straight after their check without a
// return of their own. An err of 0 means there is no FFmpeg code to explain, so the bracketed text
// is left out.
void write_error(const std::string& path, const std::string& what, int err) {
  std::string message = path + ": " + what;
  if (err != 0) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    message += " (" + std::string(buf) + ")";
  }
  throw std::runtime_error(message);
}

// Takes channels from 0 to 1 and gives BT.601 limited-range values. White (1, 1, 1) gives 16 +
// 65.481 + 128.553 + 24.966 = 235 with both chroma values at 128; black gives 16, 128, 128.
Yuv to_yuv(Rgb c) {
  // Input outside 0 to 1 saturates here; a bare cast to eight bits would wrap round.
  auto clamp8 = [](double v) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
  };
  const double r = c.r, g = c.g, b = c.b;
  return {clamp8(16 + 65.481 * r + 128.553 * g + 24.966 * b),
          clamp8(128 - 37.797 * r - 74.203 * g + 112.0 * b),
          clamp8(128 + 112.0 * r - 93.786 * g - 18.214 * b)};
}

// The file has to be closed before the context is freed, because pb is reached through the
// context. pb is still null when an error strikes before avio_open, and formats flagged
// AVFMT_NOFILE have no file of ours to close.
void OutputCloser::operator()(AVFormatContext* f) const {
  if (f->pb != nullptr && !(f->oformat->flags & AVFMT_NOFILE)) avio_closep(&f->pb);
  avformat_free_context(f);
}

namespace {

// Drawing on a 4:2:0 picture; rectangles are clipped to it.
class Canvas {
 public:
  explicit Canvas(AVFrame* f) : f_(f) {}

  void fill(int x, int y, int w, int h, Yuv c) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(f_->width, x + w), y1 = std::min(f_->height, y + h);
    // An empty rectangle must stop here, since the chroma rounding below would still colour
    // something: with x0 = x1 = 3 it would cover chroma column 1.
    if (x0 >= x1 || y0 >= y1) return;
    for (int r = y0; r < y1; ++r) {
      std::fill_n(f_->data[0] + r * f_->linesize[0] + x0, x1 - x0, c.y);
    }
    // Each chroma sample serves 2 x 2 luma pixels, so the edges round outwards. Luma columns 3 and
    // 4 touch chroma columns 1 and 2, which also tints luma columns 2 and 5.
    for (int r = y0 / 2; r < (y1 + 1) / 2; ++r) {
      std::fill_n(f_->data[1] + r * f_->linesize[1] + x0 / 2, (x1 + 1) / 2 - x0 / 2, c.u);
      std::fill_n(f_->data[2] + r * f_->linesize[2] + x0 / 2, (x1 + 1) / 2 - x0 / 2, c.v);
    }
  }

  // Text centred on cx, top at y, as large as fits max_width up to max_scale.
  void text(const std::string& s, int cx, int y, int max_width, int max_scale, Yuv c) {
    const int cells = text_cells_wide(s);
    if (cells == 0) return;
    // Whole-number scales keep the glyph cells square and equal in size. With 40 cells in 288
    // pixels the scale is 7, unless max_scale is lower. Text too long even at scale 1 runs past
    // max_width and is clipped by fill at the picture's edge.
    const int scale = std::max(1, std::min(max_scale, max_width / cells));
    const int x0 = cx - cells * scale / 2;
    // A dark shadow keeps the text readable on any background.
    for_each_text_cell(s, [&](int x, int yy) {
      fill(x0 + x * scale + scale / 3 + 1, y + yy * scale + scale / 3 + 1, scale, scale,
           {16, 128, 128});
    });
    // The letters need a second pass: drawn together with the shadow, one cell's shadow would
    // cover parts of cells already painted.
    for_each_text_cell(
        s, [&](int x, int yy) { fill(x0 + x * scale, y + yy * scale, scale, scale, c); });
  }

  void disc(int cx, int cy, int r, Yuv c) {
    for (int dy = -r; dy <= r; ++dy) {
      // Half the chord of the circle at this row: with r = 5 and dy = 3 it is sqrt(25 - 9) = 4, so
      // the row is 9 pixels wide.
      const int half = static_cast<int>(std::sqrt(static_cast<double>(r * r - dy * dy)));
      fill(cx - half, cy + dy, 2 * half + 1, 1, c);
    }
  }

  // Repeats the scale choice of text(), so the two must change together or lines placed by this
  // height will overlap or drift apart. Text without cells counts as max_scale, which also avoids
  // dividing by zero.
  int line_height(const std::string& s, int max_width, int max_scale) const {
    const int cells = text_cells_wide(s);
    const int scale = std::max(1, std::min(max_scale, cells ? max_width / cells : max_scale));
    return scale * kGlyphHeight;
  }

 private:
  AVFrame* f_;
};

// Grain that pans two pixels a frame, plus noise of the frame's own, on the luma plane.
void add_texture(AVFrame* f, int amplitude, std::int64_t index) {
  // Seeding from the frame index makes the noise depend on that index alone, so a frame looks the
  // same whenever it is drawn. The unsigned arithmetic wraps on purpose here and in the hash
  // below.
  std::uint32_t seed = static_cast<std::uint32_t>(index) * 2654435761u + 1;
  for (int y = 0; y < f->height; ++y) {
    std::uint8_t* row = f->data[0] + y * f->linesize[0];
    for (int x = 0; x < f->width; ++x) {
      // Hashes the position x + 2 * index, so what is at x = 10 in one frame is at x = 8 in the
      // next: the grain slides left and gives the encoder real motion.
      std::uint32_t g = static_cast<std::uint32_t>(x + 2 * index) * 73856093u ^
                        static_cast<std::uint32_t>(y) * 19349663u;
      g = (g ^ (g >> 13)) * 1274126177u;
      seed = seed * 1664525u + 1013904223u;
      // An amplitude of 3 gives a remainder from 0 to 6, hence grain from -3 to 3. The top bits
      // are used because they are the better mixed ones.
      const int grain = static_cast<int>((g >> 24) % (2 * amplitude + 1)) - amplitude;
      const int noise = static_cast<int>((seed >> 28) % 5) - 2;
      // Stays within the limited luma range, 16 to 235, that to_yuv and the fixed colours use.
      row[x] = static_cast<std::uint8_t>(std::clamp(row[x] + grain + noise, 16, 235));
    }
  }
}

// A frame as a viewer sees it: the scene's title at the top, the camera large in the middle, a
// disc that circles the picture (a frozen picture is then obvious at once), the clip's progress
// along the bottom edge and, in the top-left corner, the time code with the frame code beneath it.
void draw_frame(AVFrame* f, const MovieDesc& desc, std::int64_t index, std::int64_t count) {
  Canvas canvas(f);
  const int w = f->width, h = f->height;
  canvas.fill(0, 0, w, h, to_yuv(desc.background));
  // Texture goes on before anything else is drawn, so the text and the frame code cells stay flat.
  if (desc.texture > 0) add_texture(f, desc.texture, index);

  const Yuv white{235, 128, 128}, black{16, 128, 128};
  const double t = static_cast<double>(index) / desc.frame_rate;
  const int side = std::min(w, h);

  // The moving disc: once round the picture's centre every four seconds.
  const double turn = 2 * M_PI * t / 4;
  const int orbit = side * 3 / 10, r = std::max(2, side / 22);
  // Sine for x and minus cosine for y start the disc at the top and move it clockwise. At 320x180
  // the orbit is 54 pixels round (160, 99), so after one second the disc is at (214, 99).
  canvas.disc(w / 2 + static_cast<int>(std::lround(orbit * std::sin(turn))),
              h * 11 / 20 - static_cast<int>(std::lround(orbit * std::cos(turn))), r,
              {200, 100, 160});

  const int margin = w / 20;
  const int max_w = w - 2 * margin;
  int y = static_cast<int>(h * 0.24);
  if (desc.logo) {
    // The logo: the name large, a line under it.
    const int big = std::max(1, side / 14);
    canvas.text(desc.title, w / 2, h * 2 / 5, max_w, big, white);
    // Uses the same width and scale limits as the title above, so a long title that had to shrink
    // pulls the subtitle up with it.
    canvas.text(desc.subtitle, w / 2,
                h * 2 / 5 + canvas.line_height(desc.title, max_w, big) + h / 20, max_w,
                std::max(1, side / 60), white);
  } else {
    // The title small and at a fixed place, the camera large at the middle.
    canvas.text(desc.title, w / 2, y, max_w, std::max(1, side / 90), white);
    canvas.text(desc.subtitle, w / 2, h * 2 / 5, max_w, std::max(1, side / 24), white);
  }

  // The time-code box: minutes, seconds and frames, the frame code under them.
  const int bx = static_cast<int>(FrameCode::kBoxLeft * w + 0.5);
  const int by = static_cast<int>(FrameCode::kBoxTop * h + 0.5);
  // The width is the difference of two rounded edges, so the right side lands on its own rounded
  // position instead of gathering two rounding errors.
  canvas.fill(bx, by, static_cast<int>(FrameCode::kBoxRight * w + 0.5) - bx,
              static_cast<int>(FrameCode::kBoxBottom * h + 0.5) - by, black);
  // The time code counts whole frames at the rounded rate: at 30, frame 95 shows 00:03:05. At
  // 29.97 it also counts 30 to the second, so it slowly falls behind real time. The floor of 1
  // prevents a division by zero for rates below 0.5.
  const int fps = std::max(1, static_cast<int>(std::lround(desc.frame_rate)));
  const long long secs = index / fps;
  char time_code[80];
  std::snprintf(time_code, sizeof time_code, "%02lld:%02lld:%02lld", secs / 60, secs % 60,
                static_cast<long long>(index % fps));
  const int code_w = FrameCode::cell_left(FrameCode::kCells, w) - FrameCode::cell_left(0, w);
  canvas.text(time_code, FrameCode::cell_left(0, w) + code_w / 2, by + h / 120, code_w,
              std::max(1, side / 180), white);
  const int st = FrameCode::strip_top(h), sb = FrameCode::strip_bottom(h);
  const std::uint32_t code =
      FrameCode::value(static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(desc.tag));
  for (int k = 0; k < FrameCode::kCells; ++k) {
    const int x0 = FrameCode::cell_left(k, w), x1 = FrameCode::cell_left(k + 1, w);
    // Cell k shows bit k, lowest bit first. A zero is dark grey, not black, so it still stands out
    // from the box behind it.
    canvas.fill(x0, st, x1 - x0, sb - st, (code & (1u << k)) ? white : Yuv{60, 128, 128});
  }

  // Progress along the bottom edge.
  const int bar_h = std::max(4, h / 60);
  canvas.fill(0, h - bar_h, w, bar_h, black);
  // Counting from index + 1 makes the last frame fill the whole width; frame 89 of 180 fills 160
  // of 320 pixels. The product is 64-bit because index is.
  canvas.fill(0, h - bar_h, static_cast<int>(w * (index + 1) / std::max<std::int64_t>(count, 1)),
              bar_h, white);
}

// Writes out whatever packets are ready. EAGAIN means the encoder wants more input and EOF that a
// flush is complete, so both are normal ends. Draining after each sent frame leaves the encoder
// free to accept the next one.
void drain(AVCodecContext* enc, AVFormatContext* out, AVStream* st, AVPacket* pkt,
           const std::string& path) {
  for (;;) {
    int r = avcodec_receive_packet(enc, pkt);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    if (r < 0) write_error(path, "encoding failed", r);
    // Encoder and stream may count in different units, because writing the header lets the muxer
    // change the stream's time base. If it picks 1/15360 for a 30 fps clip, frame 1 becomes 512.
    av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
    pkt->stream_index = st->index;
    // This call takes over the packet's data and leaves pkt blank, so it can be reused without an
    // unref.
    r = av_interleaved_write_frame(out, pkt);
    if (r < 0) write_error(path, "cannot write", r);
  }
}

// Flushes the encoder's last packets into the file and closes its index.
void finish(AVCodecContext* enc, AVFormatContext* out, AVStream* st, AVPacket* pkt,
            const std::string& path) {
  // A null frame starts the flush, which releases pictures held back for B-frames or lookahead.
  // The encoder takes no more frames afterwards, and the trailer must wait until these packets are
  // written.
  avcodec_send_frame(enc, nullptr);
  drain(enc, out, st, pkt, path);
  const int r = av_write_trailer(out);
  if (r < 0) write_error(path, "cannot finish the file", r);
}

}  // namespace

// Rounds to the nearest frame but gives at least one: 2.5 s at 29.97 is 74.925, so 75 frames,
// while 0.01 s at 30 still gives 1.
std::int64_t movie_frame_count(double length, double frame_rate) {
  return std::max<std::int64_t>(1, std::llround(length * frame_rate));
}

Rgb colour_for(const std::string& name) {
  // FNV-1a picks a hue; saturation and value stay moderate so that white text reads well.
  std::uint32_t hsh = 2166136261u;
  // Reading bytes as unsigned keeps non-ASCII names from sign-extending and giving another hue
  // where char is signed.
  for (unsigned char c : name) hsh = (hsh ^ c) * 16777619u;
  const float hue = static_cast<float>(hsh % 360) / 60.0f;
  const float s = 0.55f, v = 0.55f;
  // HSV to RGB, with hue counted in sixths of the circle. Here c is 0.3025 and m is 0.2475, so
  // channels lie between 0.2475 and 0.55. A remainder of 210 gives hue 3.5 and x = 0.15125, hence
  // (0.2475, 0.39875, 0.55).
  const float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
  Rgb rgb;
  switch (static_cast<int>(hue)) {
    case 0:
      rgb = {c, x, 0};
      break;
    case 1:
      rgb = {x, c, 0};
      break;
    case 2:
      rgb = {0, c, x};
      break;
    case 3:
      rgb = {0, x, c};
      break;
    case 4:
      rgb = {x, 0, c};
      break;
    default:
      rgb = {c, 0, x};
      break;
  }
  return {rgb.r + m, rgb.g + m, rgb.b + m};
}

void write_movie(const std::string& path, const MovieDesc& desc) {
  // Even sides are needed because 4:2:0 stores one chroma sample for each 2 x 2 block.
  if (desc.width < 16 || desc.height < 16 || desc.width % 2 || desc.height % 2) {
    write_error(path, "the picture must be at least 16 x 16 with even sides");
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(desc.frame_rate > 0) || !(desc.length > 0))
    write_error(path, "length and frame rate must be positive");
  const std::int64_t count = movie_frame_count(desc.length, desc.frame_rate);
  // Finds a fraction with terms up to 100000, so 29.97 becomes 2997/100.
  const AVRational rate = av_d2q(desc.frame_rate, 100000);

  AVFormatContext* raw = nullptr;
  int r = avformat_alloc_output_context2(&raw, nullptr, "mp4", path.c_str());
  if (r < 0 || raw == nullptr) write_error(path, "cannot make an MP4 writer", r);
  OutputPtr out(raw);

  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  const bool x264 = codec != nullptr;
  if (!x264) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (codec == nullptr) write_error(path, "no video encoder available");
  desktop::CodecContextPtr enc(avcodec_alloc_context3(codec));
  enc->width = desc.width;
  enc->height = desc.height;
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick lasts one frame, which is why the loop below can use the frame number as pts.
  enc->time_base = av_inv_q(rate);
  enc->framerate = rate;
  enc->gop_size = desc.keyframe_interval > 0
                      ? desc.keyframe_interval
                      : std::max(1, static_cast<int>(std::lround(desc.frame_rate)));
  enc->max_b_frames = desc.b_frames;
  enc->thread_count = 1;
  // MP4 keeps the codec's parameter sets in its own header instead of in the stream. The flag has
  // to be set before the encoder is opened to have an effect.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* opts = nullptr;
  if (x264) {
    av_dict_set(&opts, "preset", desc.preset.c_str(), 0);
    av_dict_set(&opts, "crf", std::to_string(desc.crf).c_str(), 0);
    // Keyframes exactly every gop_size frames keep seeking cheap and predictable.
    const std::string params = "scenecut=0:bframes=" + std::to_string(desc.b_frames);
    av_dict_set(&opts, "x264-params", params.c_str(), 0);
  } else {
    // The fallback encoder gets a bit rate in place of crf: 320x180 gives 230400 bits per second,
    // whatever the frame rate. The cast comes first so that large sizes do not overflow int.
    enc->bit_rate = static_cast<int64_t>(desc.width) * desc.height * 4;
  }
  r = avcodec_open2(enc.get(), codec, &opts);
  // Opening leaves unrecognised options in the dictionary, so it is freed before the error check
  // to cover success and failure alike.
  av_dict_free(&opts);
  if (r < 0) write_error(path, "cannot open the encoder", r);

  AVStream* st = avformat_new_stream(out.get(), nullptr);
  if (st == nullptr) write_error(path, "cannot add a stream");
  st->time_base = enc->time_base;
  st->avg_frame_rate = rate;
  // Must follow avcodec_open2, which fills in the extradata the muxer needs for its header.
  avcodec_parameters_from_context(st->codecpar, enc.get());

  r = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (r < 0) write_error(path, "cannot create the file", r);
  AVDictionary* mux = nullptr;
  // Moves the index ahead of the media data when the trailer is written, so a player can start
  // without reading to the end of the file.
  av_dict_set(&mux, "movflags", "+faststart", 0);
  r = avformat_write_header(out.get(), &mux);
  av_dict_free(&mux);
  if (r < 0) write_error(path, "cannot write the header", r);

  desktop::FramePtr frame = desktop::make_frame();
  frame->format = enc->pix_fmt;
  frame->width = desc.width;
  frame->height = desc.height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) write_error(path, "out of memory");
  desktop::PacketPtr pkt = desktop::make_packet();
  for (std::int64_t k = 0; k < count; ++k) {
    // The encoder may still hold a reference to the last picture's buffer. This gives the frame a
    // buffer of its own in that case, so drawing does not alter a picture waiting to be encoded.
    if (av_frame_make_writable(frame.get()) < 0) write_error(path, "out of memory");
    draw_frame(frame.get(), desc, k, count);
    frame->pts = k;
    r = avcodec_send_frame(enc.get(), frame.get());
    if (r < 0) write_error(path, "encoding failed", r);
    drain(enc.get(), out.get(), st, pkt.get(), path);
  }
  finish(enc.get(), out.get(), st, pkt.get(), path);
}

namespace {

// Sound as FLAC through libavcodec: losslessly a fraction of the WAV's size.
void write_flac(const std::string& path, const std::vector<std::int16_t>& samples,
                int sample_rate) {
  AVFormatContext* raw = nullptr;
  int r = avformat_alloc_output_context2(&raw, nullptr, "flac", path.c_str());
  if (r < 0 || raw == nullptr) write_error(path, "cannot make a FLAC writer", r);
  OutputPtr out(raw);
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLAC);
  if (codec == nullptr) write_error(path, "no FLAC encoder available");
  desktop::CodecContextPtr enc(avcodec_alloc_context3(codec));
  enc->sample_fmt = AV_SAMPLE_FMT_S16;
  enc->sample_rate = sample_rate;
  av_channel_layout_default(&enc->ch_layout, 1);
  // One tick per sample, so pts below is simply the position of the chunk's first sample.
  enc->time_base = {1, sample_rate};
  r = avcodec_open2(enc.get(), codec, nullptr);
  if (r < 0) write_error(path, "cannot open the FLAC encoder", r);
  AVStream* st = avformat_new_stream(out.get(), nullptr);
  if (st == nullptr) write_error(path, "cannot add a stream");
  st->time_base = enc->time_base;
  avcodec_parameters_from_context(st->codecpar, enc.get());
  r = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (r < 0) write_error(path, "cannot create the file", r);
  r = avformat_write_header(out.get(), nullptr);
  if (r < 0) write_error(path, "cannot write the header", r);

  // A frame_size of 0 means the encoder sets no fixed size, so a chunk length is chosen here. Just
  // the last chunk may be shorter: 10000 samples split into 4608, 4608 and 784.
  const int chunk = enc->frame_size > 0 ? enc->frame_size : 4608;
  desktop::FramePtr frame = desktop::make_frame();
  desktop::PacketPtr pkt = desktop::make_packet();
  for (size_t at = 0; at < samples.size(); at += static_cast<size_t>(chunk)) {
    const int n = static_cast<int>(std::min<size_t>(chunk, samples.size() - at));
    // A fresh buffer for each chunk leaves any the encoder still holds untouched. The unref also
    // resets the frame's fields, so format, rate and layout are set again each time.
    av_frame_unref(frame.get());
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = sample_rate;
    frame->nb_samples = n;
    av_channel_layout_default(&frame->ch_layout, 1);
    if (av_frame_get_buffer(frame.get(), 0) < 0) write_error(path, "out of memory");
    std::copy_n(samples.data() + at, n, reinterpret_cast<std::int16_t*>(frame->data[0]));
    frame->pts = static_cast<std::int64_t>(at);
    r = avcodec_send_frame(enc.get(), frame.get());
    if (r < 0) write_error(path, "encoding failed", r);
    drain(enc.get(), out.get(), st, pkt.get(), path);
  }
  finish(enc.get(), out.get(), st, pkt.get(), path);
}

}  // namespace

void write_tone(const std::string& path, double length, double hz, int sample_rate) {
  const auto n = static_cast<std::uint32_t>(std::max(1.0, std::round(length * sample_rate)));
  std::vector<std::int16_t> samples(n);
  // Ramps at both ends avoid clicks. They last 20 ms, 960 samples at 48000 Hz, but at most a
  // quarter of the tone each, so they cannot meet in short tones.
  const double fade = std::min(0.02 * sample_rate, n / 4.0);
  for (std::uint32_t k = 0; k < n; ++k) {
    double env = 1;
    if (k < fade) env = k / fade;
    // k stays below n, so the unsigned subtraction cannot wrap. The first and the last sample both
    // come out as zero.
    if (n - 1 - k < fade) env = (n - 1 - k) / fade;
    const double v = 0.25 * env * std::sin(2 * M_PI * hz * k / sample_rate);
    samples[k] = static_cast<std::int16_t>(std::lround(v * 32767));
  }
  write_sound(path, samples, sample_rate);
}

void write_sound(const std::string& path, const std::vector<std::int16_t>& samples,
                 int sample_rate) {
  const auto n = static_cast<std::uint32_t>(samples.size());
  const std::string flac = ".flac";
  // The size test comes first because the subtraction below would wrap for a path shorter than the
  // ending. The match is case-sensitive, and other endings get a WAV file.
  if (path.size() >= flac.size() &&
      path.compare(path.size() - flac.size(), flac.size(), flac) == 0) {
    write_flac(path, samples, sample_rate);
    return;
  }
  std::ofstream f(path, std::ios::binary);
  // Shifting out the bytes gives the little-endian order WAV requires, whatever the machine's own
  // byte order.
  auto u32 = [&](std::uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    f.write(b, 4);
  };
  auto u16 = [&](std::uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    f.write(b, 2);
  };
  const std::uint32_t bytes = n * 2;
  f.write("RIFF", 4);
  // Counts what follows this field: 36 more header bytes and the samples. For 1000 samples that is
  // 2036, in a file of 2044 bytes.
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(sample_rate));
  // Bytes per second: the rate times 2 bytes for one 16-bit channel. The two fields after it hold
  // the bytes per sample frame and the bits per sample.
  u32(static_cast<std::uint32_t>(sample_rate) * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  // Stream errors stick, so this one test also catches a file that could not be opened.
  if (!f) write_error(path, "cannot write the file");
}

void write_png(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& rgba) {
  // The row copies below rely on this exact size. The cast makes the product size_t, so it does
  // not overflow int for big pictures.
  if (rgba.size() != static_cast<size_t>(width) * height * 4)
    write_error(path, "wrong pixel count");
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
  if (codec == nullptr) write_error(path, "no PNG encoder");
  desktop::CodecContextPtr enc(avcodec_alloc_context3(codec));
  enc->width = width;
  enc->height = height;
  enc->pix_fmt = AV_PIX_FMT_RGBA;
  enc->time_base = {1, 1};
  int r = avcodec_open2(enc.get(), codec, nullptr);
  if (r < 0) write_error(path, "cannot open the PNG encoder", r);
  desktop::FramePtr frame = desktop::make_frame();
  frame->format = AV_PIX_FMT_RGBA;
  frame->width = width;
  frame->height = height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) write_error(path, "out of memory");
  for (int y = 0; y < height; ++y) {
    // Copied row by row because linesize may include padding after the pixels, while the input
    // rows are packed.
    std::copy_n(rgba.data() + static_cast<size_t>(y) * width * 4, width * 4,
                frame->data[0] + y * frame->linesize[0]);
  }
  frame->pts = 0;
  desktop::PacketPtr pkt = desktop::make_packet();
  r = avcodec_send_frame(enc.get(), frame.get());
  // The null frame tells the encoder that no other picture follows, so it hands over what it
  // holds.
  if (r >= 0) r = avcodec_send_frame(enc.get(), nullptr);
  if (r < 0) write_error(path, "PNG encoding failed", r);
  // Opened only once the encoder has accepted the picture, so an earlier error leaves an existing
  // file at this path as it was.
  std::ofstream f(path, std::ios::binary);
  while (avcodec_receive_packet(enc.get(), pkt.get()) >= 0) {
    f.write(reinterpret_cast<const char*>(pkt->data), pkt->size);
    av_packet_unref(pkt.get());
  }
  if (!f) write_error(path, "cannot write the file");
}

}  // namespace mav::demo
