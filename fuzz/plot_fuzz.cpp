// libFuzzer target: the whole drawing path on the input bytes.
#include <cstdio>
#include <cstdlib>

#include "fuzz_entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pvfuzz::SilenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pvfuzz::Outcome out = pvfuzz::RunOne(data, size);
  // Any input must end by itself with a drawn screen or a rejected file,
  // at a cost that follows what it shows.
  if (!out.ok()) {
    std::fprintf(stderr, "exit code %d, work %llu of at most %llu\n", out.exitCode,
                 static_cast<unsigned long long>(out.work),
                 static_cast<unsigned long long>(out.workLimit));
    std::abort();
  }
  return 0;
}
