// The platform core's services as a window module sees them.
#include "platform/window_module.h"

#include "platform/graph.h"
#include "platform/platform.h"

namespace display {

// Built on the first call and kept until the program exits, so a pointer to the table stays valid
// between calls.
const WindowHost& CoreWindowHost() {
  // The initialisers must keep the field order of WindowHost; a field left out would be a null
  // function pointer.
  static const WindowHost host{
      .screen = bgi::screen,
      .screenVersion = bgi::screenversion,
      .cursor = mousedrv::State,
      .cursorVersion = mousedrv::detail::Version,
      .compose =
          [](detail::Rect r, uint32_t* out) {
            // Screen and cursor are fetched on every call, so the result shows their state at that
            // moment. The lambda captures nothing, which lets it convert to a plain function
            // pointer.
            detail::ComposeRect(bgi::screen(), mousedrv::State(), r, out);
          },
      .translateKey = keyboard::Translate,
      .translateChord = keyboard::TranslateChord,
      .pushKey = keyboard::Push,
      .toggleInsert = keyboard::ToggleInsert,
      .setLiveFlagsSource = keyboard::SetLiveFlagsSource,
      .hostMotion = mousedrv::detail::HostMotion,
      .hostButton = mousedrv::detail::HostButton,
      .hostWheel = mousedrv::detail::HostWheel,
      .setWarpHook = mousedrv::detail::SetWarpHook,
      .nowMicros = platform::detail::NowMicros,
      .sleepUntil = platform::detail::SleepUntilMicros,
      .noteActivity = platform::detail::NoteActivity,
      .requestOpen = [](const char* hostPath) { platform::RequestOpen(hostPath); },
      .requestQuit = platform::detail::RequestQuit,
      .renderTone = sound::Render,
  };
  return host;
}

}  // namespace display
