// Starts a headless run for a test: the platform and the program's state as
// a fresh process has them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "input/run_reset.h"
#include "platform/platform.h"

namespace testrun {

inline void StartHeadless(const std::string& keys, bool noMouse = false, bool ega = false) {
  platform::Options o;
  o.headless = true;
  o.keys = keys;
  o.noMouse = noMouse;
  o.ega = ega;
  std::string error;
  ASSERT_TRUE(pv::ResetRun(o, &error)) << error;
}

}  // namespace testrun
