/*
 * Feeds libavformat from a file descriptor opened here, through the read and seek callbacks. The
 * constructor builds descriptor, I/O context and format context in that order, and release() takes
 * them down in reverse, both for the destructor and for a constructor that fails midway. Failures
 * to open the file or to find a stream surface as engine::LoadError carrying the path.
 */
#include "backends/desktop/media_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/backend.h"

namespace mav::desktop {

std::string av_error_text(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, buf, sizeof buf);
  return buf;
}

namespace {
constexpr int kBufferSize = 64 * 1024;
constexpr const char* kContainers =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpeg,mpegts,flv,ogg,wav,w64,aiff,caf,mp3,aac,"
    "flac,ivf,asf,h264,hevc,m4v";
}  // namespace

MediaInput::MediaInput(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw engine::LoadError(path + ": cannot open (" + std::strerror(errno) + ")");
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The destructor does not run for a constructor that throws, so each failure from here on
    // releases what exists so far.
    release();
    throw engine::LoadError(path + ": not a regular file");
  }
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  io_ = buffer ? avio_alloc_context(buffer, kBufferSize, 0, this, &MediaInput::read, nullptr,
                                    &MediaInput::seek)
               : nullptr;
  if (io_ == nullptr) {
    // No I/O context owns the buffer yet, so release() would not find it; av_free accepts null
    // when the allocation itself failed.
    av_free(buffer);
    release();
    throw engine::LoadError(path + ": out of memory");
  }
  format_ = avformat_alloc_context();
  if (format_ == nullptr) {
    release();
    throw engine::LoadError(path + ": out of memory");
  }
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Lets refuse_open, which is handed the format context, find this object to count the refusal.
  format_->opaque = this;
  format_->io_open = &MediaInput::refuse_open;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // Containers that hold their media themselves; playlists and lists of other files stay out.
  av_dict_set(&options, "format_whitelist", kContainers, 0);
  // On failure libavformat frees the context (but not our I/O context).
  const int r = avformat_open_input(&format_, path.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (r < 0) {
    format_ = nullptr;
    release();
    throw engine::LoadError(path + ": not a media file that can be read (" + av_error_text(r) +
                            ")");
  }
}

MediaInput::~MediaInput() { release(); }

int MediaInput::best_stream(AVMediaType type, const char* what) {
  const int r = avformat_find_stream_info(format_, nullptr);
  if (r < 0) {
    throw engine::LoadError(path_ + ": cannot read the streams (" + av_error_text(r) + ")");
  }
  const int index = av_find_best_stream(format_, type, -1, -1, nullptr, 0);
  if (index < 0) throw engine::LoadError(path_ + ": no " + what + " stream");
  const AVCodecID codec = format_->streams[index]->codecpar->codec_id;
  if (avcodec_find_decoder(codec) == nullptr) {
    throw engine::LoadError(path_ + ": no decoder for its " + what + " codec " +
                            avcodec_get_name(codec));
  }
  return index;
}

void MediaInput::release() {
  // The format context goes first, as it still points at io_; being marked as custom I/O, closing
  // it leaves io_ to the code below.
  if (format_ != nullptr) avformat_close_input(&format_);
  if (io_ != nullptr) {
    // Freed through the context, since libavformat may have replaced the buffer allocated in the
    // constructor.
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

int MediaInput::read(void* opaque, uint8_t* buf, int size) {
  auto* self = static_cast<MediaInput*>(opaque);
  for (;;) {
    const ssize_t n = ::read(self->fd_, buf, static_cast<size_t>(size));
    if (n > 0) return static_cast<int>(n);
    // libavformat expects AVERROR_EOF at the end, not a count of 0; a read interrupted by a signal
    // is tried again.
    if (n == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

int64_t MediaInput::seek(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<MediaInput*>(opaque);
  // AVSEEK_FORCE is a flag mixed into whence that lseek does not know. AVSEEK_SIZE asks for the
  // file's length and must leave the position alone.
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) {
    struct stat st {};
    if (::fstat(self->fd_, &st) != 0) return AVERROR(errno);
    return st.st_size;
  }
  const off_t r = ::lseek(self->fd_, static_cast<off_t>(offset), whence);
  return r < 0 ? AVERROR(errno) : static_cast<int64_t>(r);
}

int MediaInput::refuse_open(AVFormatContext* s, AVIOContext**, const char*, int, AVDictionary**) {
  if (s != nullptr && s->opaque != nullptr) ++static_cast<MediaInput*>(s->opaque)->refused_;
  return AVERROR(EPERM);
}

}  // namespace mav::desktop
