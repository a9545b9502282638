#include "interact/commands.h"

#include "platform/dos.h"

namespace pv {

int ModifierAddend() {
  const uint8_t flags = dos::ShiftFlags();
  if (flags & (dos::kRightShift | dos::kLeftShift)) return kShiftAddend;
  if (flags & dos::kAlt) return kAltAddend;
  return 0;  // Ctrl and the lock keys add nothing
}

CommandCode ReadCommand() {
  const uint8_t ch = dos::ReadKey();
  if (ch != 0) return ch;
  const uint8_t scan = dos::ReadKey();
  // The flags are those at the moment the key is taken, not when it was struck.
  return static_cast<CommandCode>(kExtendedBase + scan + ModifierAddend());
}

}  // namespace pv

namespace pv {
// The command table and the scan codes must agree.
static_assert(cmd::F1 == kExtendedBase + scan::F1);
static_assert(cmd::Home == kExtendedBase + scan::Home);
static_assert(cmd::Up == kExtendedBase + scan::Up);
static_assert(cmd::PgUp == kExtendedBase + scan::PgUp);
static_assert(cmd::Left == kExtendedBase + scan::Left);
static_assert(cmd::Right == kExtendedBase + scan::Right);
static_assert(cmd::Down == kExtendedBase + scan::Down);
static_assert(cmd::PgDn == kExtendedBase + scan::PgDn);
static_assert(cmd::Ins == kExtendedBase + scan::Ins);
static_assert(cmd::Del == kExtendedBase + scan::Del);
static_assert(cmd::ScrollUp == kExtendedBase + scan::Up + kShiftAddend);
static_assert(cmd::ScrollLeft == kExtendedBase + scan::Left + kShiftAddend);
static_assert(cmd::ScrollRight == kExtendedBase + scan::Right + kShiftAddend);
static_assert(cmd::ScrollDown == kExtendedBase + scan::Down + kShiftAddend);
}  // namespace pv
