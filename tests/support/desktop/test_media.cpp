/*
 * Makes video clips whose frames carry their own number in the picture, and reads that number back
 * from decoded frames. test_clip goes through the demo's movie writer and keeps its files for the
 * whole run; encode_clip drives FFmpeg directly, so that a test can choose the encoder, the
 * container and the size the file claims. Both draw on demo::FrameCode, which frame_number_of and
 * clip_tag_of use for reading.
 */
#include "support/desktop/test_media.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "backends/desktop/ffmpeg_handles.h"

#include "demo/frame_code.h"
#include "demo/media_writer.h"

extern "C" {
#include <libavutil/log.h>
}

namespace mav::test {

namespace {
// The faults the tests provoke on purpose would fill the output with FFmpeg's own complaints.
const bool quiet = [] {
  av_log_set_level(AV_LOG_FATAL);
  return true;
}();
}  // namespace

TempDir::TempDir() {
  // mkdtemp replaces the six X in place, so after the call pattern holds the real folder name.
  std::string pattern = std::filesystem::temp_directory_path().string() + "/mav-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temp folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code does not throw on a failed removal, which a destructor must
  // not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Clips are cached by name alone, so each set of options needs a name of its own: a second call
// with a known name returns the first file. The lock is held while writing, so threads asking for
// the same clip do not both make it. The folder is static and goes when the program exits.
std::string test_clip(const std::string& name, const ClipOptions& o) {
  static std::mutex lock;
  static TempDir dir;
  static std::map<std::string, std::string> made;
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = made.find(name); it != made.end()) return it->second;
  demo::MovieDesc desc;
  desc.title = name;
  desc.subtitle = "TEST";
  desc.length = o.length;
  desc.frame_rate = o.frame_rate;
  desc.width = o.width;
  desc.height = o.height;
  desc.tag = o.tag;
  desc.keyframe_interval = o.keyframe_interval;
  desc.crf = 18;
  const std::string path = dir.file(name + ".mp4");
  demo::write_movie(path, desc);
  // Recorded only once the file is written, so after a throw the next call tries again.
  made[name] = path;
  return path;
}

int frame_number_of(const AVFrame* f) {
  // Without a frame the answer is -1; otherwise the code is read from plane 0, the brightness.
  if (f == nullptr) return -1;
  return demo::FrameCode::read(f->data[0], f->linesize[0], f->width, f->height).frame;
}

int clip_tag_of(const AVFrame* f) {
  if (f == nullptr) return -1;
  return demo::FrameCode::read(f->data[0], f->linesize[0], f->width, f->height).tag;
}

}  // namespace mav::test

