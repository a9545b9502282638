// The DOS services the viewer's logic was written against: text console,
// keyboard, files, clock, speaker, heap and program exit. All strings that
// cross this interface are code page 866 bytes; conversion to and from the
// host's UTF-8 happens inside the platform layer only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace dos {

// Resets every DOS service to its start state (terminal output, text
// attribute 7, text mode 3, an empty heap); called by platform::Init. The
// console capture of a test (ConsoleCapture below) stays in place, since a
// test sets it up before the run that calls this.
void ResetServices();

// --- program exit -----------------------------------------------------------
// Thrown to end the program with an exit code; caught by RunProgram, so the
// program can run in-process under tests.
struct ProgramExit {
  int code;
};
[[noreturn]] void Exit(int code);
// The run-time error report of a failed file or console operation: one line
// on stderr naming the error and what failed (UTF-8 text), then exit with
// the DOS error number.
[[noreturn]] void RunError(int ioError, std::string_view what);

// DOS error numbers used as exit codes.
inline constexpr int errFileNotFound = 2;
inline constexpr int errPathNotFound = 3;
inline constexpr int errTooManyFiles = 4;
inline constexpr int errAccessDenied = 5;
inline constexpr int errNotEnoughMemory = 8;
inline constexpr int errDiskRead = 100;
inline constexpr int errDiskWrite = 101;
inline constexpr int errFileNotOpen = 103;
inline constexpr int errOutOfMemory = 203;
inline constexpr int errInvalidPointer = 204;

// The DOS error number of a failed host operation: opening or creating a
// file maps errno by a table (ENOENT 2, ENOTDIR 3, EMFILE 4, EACCES 5, ...,
// anything else 5); every failed read is 100 and every failed write 101.
enum class IoOp { Open, Read, Write };
int DosError(int hostErrno, IoOp op);

// --- text console -------------------------------------------------------------
// The attribute byte is the PC one: bits 0-3 foreground, 4-6 background,
// 7 blink; 7 (light grey on black) is the terminal's own default colour.
// Colours 0..15 as in the PC text modes; above 15 adds blink (colour mod 16).
void TextColor(int colour);
int TextAttr();
void SetTextAttr(int attr);
// Writes CP866 text in the current attribute to the terminal (UTF-8, with
// colour only when the terminal is a tty).
void ConsoleWrite(std::string_view cp866);
// The same for text that is the host's already (a file name as typed).
void ConsoleWriteHost(std::string_view utf8);
// One line of UTF-8 text on stderr (or a test's capture of it): the host's
// words beside a message of the program.
void ReportLine(std::string_view utf8);
// Reads one line of input (without its line end) as the host gives it
// (UTF-8 bytes); at most maxBytes are kept, cut at a character boundary,
// and the rest of the line is read in bounded pieces and discarded. End of
// input gives an empty line. On a terminal the typed echo shows in the
// current attribute.
std::string ConsoleReadLine(std::size_t maxBytes);
// A terminal has no video modes to switch: the number is only remembered
// (3, 80-column colour text, at start). Setting it restores attribute 7.
int GetTextMode();
void SetTextMode(int mode);

// The program's standard output stream. Before graphics it reaches the
// terminal (through ConsoleWrite); the graphics start re-points it to the
// graphics console by replacing its stream buffer.
std::ostream& StdOut();
// The buffer that writes to the terminal (for restoring after graphics).
std::streambuf* TerminalBuffer();

// --- keyboard (BIOS) ------------------------------------------------------------
// The key-waiting test. Also the main polling point: pumps window events,
// takes scripted input and paces an idle caller.
bool KeyPressed();
// Blocking read of one character; an extended key is 0 followed by its scan
// code on the next read.
uint8_t ReadKey();
// The BIOS shift-flag byte: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt.
uint8_t ShiftFlags();
inline constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08,
                         kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40,
                         kInsert = 0x80;

// --- clock and speaker -----------------------------------------------------------
void Delay(unsigned milliseconds);
void Sound(unsigned hertz);
void NoSound();
// Milliseconds of the program's clock (virtual in headless runs).
uint64_t Clock();

// --- heap ---------------------------------------------------------------------
// A notional DOS heap of fixed size, so the free-memory figures are the same
// on every run. Blocks are charged in 8-byte units, first fit, and freed
// blocks merge with their free neighbours. GetMem stops the program with
// run-time error 203 when the block does not fit; FreeMem of a block that
// GetMem did not give (or gave and was freed) stops it with error 204.
inline constexpr int32_t kHeapSize = 400000;
int32_t MaxAvail();
void* GetMem(uint32_t size);
void FreeMem(void* block, uint32_t size);

// --- files ------------------------------------------------------------------------
struct FileStamp {
  uint16_t year, month, day, hour, minute, second;
};

// File names are the host's bytes (UTF-8 as typed), whatever code page 866
// can show of them, spelt with '\' or '/' separators as DOS users wrote
// them.
//
// Maps such a name to a host path. A drive prefix "X:" is dropped and the
// rest kept as it stands: "C:\WORK\A.PLT" is /WORK/A.PLT, "C:A.PLT" is A.PLT
// in the current directory. A component that does not exist exactly is
// looked up case-insensitively (Latin and Cyrillic letters) in its
// directory; of several such matches the first in byte order is taken.
std::string HostPath(std::string_view dosName);

// Opens the file for reading only and reports size and modification stamp
// (local time, year in full, seconds truncated to 2-second steps). Returns 0
// or a DOS error number, with the reason in the host's words. Only regular
// files count and others are refused before they are opened: a directory,
// device or pipe gives 5 (access denied), as DOS refuses to open a
// directory.
int ProbeFile(std::string_view dosName, int64_t& size, FileStamp& stamp,
              std::string* reason = nullptr);

