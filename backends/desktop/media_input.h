#pragma once

#include <string>

#include "backends/desktop/ffmpeg_handles.h"

namespace mav::desktop {

// A demuxer over one file that the viewer opens itself and hands to libavformat through its own
// I/O context. Only the file protocol is allowed, and every nested open a demuxer attempts
// (playlists, concatenation lists, reference files) is refused, so a scene file cannot make the
// viewer read a URL or a file it does not name.
class MediaInput {
 public:
  // Throws engine::LoadError with a message naming the file.
  explicit MediaInput(const std::string& path);
  ~MediaInput();
  MediaInput(const MediaInput&) = delete;
  MediaInput& operator=(const MediaInput&) = delete;

  AVFormatContext* format() const { return format_; }
  // Reads the stream information and returns the index of the best stream of that type, whose
  // codec must have a decoder here; what ("sound", "video") names it in the errors.
  int best_stream(AVMediaType type, const char* what);
  const std::string& path() const { return path_; }

  // How many nested opens were refused (for tests).
  int refused_opens() const { return refused_; }

 private:
  static int read(void* opaque, uint8_t* buf, int size);
  static int64_t seek(void* opaque, int64_t offset, int whence);
  static int refuse_open(AVFormatContext* s, AVIOContext** pb, const char* url, int flags,
                         AVDictionary** options);
  void release();

  std::string path_;
  int fd_ = -1;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  int refused_ = 0;
};

}  // namespace mav::desktop
