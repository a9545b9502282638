// Starts a headless run of the platform layer for a test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace testrun {

inline void StartHeadless(const std::string& keys, bool noMouse = false, bool ega = false) {
  platform::Options o;
  o.headless = true;
  o.keys = keys;
  o.noMouse = noMouse;
  o.ega = ega;
  std::string error;
  ASSERT_TRUE(platform::Init(o, &error)) << error;
}

}  // namespace testrun
