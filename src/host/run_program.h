// One run of the viewer as a Linux program: from its arguments to its exit
// code.
#pragma once

#include <string>
#include <vector>

namespace pv {

// Parses the command line, sets up the platform, runs the main program and
// returns its exit code. argv[0] is the program name. Runs may follow each
// other in one process: each starts from the state of a fresh process.
int RunProgram(const std::vector<std::string>& args);

}  // namespace pv
