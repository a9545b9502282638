// The PC speaker: a square wave through SDL audio where a device opens,
// otherwise silence. Headless runs stay silent.
#include <SDL.h>

#include <atomic>

#include "platform/platform_internal.h"

namespace sound {
namespace {

constexpr int16_t kLevel = 3000;  // quiet: a speaker beep, not an alarm

std::atomic<unsigned> hertz{0};
SDL_AudioDeviceID device = 0;
bool tried = false;
double phase = 0;  // touched only by the audio thread

void Fill(void*, Uint8* stream, int len) {
  Render(hertz.load(), reinterpret_cast<int16_t*>(stream), len / 2, phase);
}

bool OpenDevice() {
  if (tried) return device != 0;
  tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = Fill;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return device != 0;
}

}  // namespace

void Render(unsigned f, int16_t* out, int n, double& phase) {
  for (int i = 0; i < n; ++i) {
    if (f == 0) {
      out[i] = 0;
      continue;
    }
    phase += double(f) / kSampleRate;
    if (phase >= 1) phase -= int(phase);
    out[i] = phase < 0.5 ? kLevel : -kLevel;
  }
}

bool Playing() {
  return device != 0 && hertz.load() != 0 &&
         SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING;
}

void Reset() {
  Close();
  tried = false;
}

void Start(unsigned f) {
  if (platform::detail::Headless()) return;
  if (!OpenDevice()) return;
  hertz.store(f);
  SDL_PauseAudioDevice(device, 0);
}

void Stop() {
  hertz.store(0);
  if (device) SDL_PauseAudioDevice(device, 1);
}

void Close() {
  hertz.store(0);
  if (device) {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

}  // namespace sound
