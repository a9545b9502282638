// The text console, the run-time error report and the notional heap.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/cp866.h"
#include "platform/dos.h"
#include "temp_dir.h"

namespace {

// Text attribute, output buffer and notional heap are process-wide, so the services are reset
// before and after each test.
class DosConsole : public ::testing::Test {
 protected:
  void SetUp() override { dos::ResetServices(); }
  void TearDown() override { dos::ResetServices(); }
};

// Runs `body` with stdout pointing at `path`; restores stdout afterwards.
template <class F>
void WithStdoutAt(const char* path, F body) {
  // Pending output must reach the real stdout before the descriptor changes, or it would land in
  // the file.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  dup2(fd, STDOUT_FILENO);
  close(fd);
  try {
    body();
  } catch (...) {
    // A failed write leaves stdio's error mark on stdout, which would outlast the switch back.
    std::clearerr(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    throw;
  }
  // Flushed while the descriptor still leads to the file; after dup2 the text would come out on
  // the real stdout.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(DosConsole, ColoursOnATerminalAsEscapeCodes) {
  // PC colours have blue in bit 0 and red in bit 2, ANSI the other way round: 4 becomes 31 and 1
  // becomes 34. Values 8 to 15 use the 90s, and blinking adds a 5: 142 is 128+14, so 93 with
  // blink.
  struct Case {
    int colour;
    const char* expect;
  } cases[] = {
      {7, "Ж"},                                  // the terminal's own colour
      {4, "\x1b[0;31mЖ\x1b[0m"},                 // red
      {1, "\x1b[0;34mЖ\x1b[0m"},                 // blue: PC and ANSI order differ
      {6, "\x1b[0;33mЖ\x1b[0m"},                 // brown
      {14, "\x1b[0;93mЖ\x1b[0m"},                // yellow (bright)
      {142, "\x1b[0;93;5mЖ\x1b[0m"},             // blinking yellow
      {21, "\x1b[0;35;5mЖ\x1b[0m"},              // 21 mod 16 = magenta, blinking
  };
  for (const Case& c : cases) {
    dos::ConsoleCapture capture({}, /*terminal=*/true);
    dos::TextColor(c.colour);
    dos::ConsoleWrite("Ж"_866);
    EXPECT_EQ(capture.Output(), c.expect) << c.colour;
  }
}

TEST_F(DosConsole, NoEscapeCodesWhenNotATerminal) {
  {
    dos::ConsoleCapture capture;
    dos::TextColor(142);
    dos::StdOut() << "Input file "_866.c_str() << 42 << '\n';
    EXPECT_EQ(capture.Output(), "Input file 42\n");
  }
  // The real stdout, here a file.
  const testtmp::TempDir tmp;
  const std::string path = tmp / "console_out.txt";
  WithStdoutAt(path.c_str(), [] {
    dos::TextColor(4);
    dos::ConsoleWrite("Справка ─"_866);
  });
  EXPECT_EQ(ReadAll(path), "Справка ─");
}

TEST_F(DosConsole, FailedConsoleWriteIsADiskWriteError) {
  dos::TextColor(2);
  int code = -1;
  // Writes to /dev/full fail for lack of space. code starts at -1, so a body that never ran cannot
  // pass.
  WithStdoutAt("/dev/full", [&] { code = dos::ExitCodeOf([] { dos::StdOut() << "banner\n"; }); });
  EXPECT_EQ(code, dos::errDiskWrite);
}

TEST_F(DosConsole, AttributeKeepsBackgroundAndRestores) {
  EXPECT_EQ(dos::TextAttr(), 7);
  dos::SetTextAttr(0x1F);
  // Only the foreground and blink bits change: 0x1F keeps background 1 and becomes 0x14, then 142
  // gives blink 0x80 + background 0x10 + colour 0x0E = 0x9E.
  dos::TextColor(4);
  EXPECT_EQ(dos::TextAttr(), 0x14);
  dos::TextColor(142);
  EXPECT_EQ(dos::TextAttr(), 0x9E);
  dos::ConsoleCapture capture({}, true);
  dos::ConsoleWrite("x");
  EXPECT_EQ(capture.TakeOutput(), "\x1b[0;93;5;44mx\x1b[0m");
  // Setting the mode puts the attribute back to 7, even when the mode stays the same.
  dos::SetTextMode(dos::GetTextMode());
  EXPECT_EQ(dos::TextAttr(), 7);
  EXPECT_EQ(dos::GetTextMode(), 3);
  dos::SetTextMode(1);
  EXPECT_EQ(dos::GetTextMode(), 1);
}

TEST_F(DosConsole, StdOutFollowsItsBufferAndResetPointsItBack) {
  dos::ConsoleCapture capture;
  std::ostringstream elsewhere;
  // From here StdOut writes to the string stream, and the capture sees nothing until ResetServices
  // puts the terminal buffer back.
  dos::StdOut().rdbuf(elsewhere.rdbuf());
  dos::StdOut() << "graphics";
  dos::TextColor(5);
  dos::ResetServices();
  EXPECT_EQ(dos::StdOut().rdbuf(), dos::TerminalBuffer());
  EXPECT_EQ(dos::TextAttr(), 7);
  dos::StdOut() << "text";
  EXPECT_EQ(elsewhere.str(), "graphics");
  EXPECT_EQ(capture.Output(), "text");
}

TEST_F(DosConsole, ReadLineCutsAndDiscardsTheRest) {
  // The limit counts bytes, and what exceeds it is dropped up to the line's end, so the next call
  // starts on the next line. "Да" takes four bytes, so a limit of 3 leaves one letter. The last
  // line needs no newline, and reading on past the end gives empty strings.
  dos::ConsoleCapture capture("abcdefgh\nДемо-файл.plt\r\nДа\nshort\nlast");
  EXPECT_EQ(dos::ConsoleReadLine(5), "abcde");
  EXPECT_EQ(dos::ConsoleReadLine(8), "Демо");   // the host's bytes: two a letter
  EXPECT_EQ(dos::ConsoleReadLine(3), "Д");      // no half letter is kept
  EXPECT_EQ(dos::ConsoleReadLine(40), "short");
  EXPECT_EQ(dos::ConsoleReadLine(40), "last");
  EXPECT_EQ(dos::ConsoleReadLine(40), "");
  EXPECT_EQ(dos::ConsoleReadLine(40), "");
  EXPECT_EQ(capture.Output(), "");  // no echo when the input is no terminal
}

TEST_F(DosConsole, ReadLineFromRealStdin) {
  const testtmp::TempDir tmp;
  const std::string path = tmp / "console_in.txt";
  std::ofstream(path, std::ios::binary) << "0123456789ABCDEF\r\nЯ\n";
  std::fflush(stdin);
  const int saved = dup(STDIN_FILENO);
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  dup2(fd, STDIN_FILENO);
  close(fd);
  const std::string first = dos::ConsoleReadLine(10);
  const std::string second = dos::ConsoleReadLine(10);
  const std::string third = dos::ConsoleReadLine(10);
  dup2(saved, STDIN_FILENO);
  close(saved);
  // The third read met the end of the file; that mark must not stay on stdin for later tests.
  std::clearerr(stdin);
  EXPECT_EQ(first, "0123456789");
  EXPECT_EQ(second, "Я");
  EXPECT_EQ(third, "");
}

TEST_F(DosConsole, EchoOnATerminalIsInTheCurrentColour) {
  dos::ConsoleCapture capture("demo\n", true);
  dos::TextColor(14);
  EXPECT_EQ(dos::ConsoleReadLine(40), "demo");
  EXPECT_EQ(capture.Output(), "\x1b[0;93mdemo\x1b[0m\n");
}

// stdin and stdout on a real pseudo-terminal: colour codes are written and
// the terminal's own echo of the typed line appears in the current colour.
TEST_F(DosConsole, OnARealTerminal) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // The user types only once the prompt colour is on the screen, as a user
  // would; what the terminal shows is collected meanwhile.
  std::string shown;
  // The thread alone touches shown until join; the main thread reads it only afterwards, so no
  // lock is needed.
  std::thread user([&] {
    const std::string prompt = "\x1b[0;93m";
    const std::string done = "demo\r\n\x1b[0m";
    bool typed = false;
    // Only polls that find nothing count towards the limit: 500 of 10 ms, five seconds of silence
    // in all.
    for (int waited = 0; waited < 5000 && shown.find(done) == std::string::npos;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) {
        waited += 10;
        continue;
      }
      char buf[256];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      shown.append(buf, n);
      if (!typed && shown.find(prompt) != std::string::npos) {
        typed = write(master, "demo\n", 5) == 5;
      }
    }
    if (!typed) (void)!write(master, "demo\n", 5);  // never leave the read hanging
  });

