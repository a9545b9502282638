// The spine of the program: the main program and one drawing pass.
#pragma once

#include <string>
#include <vector>

namespace pv {

// The main program, from start-up to the exit code (ends by dos::Exit).
void MainProgram();

// One complete reading and drawing of the plot file.
void DrawPass();

// Parses the command line, sets up the platform, runs the main program and
// returns its exit code. argv[0] is the program name.
int RunProgram(const std::vector<std::string>& args);

}  // namespace pv
