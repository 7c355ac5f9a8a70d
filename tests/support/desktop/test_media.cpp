#include "support/desktop/test_media.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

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
  std::string pattern = std::filesystem::temp_directory_path().string() + "/mav-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temp folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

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
  made[name] = path;
  return path;
}

int frame_number_of(const AVFrame* f) {
  if (f == nullptr) return -1;
  return demo::FrameCode::read(f->data[0], f->linesize[0], f->width, f->height).frame;
}

int clip_tag_of(const AVFrame* f) {
  if (f == nullptr) return -1;
  return demo::FrameCode::read(f->data[0], f->linesize[0], f->width, f->height).tag;
}

}  // namespace mav::test