// Buffered byte stream for reading. Bytes past the end read as 0x1A and the
// stream stays at its end. A read error stops the program (error 100).
class FileCursor;

class ByteStream {
 public:
  ByteStream();
  ~ByteStream();
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;
  // A stream taken over closes the one it replaces.
  ByteStream& operator=(ByteStream&& other) noexcept;

  void Assign(std::string_view dosName, std::size_t bufferSize);
  // Opens (or reopens) from the first byte; a failure stops the program.
  void Reset();
  void Close();
  bool IsOpen() const;
  // The size of the file as the last Reset found it.
  int64_t Size() const { return openSize_; }
  // Which file the last Reset opened, as the host tells files apart.
  struct Identity {
    uint64_t dev = 0, ino = 0;
    int64_t size = 0, mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const Identity&) const = default;
  };
  const Identity& Opened() const { return opened_; }
  // The regular file at the stream's path now, as Opened tells it; none
  // while there is no regular file there.
  std::optional<Identity> OnDisk() const;

  // The offset of the next byte to be read.
  int64_t Position() const { return filled_ - (end_ - cur_); }
  // Goes on reading at this offset (within the buffer when it holds it).
  void Seek(int64_t offset);

  uint8_t Get() {
    if (cur_ < end_) return *cur_++;
    return Refill();
  }
  // Two bytes, low byte first: the plot reader's hot path, one bounds test
  // and one pointer step while the buffer holds the whole word; a word
  // split by the buffer's end (or beyond the file's) is read out of line.
  uint16_t GetWord() {
    if (end_ - cur_ >= 2) {
      const uint8_t* p = cur_;
      cur_ += 2;
      return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    return GetWordSlowly();
  }

 private:
  uint8_t Refill();
  uint16_t GetWordSlowly();
  friend class FileCursor;
  std::string name_;
  std::string hostPath_;
  std::unique_ptr<uint8_t[]> buf_;
  std::size_t cap_ = 0;
  const uint8_t* cur_ = nullptr;  // the bytes not yet taken: cur_..end_
  const uint8_t* end_ = nullptr;
  int fd_ = -1;
  bool eof_ = false;
  int64_t openSize_ = 0;
  int64_t filled_ = 0;  // the file offset just past the bytes in the buffer
  Identity opened_;
};

// A failed read of a FileCursor. It is not reported where it happens (a
// thread of a drawing pass) but by the thread that started the reading,
// as RunError(ioError, what).
struct ReadFailure {
  int ioError;
  std::string what;
};

// Reads the file a ByteStream has open at an offset and through a buffer of
// its own (by pread on the stream's descriptor, which must stay open), so
// that several cursors can read one file at the same time, on several
// threads. Its bytes are those the stream would read; the end of the file
// is where Next finds none.
class FileCursor {
 public:
  explicit FileCursor(std::size_t bufferSize = 8192);
  FileCursor(const FileCursor&) = delete;
  FileCursor& operator=(const FileCursor&) = delete;

  // Reads the stream's file from `offset` on. When `pauses`, every block
  // read is a pause of a long drawing pass (display::DrawingPause): only
  // for the thread that polls the display.
  void Start(const ByteStream& stream, int64_t offset, bool pauses);
  // The bytes of the file from Offset() on that the buffer holds.
  const uint8_t* Begin() const { return begin_; }
  const uint8_t* End() const { return end_; }
  int64_t Offset() const { return offset_; }
  // Goes on at this offset: within the buffer when it holds it.
  void Seek(int64_t offset);
  // Reads the bytes after End(); false (and none) at the end of the file.
  bool Next();

 private:
  bool ReadAt(int64_t offset);
  const ByteStream* stream_ = nullptr;
  std::unique_ptr<uint8_t[]> buf_;
  std::size_t cap_;
  const uint8_t* begin_ = nullptr;
  const uint8_t* end_ = nullptr;
  int64_t offset_ = 0;
  bool pauses_ = false;
  bool ended_ = false;  // Next found the end: it reads no more until a Seek
};

// Buffered text output; every write is checked: a failure stops the program
// with error 101 (or the error of the failed operation).
class TextFile {
 public:
  TextFile();
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Creates the file (an existing one is truncated); a failure stops the
  // program with the DOS error number.
  void Rewrite(std::string_view dosName, std::size_t bufferSize);
  void Write(std::string_view bytes);
  void Close();
  // Closes the file without writing what is still buffered (a run that
  // ended is set aside for the next one).
  void Abandon();
  bool IsOpen() const;

 private:
  void Flush();
  std::string name_;
  std::unique_ptr<char[]> buf_;
  std::size_t cap_ = 0;
  std::size_t len_ = 0;
  int fd_ = -1;
};

// --- test hooks -------------------------------------------------------------------
// While a ConsoleCapture lives, terminal output (as the terminal would get
// it, UTF-8) and run-time error reports are collected in strings instead of
// going to stdout and stderr, and line input is read from the given UTF-8
// text (its end is the end of input). `terminal` makes the console behave as
// if stdout and stdin were a terminal (colour codes, coloured echo).
class ConsoleCapture {
 public:
  explicit ConsoleCapture(std::string input = {}, bool terminal = false);
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // What was written so far (taking it clears it).
  std::string Output() const;
  std::string TakeOutput();
  std::string Errors() const;
  // Appends more input.
  void AddInput(std::string_view utf8);

  struct State;

 private:
  std::unique_ptr<State> state_;
  State* previous_ = nullptr;
};

// Runs body and gives the exit code it ended the program with, or -1 when
// it returned normally.
template <class F>
int ExitCodeOf(F&& body) {
  try {
    body();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

}  // namespace dos
