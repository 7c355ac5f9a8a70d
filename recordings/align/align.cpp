#include "recordings/align/align.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "backends/desktop/ffmpeg_handles.h"
#include "backends/desktop/media_input.h"
#include "engine/backend.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

namespace mav::recordings {

namespace {

using desktop::CodecContextPtr;
using desktop::FramePtr;
using desktop::PacketPtr;
using desktop::SwrPtr;

struct AvFree {
  void operator()(void* p) const { av_free(p); }
};
template <class T>
using AvArray = std::unique_ptr<T[], AvFree>;

template <class T>
AvArray<T> make_av_array(size_t n) {
  auto* p = static_cast<T*>(av_calloc(n, sizeof(T)));
  if (p == nullptr) throw std::bad_alloc();
  return AvArray<T>(p);
}

struct TxFree {
  void operator()(AVTXContext* c) const { av_tx_uninit(&c); }
};

// A complex float FFT of one power-of-two length and direction. libavutil's own transforms of
// that kind are fast up to 2^17 points (beyond, this version falls back to a plain DFT), so a
// longer one is put together from two passes of shorter ones: N = N1 x N2 points as N2
// transforms of N1 points, twiddled, then N1 transforms of N2 points.
class Fft {
 public:
  static constexpr int kLongestDirect = 1 << 17;

  Fft(int len, bool inverse) : len_(len), inverse_(inverse) {
    if (len <= kLongestDirect) {
      init(direct_, len);
      return;
    }
    int n1 = 1;
    while (static_cast<long long>(n1) * n1 < len) n1 *= 2;
    n1_ = n1;
    n2_ = len / n1;
    init(direct_, n1_);
    init(second_, n2_);
  }

  // Transforms `in` (left as it is) into `out`; both hold the length's points.
  void operator()(AVComplexFloat* out, AVComplexFloat* in) const {
    if (second_.ctx == nullptr) {
      direct_.fn(direct_.ctx.get(), out, in, sizeof(AVComplexFloat));
      return;
    }
    const size_t n1 = static_cast<size_t>(n1_), n2 = static_cast<size_t>(n2_);
    auto column = make_av_array<AVComplexFloat>(n1);
    auto spectrum = make_av_array<AVComplexFloat>(n1);
    auto rows = make_av_array<AVComplexFloat>(n1 * n2);
    const double turn = (inverse_ ? 2 : -2) * M_PI / len_;
    // Input point n2 + N2 n1 goes through the first pass as element n1 of column n2.
    for (size_t c = 0; c < n2; ++c) {
      for (size_t k = 0; k < n1; ++k) column[k] = in[c + n2 * k];
      direct_.fn(direct_.ctx.get(), spectrum.get(), column.get(), sizeof(AVComplexFloat));
      for (size_t k = 0; k < n1; ++k) {
        const double a = turn * static_cast<double>(c * k);
        const double wr = std::cos(a), wi = std::sin(a);
        const AVComplexFloat v = spectrum[k];
        rows[k * n2 + c] = {static_cast<float>(v.re * wr - v.im * wi),
                            static_cast<float>(v.re * wi + v.im * wr)};
      }
    }
    // Row k1 of the second pass gives the output points k1 + N1 k2.
    auto row = make_av_array<AVComplexFloat>(n2);
    for (size_t k = 0; k < n1; ++k) {
      second_.fn(second_.ctx.get(), row.get(), rows.get() + k * n2, sizeof(AVComplexFloat));
      for (size_t j = 0; j < n2; ++j) out[k + n1 * j] = row[j];
    }
  }

 private:
  struct Transform {
    std::unique_ptr<AVTXContext, TxFree> ctx;
    av_tx_fn fn = nullptr;
  };

  void init(Transform& t, int len) {
    AVTXContext* raw = nullptr;
    const float scale = 1.0f;
    if (av_tx_init(&raw, &t.fn, AV_TX_FLOAT_FFT, inverse_ ? 1 : 0, len, &scale, 0) < 0) {
      throw std::runtime_error("cannot set up an FFT of " + std::to_string(len) + " points");
    }
    t.ctx.reset(raw);
  }

