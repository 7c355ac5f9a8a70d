#include "backends/desktop/audio.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "backends/desktop/ffmpeg_handles.h"
#include "backends/desktop/media_input.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace mav::desktop {

Pcm decode_pcm(const std::string& path) {
  MediaInput in(path);
  AVFormatContext* fmt = in.format();
  const int index = in.best_stream(AVMEDIA_TYPE_AUDIO, "sound");
  const AVCodecParameters* par = fmt->streams[index]->codecpar;
  const AVCodec* dec = avcodec_find_decoder(par->codec_id);
  CodecContextPtr codec(avcodec_alloc_context3(dec));
  if (codec == nullptr || avcodec_parameters_to_context(codec.get(), par) < 0 ||
      avcodec_open2(codec.get(), dec, nullptr) < 0) {
    throw engine::LoadError(path + ": cannot open the sound decoder");
  }
  if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0) {
    throw engine::LoadError(path + ": no sample rate or channels");
  }
  Pcm pcm;
  pcm.rate = codec->sample_rate;
  pcm.channels = codec->ch_layout.nb_channels == 1 ? 1 : 2;
  AVChannelLayout out_layout;
  av_channel_layout_default(&out_layout, pcm.channels);
  SwrContext* raw = nullptr;
  int r = swr_alloc_set_opts2(&raw, &out_layout, AV_SAMPLE_FMT_S16, pcm.rate, &codec->ch_layout,
                              codec->sample_fmt, codec->sample_rate, 0, nullptr);
  SwrPtr swr(raw);
  if (r < 0 || swr_init(swr.get()) < 0)
    throw engine::LoadError(path + ": cannot convert the sound");

  FramePtr frame = make_frame();
  PacketPtr packet = make_packet();
  // What the converter takes; a stream may change it from frame to frame (a damaged MPEG audio
  // stream switches between mono and stereo), and a frame converted as another layout would be
  // read past its planes.
  struct Layout {
    AVChannelLayout l{};
    ~Layout() { av_channel_layout_uninit(&l); }
  };
  Layout taken;
  AVChannelLayout& in_layout = taken.l;
  av_channel_layout_copy(&in_layout, &codec->ch_layout);
  int in_format = codec->sample_fmt, in_rate = codec->sample_rate;
  auto follow = [&](const AVFrame* f) {
    if (f->ch_layout.nb_channels <= 0 || f->sample_rate <= 0) return false;
    if (av_channel_layout_compare(&f->ch_layout, &in_layout) == 0 && f->format == in_format &&
        f->sample_rate == in_rate) {
      return true;
    }
    Layout next;
    if (av_channel_layout_copy(&next.l, &f->ch_layout) < 0) return false;
    SwrContext* s = swr.release();
    const int r =
        swr_alloc_set_opts2(&s, &out_layout, AV_SAMPLE_FMT_S16, pcm.rate, &next.l,
                            static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
    swr.reset(s);
    if (r < 0 || swr_init(swr.get()) < 0) return false;
    av_channel_layout_uninit(&in_layout);
    av_channel_layout_copy(&in_layout, &next.l);
    in_format = f->format;
    in_rate = f->sample_rate;
    return true;
  };
  auto convert = [&](const AVFrame* f) {
    if (f && !follow(f)) return 0;  // a frame that cannot be converted is left out
    if (!swr_is_initialized(swr.get())) return 0;
    const int in_samples = f ? f->nb_samples : 0;
    const int room = swr_get_out_samples(swr.get(), in_samples);
    if (room <= 0) return 0;
    const size_t at = pcm.samples.size();
    pcm.samples.resize(at + static_cast<size_t>(room) * pcm.channels);
    uint8_t* out = reinterpret_cast<uint8_t*>(pcm.samples.data() + at);
    const int n =
        swr_convert(swr.get(), &out, room,
                    f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, in_samples);
    pcm.samples.resize(at + static_cast<size_t>(std::max(n, 0)) * pcm.channels);
    return n;
  };
  auto receive = [&] {
    while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
      convert(frame.get());
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(fmt, packet.get()) >= 0) {
    if (packet->stream_index == index) {
      avcodec_send_packet(codec.get(), packet.get());  // a damaged packet is skipped
      receive();
    }
    av_packet_unref(packet.get());
  }
  avcodec_send_packet(codec.get(), nullptr);
  receive();
  while (convert(nullptr) > 0) {
  }
  if (pcm.samples.empty()) throw engine::LoadError(path + ": the sound has no samples");
  return pcm;
}

AlBuffer::AlBuffer() { alGenBuffers(1, &id); }
AlBuffer::~AlBuffer() {
  if (id != 0) alDeleteBuffers(1, &id);
}

std::unique_ptr<AudioDevice> AudioDevice::open_default(
    const std::function<void(std::string)>& warn) {
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  d->device_ = alcOpenDevice(nullptr);
  if (d->device_ != nullptr) d->context_ = alcCreateContext(d->device_, nullptr);
  if (d->context_ == nullptr || alcMakeContextCurrent(d->context_) != ALC_TRUE) {
    warn("no audio output device could be opened; the viewer plays without sound");
    if (d->context_ != nullptr) alcDestroyContext(d->context_);
    if (d->device_ != nullptr) alcCloseDevice(d->device_);
    d->context_ = nullptr;
    d->device_ = nullptr;
  }
  return d;
}

