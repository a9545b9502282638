#include <string>
#include <vector>

#include "input/main_program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return pv::RunProgram(args);
}
