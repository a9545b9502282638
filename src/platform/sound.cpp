// The PC speaker's tones: a square wave, sounded through the device of a
// window run; headless runs stay silent.
#include "platform/sound.h"

#include "platform/platform_internal.h"

namespace sound {
namespace {

constexpr int16_t kLevel = 3000;  // quiet: a speaker beep, not an alarm

struct State {
  Device* device = nullptr;  // the window backend's, for window runs
  bool tried = false;
  bool open = false;
} st;

bool OpenDevice() {
  if (!st.tried) {
    st.tried = true;
    st.device = platform::detail::WindowSpeaker();
    st.open = st.device && st.device->Open();
  }
  return st.open;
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

bool Playing() { return st.open && st.device->Playing(); }

void Reset() {
  Close();
  st = State{};
}

void Start(unsigned f) {
  if (platform::detail::Headless() || !OpenDevice()) return;
  st.device->Tone(f);
}

void Stop() {
  if (st.open) st.device->Tone(0);
}

void Close() {
  if (st.open) st.device->Close();
  st.open = false;
  st.tried = false;
}

}  // namespace sound
