#include "fuzz_entry.h"

#include <algorithm>

#include "host/run_program.h"
#include "input/main_program.h"
#include "input/plot_reader.h"
#include "platform/graph.h"

namespace pvfuzz {
namespace {

// View commands as --keys tokens, 64 of them, so that a control byte picks
// one evenly. Most change what is drawn (zoom, scrolls, pans, bands, the
// clipping switch); the help and information windows, which cost much and
// show little of the plot, have one entry each. Bands start at the pointer
// and span a few steps, so chains of them reach very high magnifications.
// Mouse positions are those of the 640 x 480 frame (on the 350-line screen
// they land elsewhere, which is as good a test).
const char* const kCommands[] = {
    "",
    "PgDn",
    "PgUp",
    "PgDn PgDn PgDn PgDn PgDn",
    "PgUp PgUp PgUp PgUp PgUp",
    "PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn",
    "Shift+Right",
    "Shift+Left",
    "Shift+Up",
    "Shift+Down",
    "Shift+Right Shift+Right Shift+Right Shift+Right Shift+Right",
    "Shift+Left Shift+Left Shift+Left Shift+Left Shift+Left",
    "Shift+Down Shift+Down Shift+Down Shift+Down Shift+Down",
    "Shift+Up Shift+Up Shift+Up Shift+Up Shift+Up",
    "Ctrl+T",
    "Ctrl+U",
    "Ctrl+V",
    "Ctrl+W",
    "Ctrl+T Ctrl+T Ctrl+T Ctrl+T Ctrl+T Ctrl+T Ctrl+T Ctrl+T",
    "Ctrl+U Ctrl+U Ctrl+U Ctrl+U Ctrl+U Ctrl+U Ctrl+U Ctrl+U",
    "Ctrl+V Ctrl+V Ctrl+V Ctrl+V Ctrl+V Ctrl+V Ctrl+V Ctrl+V",
    "Ctrl+W Ctrl+W Ctrl+W Ctrl+W Ctrl+W Ctrl+W Ctrl+W Ctrl+W",
    "Home",
    "Home PgDn PgDn",
    "Del",
    "Del PgDn",
    "Enter Right Down Enter",
    "Enter Left Left Up Enter",
    "Enter Right Right Right Up Up Enter",
    "Enter Down Down Down Down Down Right Enter",
    "Enter Right Right Right Right Right Down Enter",
    "- - - - - - - - - Enter Right Right Right Right Right Right Down Down Down Down Down Down Enter",
    "+ + + + + + + + + + + + + + + + + + + + Enter Right Down Enter",
    "Enter Right Enter",
    "Enter Right Right Down Esc",
    "Enter Esc",
    "Right Right Right Down Down",
    "Left Left Up Up Up",
    "= = = = = Left Left Left Left Up Up Up Up",
    "Ins",
    "0",
    "F1 a",
    "Space a",
    "click:320,240",
    "click:200,150 move:260,200 click:260,200",
    "move:100,100 move:500,400",
    "click:8,250",
    "click:610,250",
    "click:320,46",
    "click:320,452",
    "click:8,46",
    "down:309,466 move:100,466 up:100,466",
    "down:309,466 move:600,466 up:600,466",
    "down:624,240 move:624,60 up:624,60",
    "down:624,240 move:624,440 up:624,440",
    "click:584,33",
    "click:604,33",
    "click:624,33",
    "click:15,466",
    "click:604,466",
    "click:624,53",
    "click:624,446",
    "rclick:300,300",
    "mclick:300,300",
};
constexpr std::size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);
static_assert(kCommandCount == 64);

}  // namespace

std::vector<std::string> OptionsFor(const uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"pltview", "--headless"};
  const uint8_t flags = size > 0 ? data[0] : 0;
  if (flags & 1) args.push_back("--ega");
  if (flags & 2) args.push_back("--no-mouse");
  std::string keys;
  for (std::size_t i = 1; i < kControlBytes && i < size; ++i) {
    const char* c = kCommands[data[i] % kCommandCount];
    if (!*c) continue;
    if (!keys.empty()) keys += ' ';
    keys += c;
  }
  if (!keys.empty()) {
    args.push_back("--keys");
    args.push_back(keys);
  }
  return args;
}

Outcome RunOne(const uint8_t* data, std::size_t size) {
  static const std::string listing = ScratchDir() + "/OUT.LST";
  const std::size_t skip = size < kControlBytes ? size : kControlBytes;
  const std::string plot = WriteScratch("IN.PLT", data + skip, size - skip);

  std::vector<std::string> args = OptionsFor(data, size);
  args.push_back("--");
  args.push_back(plot);
  if (size > 0 && (data[0] & 4)) args.push_back(listing);

  uint64_t steps = 1;  // the first pass, then one for every token
  const auto keys = std::find(args.begin(), args.end(), "--keys");
  if (keys != args.end()) steps += 1 + std::count(keys[1].begin(), keys[1].end(), ' ');
  const uint64_t workBefore = bgi::workcount();
  Outcome out;
  out.exitCode = pv::RunProgram(args);
  const uint64_t workAfter = bgi::workcount();
  // The graphics start-up may set the counter back to 0.
  out.work = workAfter >= workBefore ? workAfter - workBefore : workAfter;
  out.workLimit = kScreensPerStep * kScreenPixels * steps + kWorkPerWord * pv::reader.wordsRead;
  return out;
}

Verdict CheckOne(const uint8_t* data, std::size_t size) {
  const Outcome out = RunOne(data, size);
  // Any input must end by itself with a drawn screen or a rejected file,
  // at a cost that follows what it shows.
  Verdict v;
  v.ok = out.ok();
  v.detail = "exit " + std::to_string(out.exitCode) + ", work " + std::to_string(out.work) +
             " of at most " + std::to_string(out.workLimit);
  return v;
}

}  // namespace pvfuzz
