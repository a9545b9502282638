// The text device behind the standard output once graphics run: every
// character is drawn with outtext at the console's own pen, inside the
// current DrawingArea.
#pragma once

#include <ostream>

namespace pv {

// Binds the stream to the graphics console and opens it for writing.
void AssignGraphConsole(std::ostream& stream);
void ConsolePutChar(char ch);

}  // namespace pv
