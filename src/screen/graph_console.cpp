#include "screen/graph_console.h"

#include "input/view_state.h"
#include "platform/dos.h"
#include "platform/graph.h"

namespace pv {

namespace {

GraphConsoleBuf outputDevice;
GraphConsoleBuf inputDevice;

}  // namespace

GraphConsoleBuf::GraphConsoleBuf() { ConsoleOpen(std::ios::out); }

void GraphConsoleBuf::ConsoleOpen(std::ios::openmode mode) {
  reading_ = (mode & (std::ios::out | std::ios::app)) == 0;
  Discard();
}

void GraphConsoleBuf::Discard() {
  if (reading_) {
    setp(nullptr, nullptr);
  } else {
    setp(buffer_, buffer_ + kBufferSize);
  }
  setg(buffer_, buffer_, buffer_);
}

void GraphConsoleBuf::ConsoleWrite() {
  // Reset the put area before drawing: a character written while these are
  // drawn (nothing does so today) must not be handed over twice.
  const char* const end = pptr();
  setp(buffer_, buffer_ + kBufferSize);
  for (const char* p = buffer_; p < end; ++p) ConsolePutChar(*p);
}

GraphConsoleBuf::int_type GraphConsoleBuf::overflow(int_type ch) {
  if (reading_) return traits_type::eof();
  ConsoleWrite();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int GraphConsoleBuf::sync() {
  if (!reading_) ConsoleWrite();
  return 0;
}

GraphConsoleBuf::int_type GraphConsoleBuf::underflow() {
  if (reading_) ConsoleReadError();
  return traits_type::eof();
}

void AssignGraphConsole(std::ostream& stream) {
  outputDevice.ConsoleOpen(std::ios::out);
  stream.rdbuf(&outputDevice);
  // Each write operation ends with a flush, so its text is on the screen
  // before the caller changes the colour for the next one.
  stream.setf(std::ios::unitbuf);
}

void AssignGraphConsole(std::istream& stream) {
  inputDevice.ConsoleOpen(std::ios::in);
  stream.rdbuf(&inputDevice);
}

void ConsoleReadError() {
  std::ostream& out = dos::StdOut();
  out << "Read error from Varnel \a\r\n";
  out.flush();
}

void ConsolePutChar(char ch) {
  // The pen is 16-bit, as are the area's fields.
  auto& x = view.consoleX;
  auto& y = view.consoleY;
  if (x + 16 > view.areaRight) {
    x = static_cast<int16_t>(view.areaLeft + 8);
    y = static_cast<int16_t>(y + 10);
  }
  if (y > view.areaBottom) {
    x = static_cast<int16_t>(view.areaLeft + 8);
    y = static_cast<int16_t>(view.areaTop + 10);
  }
  bgi::moveto(x, y);
  if (ch == '\r') {
    x = static_cast<int16_t>(view.areaLeft + 8);
  } else if (ch == '\n') {
    y = static_cast<int16_t>(y + 10);
  } else {
    const char text[2] = {ch, '\0'};
    bgi::outtext(text);
    x = static_cast<int16_t>(x + 8);
  }
}

int ConsoleLineRoom() {
  const int room = (view.areaRight - 16 - (view.areaLeft + 8)) / 8;
  return room < 0 ? 0 : room;
}

void ResetGraphConsole() {
  outputDevice.ConsoleOpen(std::ios::out);
  inputDevice.ConsoleOpen(std::ios::in);
  std::ostream& out = dos::StdOut();
  if (out.rdbuf() == &outputDevice) out.rdbuf(dos::TerminalBuffer());
  out.unsetf(std::ios::unitbuf);
}

}  // namespace pv
