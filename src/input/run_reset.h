// A run of the program in a process that ran it before starts as a fresh
// process would: the tests, the fuzzers and a dropped plot rely on it.
#pragma once

#include <string>

namespace platform {
struct Options;
}

namespace pv {

// Resets the whole run: the platform's services (platform::Init, or
// InitKeepingScreen to keep the open window) and then every record of the
// program's state. False with a message when the options cannot be used.
bool ResetRun(const platform::Options& options, std::string* error, bool keepScreen = false);

}  // namespace pv