  int len_;
  bool inverse_;
  int n1_ = 0, n2_ = 0;
  Transform direct_, second_;
};

// Points of the longest correlation (half a gigabyte of work space): over 40 minutes each at
// 8 kHz.
constexpr long long kLongestAlignment = 1LL << 26;

// Samples each signal holds in common with the other at a lag (other[n] against reference[n+k]).
double overlap(long long reference, long long other, long long lag) {
  return static_cast<double>(std::max(0LL, std::min(reference, other + lag) - std::max(0LL, lag)));
}

double mean(std::span<const float> s) {
  double sum = 0;
  for (float v : s) sum += v;
  return s.empty() ? 0 : sum / static_cast<double>(s.size());
}

bool silent(std::span<const float> s, double dc) {
  return std::all_of(s.begin(), s.end(), [dc](float v) { return std::fabs(v - dc) < 1e-7; });
}

}  // namespace

AlignResult align_sound(std::span<const float> reference, std::span<const float> other, int rate,
                        double max_offset_seconds) {
  AlignResult result;
  const double ref_dc = mean(reference), other_dc = mean(other);
  if (rate <= 0 || reference.empty() || other.empty() || silent(reference, ref_dc) ||
      silent(other, other_dc)) {
    return result;
  }
  const auto nr = static_cast<long long>(reference.size());
  const auto no = static_cast<long long>(other.size());
  // Zero padding to at least nr + no keeps every lag apart from every other: no wrap-around.
  long long n = 1;
  while (n < nr + no) n *= 2;
  if (n > kLongestAlignment) throw std::length_error("sound too long to align");

  // Both signals in one transform: the reference as the real part, the other as the imaginary.
  auto buf = make_av_array<AVComplexFloat>(static_cast<size_t>(n));
  auto transformed = make_av_array<AVComplexFloat>(static_cast<size_t>(n));
  for (long long k = 0; k < nr; ++k) buf[k].re = static_cast<float>(reference[k] - ref_dc);
  for (long long k = 0; k < no; ++k) buf[k].im = static_cast<float>(other[k] - other_dc);
  Fft(static_cast<int>(n), false)(transformed.get(), buf.get());

  // Cross-spectrum R(f) conj(O(f)), with R and O separated by the symmetry of real signals;
  // then whitened (a phase transform) where it is loud: a band counts by how well the two agree
  // in phase there rather than by its loudness, so the peak turns sharp for speech, music and
  // clicks alike. Bands quieter than the mean are weighed as they are, so that bands where
  // neither has much sound do not add noise of their own.
  double magnitude_sum = 0;
  for (long long k = 0; k < n; ++k) {
    const AVComplexFloat x = transformed[k], y = transformed[(n - k) % n];
    // R = (x + conj y) / 2, O = (x - conj y) / 2i.
    const double rr = 0.5 * (x.re + y.re), ri = 0.5 * (x.im - y.im);
    const double or_ = 0.5 * (x.im + y.im), oi = -0.5 * (x.re - y.re);
    const double cr = rr * or_ + ri * oi, ci = ri * or_ - rr * oi;
    buf[k].re = static_cast<float>(cr);
    buf[k].im = static_cast<float>(ci);
    magnitude_sum += std::hypot(cr, ci);
  }
  const double floor = magnitude_sum / static_cast<double>(n) + 1e-30;
  for (long long k = 0; k < n; ++k) {
    const double w = 1.0 / (std::hypot(buf[k].re, buf[k].im) + floor);
    buf[k].re = static_cast<float>(buf[k].re * w);
    buf[k].im = static_cast<float>(buf[k].im * w);
  }
  Fft(static_cast<int>(n), true)(transformed.get(), buf.get());

  // The correlation at each lag in range, as it is: no weighing by the samples the two share
  // there, since a single chance coincidence (two unrelated clicks) is as high at a lag of
  // little overlap as anywhere, and any boost of such lags makes chance win. Lags sharing less
  // than half a second (or a tenth of the shorter sound) are not considered.
  const long long max_lag = std::llround(std::max(0.0, max_offset_seconds) * rate);
  const long long lo = std::max(-max_lag, -(no - 1)), hi = std::min(max_lag, nr - 1);
  const double most = static_cast<double>(std::min(nr, no));
  const double least = std::min(most, std::max(0.1 * most, 0.5 * rate));
  std::vector<double> score(static_cast<size_t>(hi - lo + 1), 0.0);
  for (long long lag = lo; lag <= hi; ++lag) {
    if (overlap(nr, no, lag) < least) continue;
    score[lag - lo] = transformed[(lag + n) % n].re;
  }
  buf.reset();
  transformed.reset();

  // The highest peak either way (a microphone wired the other way round still matches).
  size_t best = 0;
  for (size_t k = 1; k < score.size(); ++k) {
    if (std::fabs(score[k]) > std::fabs(score[best])) best = k;
  }
  const double peak = std::fabs(score[best]);
  if (!(peak > 0)) return result;
  // The next highest away from it: echoes and the peak's own shoulders stay out.
  const auto guard = static_cast<size_t>(std::lround(0.05 * rate));
  double second = 0;
  for (size_t k = 0; k < score.size(); ++k) {
    const size_t d = k > best ? k - best : best - k;
    if (d > guard) second = std::max(second, std::fabs(score[k]));
  }

  // A parabola through the peak and its neighbours places it between samples.
  double frac = 0;
  if (best > 0 && best + 1 < score.size()) {
    const double s = score[best] < 0 ? -1 : 1;
    const double a = s * score[best - 1], b = s * score[best], c = s * score[best + 1];
    const double den = a - 2 * b + c;
    if (den < 0) frac = std::clamp(0.5 * (a - c) / den, -0.5, 0.5);
  }
  result.offset_seconds = (static_cast<double>(lo) + static_cast<double>(best) + frac) / rate;
  result.confidence = std::clamp(1.0 - second / peak, 0.0, 1.0);
  result.confident = result.confidence >= kConfidentFrom;
  return result;
}

std::optional<std::vector<float>> read_sound_mono(const std::string& path, int rate,
                                                  double max_seconds, std::string& error) {
  try {
    desktop::MediaInput in(path);
    AVFormatContext* fmt = in.format();
    const int index = in.best_stream(AVMEDIA_TYPE_AUDIO, "sound");
    const AVStream* stream = fmt->streams[index];
    const AVCodec* dec = avcodec_find_decoder(stream->codecpar->codec_id);
    CodecContextPtr codec(avcodec_alloc_context3(dec));
    if (codec == nullptr || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0 ||
        avcodec_open2(codec.get(), dec, nullptr) < 0) {
      throw engine::LoadError(path + ": cannot open the sound decoder");
    }
    if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0) {
      throw engine::LoadError(path + ": the sound has no sample rate or channels");
    }
    // Channels without names are taken in the usual order, so that they can be mixed down.
    AVChannelLayout in_layout;
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&in_layout, codec->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&in_layout, &codec->ch_layout) < 0) {
      throw engine::LoadError(path + ": out of memory");
    }
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* raw = nullptr;
    const int r = swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, rate, &in_layout,
                                      codec->sample_fmt, codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in_layout);
    SwrPtr swr(raw);
    if (r < 0 || swr_init(swr.get()) < 0) {
      throw engine::LoadError(path + ": cannot convert the sound");
    }

    const auto limit = static_cast<size_t>(std::max(0.0, max_seconds) * rate);
    std::vector<float> out;
    out.reserve(std::min<size_t>(limit, static_cast<size_t>(rate) * 600));
    // Samples still to drop (a sound that starts before the file's start) once known.
    long long skip = 0;
    bool placed = false;
    const double origin = fmt->start_time == AV_NOPTS_VALUE
                              ? 0.0
                              : static_cast<double>(fmt->start_time) / AV_TIME_BASE;

    auto convert = [&](const AVFrame* f) {
      const int in_samples = f ? f->nb_samples : 0;
      const int room = swr_get_out_samples(swr.get(), in_samples);
      if (room <= 0) return 0;
      std::vector<float> chunk(static_cast<size_t>(room));
      auto* dst = reinterpret_cast<uint8_t*>(chunk.data());
      const int got =
          swr_convert(swr.get(), &dst, room,
                      f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, in_samples);
      if (got <= 0) return got;
      long long from = std::min<long long>(skip, got);
      skip -= from;
      out.insert(out.end(), chunk.begin() + from, chunk.begin() + got);
      if (out.size() > limit) out.resize(limit);
      return got;
    };

    FramePtr frame = desktop::make_frame();
    PacketPtr packet = desktop::make_packet();
    auto receive = [&] {
      while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
        if (!placed) {
          // The first samples decoded set where the sound starts on the file's timeline.
          placed = true;
          const int64_t pts = frame->best_effort_timestamp;
          if (pts != AV_NOPTS_VALUE) {
            const double lead = static_cast<double>(pts) * av_q2d(stream->time_base) - origin;
            const long long samples = std::llround(lead * rate);
            if (samples > 0) {
              out.assign(std::min<size_t>(static_cast<size_t>(samples), limit), 0.0f);
            } else {
              skip = -samples;
            }
          }
        }
        convert(frame.get());
        av_frame_unref(frame.get());
      }
    };
    while (out.size() < limit && av_read_frame(fmt, packet.get()) >= 0) {
      if (packet->stream_index == index) {
        avcodec_send_packet(codec.get(), packet.get());  // a damaged packet is skipped
        receive();
      }
      av_packet_unref(packet.get());
    }
    if (out.size() < limit) {
      avcodec_send_packet(codec.get(), nullptr);
      receive();
      while (out.size() < limit && convert(nullptr) > 0) {
      }
    }
    if (!placed) throw engine::LoadError(path + ": the sound has no samples that can be decoded");
    return out;
  } catch (const engine::LoadError& e) {
    error = e.what();
  } catch (const std::bad_alloc&) {
    error = path + ": out of memory reading the sound";
  }
  return std::nullopt;
}

std::vector<AlignLine> align_files(const std::vector<std::string>& paths) {
  std::vector<AlignLine> lines;
  if (paths.size() < 2) return lines;
  std::string first_error;
  const auto reference = read_sound_mono(paths[0], kAlignRate, kAlignSeconds, first_error);
  for (size_t k = 1; k < paths.size(); ++k) {
    AlignLine line;
    line.path = paths[k];
    if (!reference) {
      line.error = first_error;
    } else if (auto other = read_sound_mono(paths[k], kAlignRate, kAlignSeconds, line.error)) {
      line.result = align_sound(*reference, *other, kAlignRate, kAlignMaxOffset);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string describe(const AlignResult& result) {
  char buf[80];
  // An offset that rounds to nothing reads +0.000 rather than -0.000.
  const double offset = std::round(result.offset_seconds * 1000) / 1000;
  std::snprintf(buf, sizeof buf, "offset %+.3f s, confidence %.2f", offset == 0 ? 0.0 : offset,
                result.confidence);
  return buf;
}

}  // namespace mav::recordings
