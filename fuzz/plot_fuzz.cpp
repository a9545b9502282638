// libFuzzer target: the whole drawing path on the input bytes.
#include <cstdlib>

#include "fuzz_entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pvfuzz::SilenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int code = pvfuzz::RunOne(data, size);
  // Any input must end by itself with a drawn screen or a rejected file.
  if (code != 0 && code != 100) std::abort();
  return 0;
}
