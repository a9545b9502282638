// Set-up of the platform layer for one run of the program: which display
// backend, which screen, scripted input. The program logic never sees which
// backend runs.
#pragma once

#include <string>
#include <vector>

namespace display {
class Backend;
}
namespace sound {
class Device;
}

namespace platform {

struct Options {
  bool ega = false;           // 640 x 350 instead of 640 x 480
  bool noMouse = false;       // the mouse reset reports no driver
  bool headless = false;      // no window; virtual clock; Esc when input ends
  std::string keys;           // --keys tokens, delivered before live input
  std::string screenshot;     // PNG written when the program ends
  int scale = 0;              // window and screenshot scale, 0 = largest that fits
                              // (screenshots: 1)
  std::string title = "pltview";
};

// The window backend and speaker that runs without --headless use. The host
// front end hands them in once, or a loader that the core calls when a run
// first needs them (its screen opens, or a tone sounds); the loader fills
// both, or returns false with the reason. Without them such a run cannot
// open its screen and ends with the graphics start error, the reason on
// stderr; its tones are skipped.
void UseWindowBackend(display::Backend* window, sound::Device* speaker);
using WindowLoader = bool (*)(display::Backend*& window, sound::Device*& speaker,
                              std::string* error);
void UseWindowLoader(WindowLoader load);

// Prepares every service for a run (also resets all platform state, so the
// program can run several times in one process). Fails with a message when
// the --keys text does not parse.
bool Init(const Options& options, std::string* error);
// The same for a run that follows an OpenRequest: the screen the run had
// stays open for the next one.
bool InitKeepingScreen(const Options& options, std::string* error);
// Ends the run: writes the --screenshot file if asked, closes the window.
// Returns 0, or the DOS error number of the first screenshot of the run
// that could not be written (each reported on stderr when it failed).
int Shutdown();
// A screenshot now (the shot: token, --screenshot at the end): failures are
// reported on stderr and remembered for Shutdown.
void SaveScreenshot(const std::string& path);
const Options& CurrentOptions();

// Ends the running program at its next polling point, to run it again with
// this plot as if it had been started with it (a file dropped on the
// window). Thrown from that polling point and caught by the host's run.
struct OpenRequest {
  std::string hostPath;
};
void RequestOpen(const std::string& hostPath);

// The window title names the program and the plot file (UTF-8 text).
void SetWindowTitle(const std::string& title);

// Saves the screen as the program drew it (no mouse cursor) as a PNG file,
// each pixel a square of the --scale factor (1 when none was given).
// Written beside the target and renamed over it: a failure leaves the old
// file as it was; dosError receives the DOS error number of a failure.
bool SaveScreenPng(const std::string& path, std::string* error, int* dosError = nullptr);
// Screenshots are PNG files: empty when the name ends in ".png" (any case),
// else the sentence that says so, for --screenshot and shot: alike.
std::string ScreenshotNameProblem(const std::string& path);
// Reads a PNG written by SaveScreenPng back as 0xRRGGBB pixels (tests).
bool LoadPng(const std::string& path, int& width, int& height,
             std::vector<uint32_t>& rgb, std::string* error);

// --- scripted input (the --keys tokens) for tests -----------------------------
// Appends tokens to the script at run time.
bool AddScript(const std::string& tokens, std::string* error);

}  // namespace platform