namespace mav::test {

namespace {

// The file must be closed before the context that holds it is freed; pb is still null if setup
// failed before avio_open.
struct OutputFree {
  void operator()(AVFormatContext* f) const {
    if (f->pb != nullptr) avio_closep(&f->pb);
    avformat_free_context(f);
  }
};

// Throws, so callers need no return after it. An err of 0 means there is no FFmpeg error to add to
// the message.
[[noreturn]] void fail(const std::string& path, const std::string& what, int err = 0) {
  throw std::runtime_error(path + ": " + what +
                           (err ? " (" + desktop::av_error_text(err) + ")" : ""));
}

// Mid grey with the frame code strip where the demo's clips carry it.
void draw_code(AVFrame* f, std::int64_t index) {
  const int h = f->height, w = f->width;
  for (int y = 0; y < h; ++y) std::memset(f->data[0] + y * f->linesize[0], 96, w);
  // The two colour planes have half the size in both directions, and 128 is their neutral value.
  for (int p = 1; p <= 2; ++p) {
    for (int y = 0; y < h / 2; ++y) std::memset(f->data[p] + y * f->linesize[p], 128, w / 2);
  }
  const std::uint32_t v = demo::FrameCode::value(static_cast<std::uint32_t>(index), 1);
  // Cell k shows bit k, lowest first: a value of 5 lights cells 0 and 2. The levels 235 and 16 are
  // white and black in video range, and each cell ends where the next begins, so no gap is left.
  for (int k = 0; k < demo::FrameCode::kCells; ++k) {
    const std::uint8_t y = (v >> k) & 1 ? 235 : 16;
    const int x0 = demo::FrameCode::cell_left(k, w), x1 = demo::FrameCode::cell_left(k + 1, w);
    for (int row = demo::FrameCode::strip_top(h); row < demo::FrameCode::strip_bottom(h); ++row) {
      std::memset(f->data[0] + row * f->linesize[0] + x0, y, x1 - x0);
    }
  }
}

void drain(AVCodecContext* enc, AVFormatContext* out, AVStream* st, AVPacket* pkt,
           const std::string& path) {
  for (;;) {
    int r = avcodec_receive_packet(enc, pkt);
    // The encoder either wants another frame first or, after the flush, has nothing left; both end
    // this round normally.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    if (r < 0) fail(path, "encoding failed", r);
    // The encoder counts in frames and the container in its own ticks: frame 30 at 30 per second
    // becomes 90000 in a stream that counts 1/90000 s.
    av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
    pkt->stream_index = st->index;
    // The writer takes over the packet's data and leaves pkt blank, ready for the next round.
    r = av_interleaved_write_frame(out, pkt);
    if (r < 0) fail(path, "cannot write", r);
  }
}

}  // namespace

// Returns false only when this FFmpeg lacks the encoder, so a test can tell that from a real
// failure, which throws.
bool encode_clip(const std::string& path, const EncodedClip& c) {
  const AVCodec* codec = avcodec_find_encoder_by_name(c.encoder.c_str());
  if (codec == nullptr) return false;
  AVFormatContext* raw = nullptr;
  int r = avformat_alloc_output_context2(&raw, nullptr, c.format.c_str(), path.c_str());
  if (r < 0 || raw == nullptr) fail(path, "no writer for " + c.format, r);
  // Owned from here on, so a throw from any later step still closes and frees the output.
  std::unique_ptr<AVFormatContext, OutputFree> out(raw);
  desktop::CodecContextPtr enc(avcodec_alloc_context3(codec));
  enc->width = c.width;
  enc->height = c.height;
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick per frame, which lets the frame index serve as the timestamp below.
  enc->time_base = {1, c.frame_rate};
  enc->framerate = {c.frame_rate, 1};
  enc->gop_size = c.keyframe_interval;
  enc->thread_count = 1;
  enc->bit_rate = 2000000;
  // B-frames where the codec has them, so that frames leave the decoder out of file order.
  if (c.encoder == "mpeg4" || c.encoder == "mpeg2video") enc->max_b_frames = 2;
  // Such containers keep the codec's setup data in the file header; the flag has to be set before
  // the encoder is opened.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* opts = nullptr;
  if (c.encoder == "libx264" || c.encoder == "libx265") {
    av_dict_set(&opts, "preset", "veryfast", 0);
    av_dict_set(&opts, "crf", "20", 0);
    if (c.encoder == "libx265") av_dict_set(&opts, "x265-params", "log-level=none", 0);
  } else if (c.encoder == "libaom-av1") {
    av_dict_set(&opts, "cpu-used", "8", 0);
    av_dict_set(&opts, "usage", "realtime", 0);
  } else if (c.encoder == "libsvtav1") {
    av_dict_set(&opts, "preset", "12", 0);
  } else if (c.encoder == "libvpx" || c.encoder == "libvpx-vp9") {
    av_dict_set(&opts, "deadline", "realtime", 0);
    av_dict_set(&opts, "cpu-used", "8", 0);
  }
  r = avcodec_open2(enc.get(), codec, &opts);
  // Freed before the result is checked, as fail does not return.
  av_dict_free(&opts);
  if (r < 0) fail(path, "cannot open the encoder " + c.encoder, r);
  AVStream* st = avformat_new_stream(out.get(), nullptr);
  if (st == nullptr) fail(path, "cannot add a stream");
  st->time_base = enc->time_base;
  st->avg_frame_rate = enc->framerate;
  // Copied after the encoder is opened, because the setup data exists only then.
  avcodec_parameters_from_context(st->codecpar, enc.get());
  // Changes only what the container states; the frames are still encoded at c.width by c.height.
  // Zero keeps the true size.
  if (c.claimed_width > 0) st->codecpar->width = c.claimed_width;
  if (c.claimed_height > 0) st->codecpar->height = c.claimed_height;
  r = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (r < 0) fail(path, "cannot create the file", r);
  // May replace the stream's time base, which is why drain reads it afresh for each packet.
  r = avformat_write_header(out.get(), nullptr);
  if (r < 0) fail(path, "cannot write the header", r);
  desktop::FramePtr frame = desktop::make_frame();
  frame->format = enc->pix_fmt;
  frame->width = c.width;
  frame->height = c.height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) fail(path, "out of memory");
  desktop::PacketPtr pkt = desktop::make_packet();
  // Rounded, so a product just below a whole number does not lose a frame; 2.5 s at 30 per second
  // gives 75.
  const auto count = static_cast<std::int64_t>(std::llround(c.length * c.frame_rate));
  for (std::int64_t k = 0; k < count; ++k) {
    // The encoder may still hold the previous picture; in that case this gives the frame a new
    // buffer, and drawing does not alter the old one.
    if (av_frame_make_writable(frame.get()) < 0) fail(path, "out of memory");
    draw_code(frame.get(), k);
    frame->pts = k;
    r = avcodec_send_frame(enc.get(), frame.get());
    if (r < 0) fail(path, "encoding failed", r);
    drain(enc.get(), out.get(), st, pkt.get(), path);
  }
  // A null frame tells the encoder that the input is over, and the drain after it collects the
  // frames it held back.
  avcodec_send_frame(enc.get(), nullptr);
  drain(enc.get(), out.get(), st, pkt.get(), path);
  // Has to follow the last packet; the file itself is closed when out goes out of scope.
  r = av_write_trailer(out.get());
  if (r < 0) fail(path, "cannot finish the file", r);
  return true;
}

}  // namespace mav::test
