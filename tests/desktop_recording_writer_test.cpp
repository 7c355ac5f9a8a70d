/*
 * Writes recordings with write_recording into a temporary directory and checks them by decoding
 * them again. decode_pictures opens a file, gives each video stream its own decoder and returns
 * the frame number, tag and time of each picture, grouped by stream index. One test compares these
 * with what the description asks for at several frame rates; the other checks that descriptions
 * that cannot be written are refused with a telling error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "backends/desktop/ffmpeg_handles.h"
#include "backends/desktop/media_input.h"
#include "demo/recording_writer.h"
#include "support/desktop/test_media.h"

namespace mav::demo {
namespace {

struct Shown {
  double time;  // seconds
  int frame, tag;
};

// Every picture of every video stream of a file, in decoding order, by stream index.
std::map<int, std::vector<Shown>> decode_pictures(const std::string& path) {
  desktop::MediaInput in(path);
  in.best_stream(AVMEDIA_TYPE_VIDEO, "video");
  AVFormatContext* fmt = in.format();
  std::map<int, desktop::CodecContextPtr> decoders;
  for (unsigned k = 0; k < fmt->nb_streams; ++k) {
    const AVCodecParameters* par = fmt->streams[k]->codecpar;
    // Sound streams get no decoder, and the missing map entry is what makes the reading loop pass
    // over their packets.
    if (par->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    desktop::CodecContextPtr dec(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(dec.get(), par);
    if (avcodec_open2(dec.get(), codec, nullptr) < 0) ADD_FAILURE() << "cannot decode " << k;
    decoders[static_cast<int>(k)] = std::move(dec);
  }
  std::map<int, std::vector<Shown>> shown;
  desktop::FramePtr frame = desktop::make_frame();
  desktop::PacketPtr packet = desktop::make_packet();
  auto receive = [&](int index) {
    // One packet can yield no picture or several, so this takes pictures until the decoder wants
    // more input or has ended.
    while (avcodec_receive_frame(decoders[index].get(), frame.get()) == 0) {
      shown[index].push_back({static_cast<double>(frame->best_effort_timestamp) *
                                  av_q2d(fmt->streams[index]->time_base),
                              test::frame_number_of(frame.get()), test::clip_tag_of(frame.get())});
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(fmt, packet.get()) >= 0) {
    const int index = packet->stream_index;
    if (decoders.count(index)) {
      avcodec_send_packet(decoders[index].get(), packet.get());
      receive(index);
    }
    av_packet_unref(packet.get());
  }
  for (auto& [index, dec] : decoders) {
    // A null packet tells the decoder that the stream has ended, so it hands out the pictures it
    // still holds back; without it the last ones would be missing from the count.
    avcodec_send_packet(dec.get(), nullptr);
    receive(index);
  }
  return shown;
}

// The frame rates cameras and screen recorders use; each picture of each stream carries its own
// frame number and the stream's tag, at the time of that frame.
TEST(RecordingWriter, EveryFrameOfEveryStreamCarriesItsNumber) {
  test::TempDir dir;
  for (const double fps : {24.0, 25.0, 30.0, 50.0, 60.0}) {
    SCOPED_TRACE(std::to_string(fps) + " fps");
    const bool two = fps == 25.0;
    const RecordingDesc desc{.fps = fps,
                             .width = 320,
                             .height = 180,
                             .duration = 1.5,
                             .start = 0.4,
                             .tag = 3,
                             .second_video = two};
    const std::string path = dir.file("rec" + std::to_string(static_cast<int>(fps)) + ".mp4");
    write_recording(path, desc);
    const auto shown = decode_pictures(path);
    ASSERT_EQ(shown.size(), two ? 2u : 1u);
    // The first stream carries the description's tag, 3, and the second one 4; the map's ascending
    // stream order keeps the tag in step.
    int tag = desc.tag;
    for (const auto& [index, pictures] : shown) {
      ASSERT_EQ(static_cast<std::int64_t>(pictures.size()), recording_frame_count(desc));
      for (size_t k = 0; k < pictures.size(); ++k) {
        ASSERT_EQ(pictures[k].frame, static_cast<int>(k)) << "stream " << index;
        ASSERT_EQ(pictures[k].tag, tag) << "stream " << index;
        // Times count from the file's own beginning, not from the start of 0.4 s: picture 30 at 30
        // fps is due at 1.0 s.
        ASSERT_NEAR(pictures[k].time, static_cast<double>(k) / fps, 1e-3) << "stream " << index;
      }
      ++tag;
    }
  }
}

TEST(RecordingWriter, RefusesWhatItCannotWrite) {
  test::TempDir dir;
  // Fields a case does not name keep their defaults. The sound of the last case would begin
  // exactly at the end of its 2 s, which already counts as too late.
  const struct {
    const char* file;
    RecordingDesc desc;
    const char* error;
  } cases[] = {
      {"odd.mp4", {.width = 31}, "at least 16 x 16 with even sides"},
      {"still.mp4", {.fps = 0}, "must be positive"},
      {"clip.avi", {}, "must end in .mp4, .mov or .mkv"},
      {"late.mkv", {.duration = 2, .sound_start = 2}, "sound must start within"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.file(c.file);
    try {
      write_recording(path, c.desc);
      ADD_FAILURE() << c.file << " was written";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path + ": "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mav::demo
