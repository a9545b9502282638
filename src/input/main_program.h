// The spine of the program: the main program and one drawing pass.
#pragma once

namespace pv {

// The main program, from start-up to the exit code (ends by dos::Exit).
void MainProgram();

// One complete reading and drawing of the plot file.
void DrawPass();

}  // namespace pv
