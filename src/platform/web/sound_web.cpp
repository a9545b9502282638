// The speaker through Web Audio: a square-wave oscillator. A browser lets a
// page sound only after the user has done something on it; until then the
// tones are skipped, as on a machine without a speaker device.
#include <emscripten.h>

#include "platform/web/web_backend.h"

EM_JS(int, pltSoundOpen, (), { return Module.pltPage.soundOpen() ? 1 : 0; });
EM_JS(void, pltSoundTone, (unsigned hertz), { Module.pltPage.soundTone(hertz); });
EM_JS(int, pltSoundPlaying, (), { return Module.pltPage.soundPlaying() ? 1 : 0; });
EM_JS(void, pltSoundClose, (), { Module.pltPage.soundClose(); });

namespace sound::web {
namespace {

class PageSpeaker final : public Device {
 public:
  bool Open() override { return pltSoundOpen() != 0; }
  void Tone(unsigned hertz) override { pltSoundTone(hertz); }
  bool Playing() const override { return pltSoundPlaying() != 0; }
  void Close() override { pltSoundClose(); }
};

}  // namespace

Device& Speaker() {
  static PageSpeaker speaker;
  return speaker;
}

}  // namespace sound::web
