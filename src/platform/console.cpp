// The text console: coloured output to the user's terminal, line input,
// the remembered text mode, and the program's standard output stream.
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/dos_internal.h"

namespace dos {

struct ConsoleCapture::State {
  std::string output;
  std::string errors;
  std::string input;
  std::size_t inputPos = 0;
  bool terminal = false;
};

namespace {

constexpr int kNormalAttr = 0x07;
constexpr int kColourText = 3;
constexpr const char* kSgrReset = "\x1b[0m";

struct Console {
  int attr = kNormalAttr;
  int mode = kColourText;
};
Console console;
ConsoleCapture::State* capture = nullptr;

bool OutputIsTerminal() { return capture ? capture->terminal : isatty(STDOUT_FILENO) == 1; }
bool InputIsTerminal() {
  return capture ? capture->terminal
                 : isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

// The ANSI colour that shows a PC colour: the PC puts blue in bit 0 and red
// in bit 2, ANSI the other way round.
int AnsiColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Escape sequence for an attribute; none for the normal one, so plain text
// keeps the terminal's own colours.
std::string Sgr(int attr) {
  if (attr == kNormalAttr) return {};
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  std::string s = "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + AnsiColour(fg & 7));
  if (attr & 0x80) s += ";5";
  if (bg) s += ";" + std::to_string(40 + AnsiColour(bg));
  return s + "m";
}

void Emit(std::string_view utf8) {
  if (utf8.empty()) return;
  if (capture) {
    capture->output += utf8;
    return;
  }
  const bool ok = std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size() &&
                  std::fflush(stdout) == 0;
  if (!ok) {
    // Drop what could not be written, so it does not turn up later.
    __fpurge(stdout);
    std::clearerr(stdout);
    RunError(errDiskWrite, "writing to the console");
  }
}

// Unbuffered, so each write takes the attribute in force when it is made.
class TerminalStreamBuf : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    ConsoleWrite(std::string_view(&c, 1));
    return ch;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    ConsoleWrite(std::string_view(s, static_cast<std::size_t>(n)));
    return n;
  }
};

TerminalStreamBuf terminalBuf;

std::ostream& MakeStdOut() {
  static std::ostream out(&terminalBuf);
  // A run-time error raised while writing must end the program, not just
  // mark the stream bad.
  out.exceptions(std::ios::badbit);
  return out;
}

// A line longer than this is not read to its end: what follows counts as
// its end, so an endless line (a device, a file without line ends) can
// neither fill the memory nor hold the program for ever.
constexpr std::size_t kLongestLine = std::size_t{1} << 20;

// One line from stdin, without its line end, of which at most `keep` bytes
// are kept; the rest is read in pieces and dropped. Empty at end of input.
std::string ReadHostLine(std::size_t keep) {
  std::string line;
  std::size_t seen = 0;
  for (;;) {
    const int ch = std::getc(stdin);
    if (ch == EOF) {
      if (std::ferror(stdin)) {
        const int err = errno;
        std::clearerr(stdin);
        if (err == EINTR) continue;
        RunError(DosError(err, IoOp::Read), "reading the console");
      }
      std::clearerr(stdin);
      break;
    }
    if (ch == '\n' || ++seen > kLongestLine) break;
    if (line.size() < keep) line += static_cast<char>(ch);
  }
  return line;
}

std::string ReadCapturedLine() {
  std::string& in = capture->input;
  std::size_t& pos = capture->inputPos;
  const std::size_t end = in.find('\n', pos);
  std::string line = in.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  pos = end == std::string::npos ? in.size() : end + 1;
  return line;
}

}  // namespace

void TextColor(int colour) {
  colour &= 0xFF;
  console.attr = (console.attr & 0x70) | (colour & 0x0F) | (colour > 15 ? 0x80 : 0);
}

int TextAttr() { return console.attr; }

void SetTextAttr(int attr) { console.attr = attr & 0xFF; }

void ConsoleWrite(std::string_view text) { ConsoleWriteHost(cp866::ToUtf8(text)); }

void ConsoleWriteHost(std::string_view utf8) {
  if (utf8.empty()) return;
  const std::string sgr = OutputIsTerminal() ? Sgr(console.attr) : std::string();
  if (sgr.empty()) {
    Emit(utf8);
  } else {
    Emit(sgr + std::string(utf8) + kSgrReset);
  }
}

std::string ConsoleReadLine(std::size_t maxBytes) {
  const std::string sgr = InputIsTerminal() ? Sgr(console.attr) : std::string();
  std::string line;
  if (capture) {
    line = ReadCapturedLine();
    // What the terminal would have echoed.
    if (capture->terminal) capture->output += sgr + line + (sgr.empty() ? "" : kSgrReset) + "\n";
  } else {
    Emit(sgr);
    line = ReadHostLine(maxBytes + 1);
    if (!sgr.empty()) Emit(kSgrReset);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > maxBytes) {
    // Cut at a character boundary: no half letter is kept.
    std::size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) --n;
    line.resize(n);
  }
  return line;
}

int GetTextMode() { return console.mode; }

void SetTextMode(int mode) {
  console.mode = mode;
  console.attr = kNormalAttr;
}

std::ostream& StdOut() {
  static std::ostream& out = MakeStdOut();
  return out;
}

std::streambuf* TerminalBuffer() { return &terminalBuf; }

ConsoleCapture::ConsoleCapture(std::string input, bool terminal)
    : state_(std::make_unique<State>()), previous_(capture) {
  state_->input = std::move(input);
  state_->terminal = terminal;
  capture = state_.get();
}

ConsoleCapture::~ConsoleCapture() { capture = previous_; }

std::string ConsoleCapture::Output() const { return state_->output; }

std::string ConsoleCapture::TakeOutput() {
  std::string out = std::move(state_->output);
  state_->output.clear();
  return out;
}

std::string ConsoleCapture::Errors() const { return state_->errors; }

void ConsoleCapture::AddInput(std::string_view utf8) { state_->input += utf8; }

void ReportLine(std::string_view utf8) { detail::WriteErrorLine(utf8); }

namespace detail {

void WriteErrorLine(std::string_view utf8) {
  if (capture) {
    capture->errors += utf8;
    capture->errors += '\n';
    return;
  }
  std::fflush(stdout);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void ResetConsole() {
  console = Console{};
  std::ostream& out = StdOut();
  out.rdbuf(&terminalBuf);
  out.clear();
}

}  // namespace detail

}  // namespace dos
