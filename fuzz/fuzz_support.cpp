#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "fuzz_target.h"

namespace pvfuzz {
namespace {

// The watchdog thread looks at the deadline a few times a second; 0 is
// disarmed. Only the input's name crosses threads besides it.
std::atomic<int64_t> deadlineMs{0};
std::atomic<const char*> current{""};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Watch() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int64_t d = deadlineMs.load();
    if (d != 0 && NowMs() > d) {
      std::fprintf(stderr, "\nFAIL %s: still running after %d s: the run does not end\n",
                   current.load(), kSecondsPerInput);
      std::abort();
    }
  }
}

std::string scratch;

// Folders of processes that ended without their exit handlers (a crash,
// the watchdog, libFuzzer's own exit) are removed by the next one.
void RemoveStaleScratch(const std::string& base) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() < 4 || name.compare(0, 3, "pvf") != 0 ||
        name.find_first_not_of("0123456789", 3) != std::string::npos)
      continue;
    const long pid = std::atol(name.c_str() + 3);
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      std::filesystem::remove_all(e.path(), ec);
  }
}

void RemoveScratch() {
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
}

}  // namespace

void ArmWatchdog(const char* what) {
  static const bool started = (std::thread(Watch).detach(), true);
  (void)started;
  current.store(what);
  deadlineMs.store(NowMs() + int64_t{kSecondsPerInput} * 1000);
}

void DisarmWatchdog() { deadlineMs.store(0); }

void SilenceConsole() {
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
}

const std::string& ScratchDir() {
  if (scratch.empty()) {
    // In memory where the host has a tmpfs for it: a file system on disk
    // writes a truncated file back at its close, which costs more than
    // drawing most inputs.
    const char* env = std::getenv("TMPDIR");
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : env && *env ? env : "/tmp";
    // Its paths go into --keys tokens, which end at a blank.
    if (base.find_first_of(" \t\n") != std::string::npos) base = "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    RemoveStaleScratch(base);
    std::string d = base + "/pvf" + std::to_string(getpid());
    if (mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) std::abort();
    scratch = d;
    std::atexit(RemoveScratch);
  }
  return scratch;
}

std::string WriteScratch(const char* name, const uint8_t* data, std::size_t size) {
  const std::string path = ScratchDir() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
  return path;
}

}  // namespace pvfuzz
