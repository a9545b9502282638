// The speaker through SDL audio: a square wave rendered in the audio
// callback.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_host.h"

namespace sound::sdl {
namespace {

std::atomic<unsigned> hertz{0};
double phase = 0;  // touched only by the audio thread

void Fill(void*, Uint8* stream, int len) {
  display::sdl::host->renderTone(hertz.load(), reinterpret_cast<int16_t*>(stream), len / 2,
                                 phase);
}

// The sound libraries under SDL (ALSA above all) tell stderr about every
// device they cannot open; a machine without a sound card is no error for
// a viewer that only beeps. Standard error goes to /dev/null while the
// device is looked for (no other thread of ours writes there meanwhile).
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

class SdlSpeaker final : public Device {
 public:
  bool Open() override {
    if (device_) return true;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = Fill;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device_ != 0;
  }
  void Tone(unsigned f) override {
    hertz.store(f);
    if (device_) SDL_PauseAudioDevice(device_, f == 0 ? 1 : 0);
  }
  bool Playing() const override {
    return device_ != 0 && hertz.load() != 0 &&
           SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
  }
  void Close() override {
    hertz.store(0);
    if (!device_) return;
    QuietStderr quiet;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

 private:
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

Device& Speaker() {
  static SdlSpeaker speaker;
  return speaker;
}

}  // namespace sound::sdl
