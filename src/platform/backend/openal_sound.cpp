// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Sound through OpenAL Soft: one source, one buffer. A tune is synthesised whole and handed to
// the source, which plays it on OpenAL's own mixing thread, so starting one returns at once.
#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/headless.hpp"
#include "platform/square_wave.hpp"
#include "platform/window.hpp"

namespace quarvel::platform {
namespace {

struct DeviceCloser {
  void operator()(ALCdevice* device) const { alcCloseDevice(device); }
};

struct ContextDestroyer {
  void operator()(ALCcontext* context) const {
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
};

using DevicePtr = std::unique_ptr<ALCdevice, DeviceCloser>;
using ContextPtr = std::unique_ptr<ALCcontext, ContextDestroyer>;

class OpenAlSound final : public SoundOutput {
 public:
  OpenAlSound(DevicePtr device, ContextPtr context, ALuint source, ALuint buffer)
      : device_(std::move(device)),
        context_(std::move(context)),
        source_(source),
        buffer_(buffer) {}

  ~OpenAlSound() override {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(1, &buffer_);
  }

  OpenAlSound(const OpenAlSound&) = delete;
  OpenAlSound& operator=(const OpenAlSound&) = delete;

  void play(const Melody& melody) override { start(synthesiseMelody(melody, SoundSampleRateHz)); }

  void beep() override { play(beepMelody()); }

 private:
  void start(const std::vector<std::int16_t>& samples) {
    // A buffer can only be refilled once no source holds it.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    if (samples.empty()) return;
    alBufferData(buffer_, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), SoundSampleRateHz);
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    alSourcePlay(source_);
  }

  // Declared in this order so the context goes before the device it lives on.
  DevicePtr device_;
  ContextPtr context_;
  ALuint source_;
  ALuint buffer_;
};

// Sound libraries tell their own troubles on the standard error while a device is opened, line
// after line; those lines are held back and the program says it once in its own words.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) ::close(nowhere);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

std::unique_ptr<SoundOutput> silent() {
  std::fputs("no sound device: running silent\n", stderr);
  return std::make_unique<SilentSound>();
}

}  // namespace

std::unique_ptr<SoundOutput> makeOpenAlSound() {
  DevicePtr device;
  ContextPtr context;
  {
    QuietStandardError quiet;
    device.reset(alcOpenDevice(nullptr));
    if (device) context.reset(alcCreateContext(device.get(), nullptr));
  }
  if (!device) return silent();
  if (!context || !alcMakeContextCurrent(context.get())) return silent();
  alGetError();
  ALuint source = 0;
  ALuint buffer = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return silent();
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteSources(1, &source);
    return silent();
  }
  // The tones are heard as written: no distance fading, no position.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  return std::make_unique<OpenAlSound>(std::move(device), std::move(context), source, buffer);
}

}  // namespace quarvel::platform