  std::fflush(stdout);
  const int savedOut = dup(STDOUT_FILENO);
  const int savedIn = dup(STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  dup2(slave, STDIN_FILENO);
  dos::TextColor(4);
  dos::ConsoleWrite("Ж"_866);
  dos::TextColor(14);
  const std::string line = dos::ConsoleReadLine(40);
  std::fflush(stdout);
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedIn, STDIN_FILENO);
  close(savedOut);
  close(savedIn);
  std::clearerr(stdin);
  // The thread is joined while the slave is still open, so it can collect the final colour reset;
  // closing first could end its read early.
  user.join();
  close(slave);
  close(master);
  EXPECT_EQ(line, "demo");
  // The terminal echoes Enter as CR LF before the program resets the colour.
  EXPECT_EQ(shown, "\x1b[0;31mЖ\x1b[0m\x1b[0;93mdemo\r\n\x1b[0m");
}

TEST_F(DosConsole, RunErrorReportsOneLineAndExitsWithTheNumber) {
  dos::ConsoleCapture capture;
  EXPECT_EQ(dos::ExitCodeOf([] { dos::RunError(dos::errDiskWrite, "writing СПИСОК.TXT"); }),
            101);
  EXPECT_EQ(capture.Errors(),
            "pltview: run-time error 101 (disk write error): writing СПИСОК.TXT\n");
  EXPECT_EQ(capture.Output(), "");
  EXPECT_EQ(dos::ExitCodeOf([] { dos::Exit(0); }), 0);
}

