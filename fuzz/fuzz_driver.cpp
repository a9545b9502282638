// libFuzzer entry of every target: a verdict that is not ok is a crash, so
// libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pvfuzz::SilenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pvfuzz::ArmWatchdog("the input in hand");
  const pvfuzz::Verdict v = pvfuzz::CheckOne(data, size);
  pvfuzz::DisarmWatchdog();
  if (!v.ok) {
    std::fprintf(stderr, "%s\n", v.detail.c_str());
    std::abort();
  }
  return 0;
}
