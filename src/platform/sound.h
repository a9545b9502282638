// The PC speaker: a square-wave tone generator behind a small device
// interface. The core stays silent; a window backend hands in a device.
#pragma once

#include <cstdint>

namespace sound {

inline constexpr int kSampleRate = 48000;

// n samples of the square wave of f hertz (silence for 0), going on from phase.
void Render(unsigned f, int16_t* out, int n, double& phase);

// Where the tones sound. Opened at the first tone of a window run; a device
// that cannot open skips the tones without a word.
class Device {
 public:
  virtual ~Device() = default;
  virtual bool Open() = 0;
  // The tone to sound from now on, 0 for silence.
  virtual void Tone(unsigned hertz) = 0;
  virtual bool Playing() const = 0;
  virtual void Close() = 0;
};

// A tone is sounding through a device.
bool Playing();

}  // namespace sound