// The number depends on the operation as well as the error: EISDIR gives 5 on opening but 100 on
// reading, while ENOSPC gives 101 on opening as on writing.
TEST(DosErrors, HostErrorsMapToDosNumbers) {
  struct Case {
    int err;
    dos::IoOp op;
    int expect;
  } cases[] = {
      {ENOENT, dos::IoOp::Open, 2},  {ENOTDIR, dos::IoOp::Open, 3},
      {ENAMETOOLONG, dos::IoOp::Open, 3}, {EMFILE, dos::IoOp::Open, 4},
      {ENFILE, dos::IoOp::Open, 4},  {EACCES, dos::IoOp::Open, 5},
      {EPERM, dos::IoOp::Open, 5},   {EROFS, dos::IoOp::Open, 5},
      {EISDIR, dos::IoOp::Open, 5},  {ENOSPC, dos::IoOp::Open, 101},
      {EINVAL, dos::IoOp::Open, 5},  {EIO, dos::IoOp::Read, 100},
      {EISDIR, dos::IoOp::Read, 100}, {EIO, dos::IoOp::Write, 101},
      {ENOSPC, dos::IoOp::Write, 101}, {EFBIG, dos::IoOp::Write, 101},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::DosError(c.err, c.op), c.expect) << c.err;
}

// --- heap ---------------------------------------------------------------------

class DosHeap : public DosConsole {};

// Swallows the error report. The plain function pointer takes only lambdas that capture nothing.
int ExitCodeOf(void (*f)()) {
  dos::ConsoleCapture quiet;
  return dos::ExitCodeOf(f);
}

TEST_F(DosHeap, LargestFreeBlockFollowsAllocations) {
  EXPECT_EQ(dos::MaxAvail(), dos::kHeapSize);
  void* small = dos::GetMem(1);
  EXPECT_EQ(dos::MaxAvail(), dos::kHeapSize - 8);  // charged in 8-byte units
  void* a = dos::GetMem(100000);
  void* b = dos::GetMem(100000);
  void* c = dos::GetMem(100000);
  // The one-byte block took 8, so 8 + 3*100000 + 99992 fills a heap of 400000 exactly.
  void* d = dos::GetMem(100000 - 8);
  EXPECT_EQ(dos::MaxAvail(), 0);
  static_cast<uint8_t*>(b)[99999] = 1;  // real memory behind the figure

  dos::FreeMem(b, 100000);
  EXPECT_EQ(dos::MaxAvail(), 100000);
  dos::FreeMem(d, 100000 - 8);
  EXPECT_EQ(dos::MaxAvail(), 100000);  // d is not next to b: no merge
  // Freeing c joins the holes of b and d into 100000 + 100000 + 99992 = 299992.
  dos::FreeMem(c, 100000);
  EXPECT_EQ(dos::MaxAvail(), 300000 - 8);  // merges with both neighbours
  dos::FreeMem(small, 1);
  dos::FreeMem(a, 100000);
  EXPECT_EQ(dos::MaxAvail(), dos::kHeapSize);

  // First fit: a freed hole is used again before the tail.
  void* x = dos::GetMem(64);
  void* y = dos::GetMem(64);
  dos::FreeMem(x, 64);
  // z fits into the 64-byte hole x left, so the tail still starts after 128 bytes; taken from the
  // tail it would leave 16 bytes less.
  void* z = dos::GetMem(16);
  EXPECT_EQ(dos::MaxAvail(), dos::kHeapSize - 128);
  dos::FreeMem(z, 16);
  dos::FreeMem(y, 64);
  EXPECT_EQ(dos::MaxAvail(), dos::kHeapSize);
}

TEST_F(DosHeap, OverflowAndBadFreeStopTheProgram) {
  EXPECT_EQ(ExitCodeOf([] { dos::GetMem(dos::kHeapSize + 1); }), dos::errOutOfMemory);
  // Rounding this size up to a multiple of 8 in 32 bits would wrap to 0, so it must be refused and
  // not turned into an empty block.
  EXPECT_EQ(ExitCodeOf([] { dos::GetMem(UINT32_MAX); }), dos::errOutOfMemory);
  EXPECT_EQ(dos::MaxAvail(), dos::kHeapSize);
  EXPECT_EQ(ExitCodeOf([] {
              void* p = dos::GetMem(10);
              dos::FreeMem(p, 10);
              dos::FreeMem(p, 10);
            }),
            dos::errInvalidPointer);
  void* whole = dos::GetMem(dos::kHeapSize);
  EXPECT_NE(whole, nullptr);
  EXPECT_EQ(ExitCodeOf([] { dos::GetMem(1); }), dos::errOutOfMemory);
  dos::ResetServices();  // also gives back what a run left allocated
  EXPECT_EQ(dos::MaxAvail(), dos::kHeapSize);
}

}  // namespace
