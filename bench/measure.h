#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backends/desktop/ffmpeg_handles.h"
#include "backends/desktop/media_input.h"

// What the benchmarks measure with: CPU time, peak memory, work in a child process of its own,
// and the plain decode the viewer's decoding is compared with.
namespace mav::bench {

inline double cpu_seconds(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The process's, or with RUSAGE_THREAD this thread's alone (the frame loop, where the viewer
// draws).
inline double cpu_seconds(int who = RUSAGE_SELF) {
  rusage u{};
  getrusage(who, &u);
  return cpu_seconds(u);
}

inline double peak_megabytes(const rusage& u) { return static_cast<double>(u.ru_maxrss) / 1024.0; }

inline double peak_megabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return peak_megabytes(u);
}

// Runs work in a child process of its own, so that neither its time nor its memory is counted as
// the measured run's, and returns what the child used. It must start while this process has no
// thread but its own.
inline rusage run_apart(const std::string& what, const std::function<void()>& work) {
  std::cout << std::flush;
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start " + what);
  if (child == 0) {
    int status = 0;
    try {
      work();
    } catch (const std::exception& e) {
      std::cerr << what << ": " << e.what() << "\n";
      status = 1;
    }
    std::cout << std::flush;
    _exit(status);
  }
  int status = 0;
  rusage u{};
  if (wait4(child, &status, 0, &u) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(what + " failed");
  }
  return u;
}

// CPU seconds of a plain decode before the measured run and after it: a shared machine's speed
// drifts within minutes, and the mean of the two brackets the run.
struct Bracket {
  double before = 0, after = 0;
  double mean() const { return (before + after) / 2; }
  double ratio(double run) const { return mean() > 0 ? run / mean() : 0; }
  double differ() const { return mean() > 0 ? std::abs(after - before) / mean() : 0; }
};

// Decodes every frame of a clip as often as needed to cover the given number of frames, on one
// thread: as fast as it goes, or with a frame rate, each frame no sooner than its time.
inline void plain_decode(const std::string& path, std::int64_t frames, double pace = 0) {
  using Clock = std::chrono::steady_clock;
  desktop::MediaInput in(path);
  AVFormatContext* fmt = in.format();
  avformat_find_stream_info(fmt, nullptr);
  const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* dec = avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id);
  desktop::CodecContextPtr codec(avcodec_alloc_context3(dec));
  avcodec_parameters_to_context(codec.get(), fmt->streams[index]->codecpar);
  codec->thread_count = 1;
  avcodec_open2(codec.get(), dec, nullptr);
  desktop::FramePtr frame = desktop::make_frame();
  desktop::PacketPtr packet = desktop::make_packet();
  std::int64_t done = 0;
  const auto start = Clock::now();
  while (done < frames) {
    if (pace > 0) {
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(done / pace)));
    }
    const int r = av_read_frame(fmt, packet.get());
    if (r < 0) {
      avcodec_send_packet(codec.get(), nullptr);
      while (avcodec_receive_frame(codec.get(), frame.get()) == 0) ++done;
      avcodec_flush_buffers(codec.get());
      av_seek_frame(fmt, index, 0, AVSEEK_FLAG_BACKWARD);
      continue;
    }
    if (packet->stream_index == index) {
      avcodec_send_packet(codec.get(), packet.get());
      while (avcodec_receive_frame(codec.get(), frame.get()) == 0) ++done;
    }
    av_packet_unref(packet.get());
  }
}

// CPU seconds of decoding the clips side by side, the given number of frames each, as fast as it
// goes or at a frame rate.
inline double plain_decode_all(const std::vector<std::string>& clips, std::int64_t frames,
                               double pace = 0) {
  const double before = cpu_seconds();
  std::vector<std::thread> decoders;
  for (const auto& c : clips) {
    decoders.emplace_back([&c, frames, pace] { plain_decode(c, frames, pace); });
  }
  for (auto& t : decoders) t.join();
  return cpu_seconds() - before;
}

// The same in a child process, whose memory is not counted as the measured run's; as run_apart,
// while this process has no thread but its own.
inline double plain_decode_apart(const std::vector<std::string>& clips, std::int64_t frames,
                                 double pace = 0) {
  return cpu_seconds(run_apart("the plain decode", [&] { plain_decode_all(clips, frames, pace); }));
}

}  // namespace mav::bench