std::unique_ptr<AudioDevice> AudioDevice::open_loopback(int rate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    throw std::runtime_error("OpenAL has no loopback device");
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  d->loopback_ = true;
  d->device_ = open ? open(nullptr) : nullptr;
  if (d->device_ == nullptr) throw std::runtime_error("cannot open an OpenAL loopback device");
  d->render_fn_ = alcGetProcAddress(d->device_, "alcRenderSamplesSOFT");
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          rate,
                          0};
  d->context_ = alcCreateContext(d->device_, attrs);
  if (d->context_ == nullptr || alcMakeContextCurrent(d->context_) != ALC_TRUE ||
      d->render_fn_ == nullptr) {
    throw std::runtime_error("cannot start an OpenAL loopback context");
  }
  return d;
}

std::unique_ptr<AudioDevice> AudioDevice::silent() {
  return std::unique_ptr<AudioDevice>(new AudioDevice());
}

AudioDevice::~AudioDevice() {
  cache_.clear();
  if (context_ != nullptr) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_ != nullptr) alcCloseDevice(device_);
}

void AudioDevice::render(float* out, int frames) {
  if (!loopback_ || render_fn_ == nullptr) return;
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_fn_)(device_, out, frames);
}

std::shared_ptr<const SoundData> AudioDevice::sound(const std::string& path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  const Pcm pcm = decode_pcm(path);
  auto data = std::make_shared<SoundData>();
  data->length = pcm.length();
  if (live()) {
    data->buffer = std::make_unique<AlBuffer>();
    alBufferData(data->buffer->id, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                 pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.rate);
    if (alGetError() != AL_NO_ERROR) throw engine::LoadError(path + ": OpenAL refused the sound");
  }
  cache_[path] = data;
  return data;
}

DesktopSound::DesktopSound(const AudioDevice& device) {
  if (!device.live()) return;
  alGenSources(1, &source_);
  if (alGetError() != AL_NO_ERROR) {
    source_ = 0;  // out of sources: this channel runs silent
    return;
  }
  // Heard as it is, not placed in space.
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source_, AL_POSITION, 0, 0, 0);
}

DesktopSound::~DesktopSound() {
  if (source_ != 0) {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
  }
}

ALint DesktopSound::state() const {
  ALint s = AL_INITIAL;
  if (source_ != 0) alGetSourcei(source_, AL_SOURCE_STATE, &s);
  return s;
}

void DesktopSound::set_clip(platform::SoundClip* clip) {
  clip_ = static_cast<DesktopSoundClip*>(clip);
  time_ = 0;
  silent_playing_ = silent_playing_ && clip_ != nullptr;
  if (source_ == 0) return;
  const bool was_playing = state() == AL_PLAYING;
  alSourceStop(source_);
  alSourceRewind(source_);
  const AlBuffer* b = clip_ ? clip_->data().buffer.get() : nullptr;
  alSourcei(source_, AL_BUFFER, b ? static_cast<ALint>(b->id) : 0);
  // A playing channel goes on playing its new clip from the start.
  if (was_playing && clip_ != nullptr) alSourcePlay(source_);
}

void DesktopSound::set_volume(float volume) {
  if (std::isnan(volume)) return;
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (source_ != 0) alSourcef(source_, AL_GAIN, volume_);
}

float DesktopSound::time() const {
  if (source_ == 0) return time_;
  const ALint s = state();
  if (s != AL_PLAYING && s != AL_PAUSED) return time_;
  ALfloat t = 0;
  alGetSourcef(source_, AL_SEC_OFFSET, &t);
  return t;
}

void DesktopSound::set_time(float seconds) {
  if (std::isnan(seconds)) return;
  seconds = std::max(seconds, 0.0f);
  if (source_ == 0) {
    time_ = seconds;
    return;
  }
  const ALint s = state();
  if (s != AL_PLAYING && s != AL_PAUSED) {
    time_ = seconds;  // taken up when it plays
    return;
  }
  if (seconds < length()) {
    alSourcef(source_, AL_SEC_OFFSET, seconds);
  } else {
    // Past the end: the channel stops and rewinds, as at the end of its clip.
    alSourceStop(source_);
    alSourceRewind(source_);
    time_ = 0;
  }
}

void DesktopSound::play() {
  if (clip_ == nullptr) return;
  if (source_ == 0) {
    silent_playing_ = true;
    return;
  }
  const ALint s = state();
  if (s == AL_PLAYING) return;
  if (s == AL_PAUSED) {
    alSourcePlay(source_);
    return;
  }
  const float start = time_;
  time_ = 0;  // what the channel reads once it stops at the clip's end
  if (start >= length()) return;
  alSourceRewind(source_);
  alSourcef(source_, AL_SEC_OFFSET, start);
  alSourcePlay(source_);
}

void DesktopSound::pause() {
  silent_playing_ = false;
  if (source_ != 0 && state() == AL_PLAYING) alSourcePause(source_);
}

bool DesktopSound::is_playing() const {
  if (source_ == 0) return silent_playing_;
  return state() == AL_PLAYING;
}

void DesktopSound::advance(float seconds) {
  // OpenAL keeps the time of a live channel itself.
  if (source_ != 0 || !silent_playing_) return;
  time_ += seconds;
  if (clip_ != nullptr && time_ >= length()) {
    silent_playing_ = false;
    time_ = 0;
  }
}

void DesktopListener::set_volume(float volume) {
  volume_ = volume;
  if (live_ && !std::isnan(volume)) alListenerf(AL_GAIN, std::max(volume, 0.0f));
}

}  // namespace mav::desktop
