// Pieces the DOS service files share among themselves; not for the logic.
#pragma once

#include <string_view>

namespace dos::detail {

// One line of the run-time error report (UTF-8, without its line end), to
// stderr or to a test's capture.
void WriteErrorLine(std::string_view utf8);

void ResetConsole();
void ResetHeap();

}  // namespace dos::detail
