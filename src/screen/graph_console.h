// The text device behind the standard output once graphics run: every
// character is drawn with outtext at the console's own pen, inside the
// current DrawingArea.
#pragma once

#include <ios>
#include <istream>
#include <ostream>
#include <streambuf>

namespace pv {

// The device as a stream buffer of 128 characters. Opened for writing, the
// buffered characters are drawn when it is full and at every flush (the
// standard output is unit-buffered, so at the end of every write). Opened
// for reading, it reports a read error on the standard output and delivers
// end of stream.
class GraphConsoleBuf : public std::streambuf {
 public:
  static constexpr int kBufferSize = 128;

  GraphConsoleBuf();
  // Opening to append counts as writing; anything without out or app is a
  // read. Always succeeds.
  void ConsoleOpen(std::ios::openmode mode);
  // Drops whatever is buffered (a new run starts with an empty buffer).
  void Discard();
  bool OpenForReading() const { return reading_; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;
  int_type underflow() override;

 private:
  void ConsoleWrite();
  char buffer_[kBufferSize];
  bool reading_ = false;
};

// Binds the stream to the graphics console and opens it for writing.
void AssignGraphConsole(std::ostream& stream);
// Binds an input stream to a device of its own, opened for reading.
void AssignGraphConsole(std::istream& stream);
// Writes the read-error report to the standard output.
void ConsoleReadError();
// Draws or interprets one character at the pen (consoleX, consoleY).
void ConsolePutChar(char ch);

// How many characters a line ended by a line end can hold in the current
// area without the console starting a new line on its own.
int ConsoleLineRoom();

// Back to the state before graphics: empty buffer, standard output on the
// terminal.
void ResetGraphConsole();

}  // namespace pv
