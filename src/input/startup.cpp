#include "input/startup.h"

#include <limits>

#include "input/plot_reader.h"
#include "input/view_state.h"
#include "platform/dos.h"
#include "platform/outputs.h"
#include "render/structure_listing.h"

namespace pv {

namespace {

constexpr std::size_t kNameLength = 40;
constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kStreamBuffer = 20002;
constexpr int kPromptTries = 5;

std::string firstParameter;
std::string secondParameter;

std::string Cut(std::string_view s, std::size_t n) {
  return std::string(s.substr(0, n));
}

bool IsDirectoryEnd(char c) { return c == '\\' || c == ':' || c == '/'; }

// Writes text in a colour and puts the caller's attribute back.
void WriteColoured(int colour, std::string_view text) {
  const int saved = dos::TextAttr();
  dos::TextColor(colour);
  dos::ConsoleWrite(text);
  dos::SetTextAttr(saved);
}

std::string AskForName() {
  for (int i = 0; i < kPromptTries; ++i) {
    const int saved = dos::TextAttr();
    dos::TextColor(2);
    dos::ConsoleWrite("Input file name : ");
    dos::TextColor(14);  // the answer echoes in yellow
    std::string answer = dos::ConsoleReadLine(kNameLength);
    dos::SetTextAttr(saved);
    if (!answer.empty()) return Cut(answer, kNameLength);
  }
  return "Invalid";
}

[[noreturn]] void ReportMissing(const std::string& name) {
  const int saved = dos::TextAttr();
  dos::TextColor(5);
  dos::ConsoleWrite("Input file ");
  dos::TextColor(142);
  dos::ConsoleWrite(name);
  dos::TextColor(5);
  dos::ConsoleWrite(" not exist !");
  dos::SetTextAttr(saved);
  dos::ConsoleWrite(" \n");
  dos::Sound(400);
  dos::Delay(200);
  dos::Sound(200);
  dos::Delay(300);
  dos::NoSound();
  dos::Exit(100);
}

}  // namespace

void SetParameters(std::string first, std::string second) {
  firstParameter = std::move(first);
  secondParameter = std::move(second);
}

std::string PlotNameFromParameter(std::string_view parameter) {
  std::size_t dirEnd = 0;
  for (std::size_t i = 0; i < parameter.size(); ++i)
    if (IsDirectoryEnd(parameter[i])) dirEnd = i + 1;
  const std::string_view dir = parameter.substr(0, dirEnd);
  std::string_view base = parameter.substr(dirEnd);
  base = base.substr(0, base.find('.'));
  base = base.substr(0, kBaseLength);
  std::string name(dir);
  name += base;
  name += ".PLT";
  return Cut(name, kNameLength);
}

void StartUp() {
  view.firstPass = true;
  startup.savedTextMode = static_cast<uint8_t>(dos::GetTextMode());

  WriteColoured(4, "*.PLT file viewer with font drawing /EGA,VGA/  v 0.07 (beta), Tesmar\n");

  std::string name = Cut(firstParameter, kNameLength);
  if (name.empty()) name = AskForName();
  startup.plotFileName = PlotNameFromParameter(name);

  // Opened for reading only: the viewer never writes the plot file, so a
  // read-only file is shown like any other.
  int64_t size = 0;
  dos::FileStamp stamp{};
  if (dos::ProbeFile(startup.plotFileName, size, stamp) != 0)
    ReportMissing(startup.plotFileName);
  startup.plotFileStamp = stamp;
  // Whole words only; a file beyond the 32-bit budget is read up to it.
  constexpr int64_t kMaxBytes = std::numeric_limits<int32_t>::max() - 1;
  const int64_t words = (size < 0 ? 0 : size) / 2;
  startup.fileBytes = static_cast<int32_t>(words * 2 > kMaxBytes ? kMaxBytes : words * 2);
  reader.bytesLeft = startup.fileBytes;

  reader.stream.Assign(startup.plotFileName, kStreamBuffer);
  dos::ProtectInput(dos::HostPath(startup.plotFileName));

  startup.listingFileName = Cut(secondParameter, kNameLength);
  view.listingOn = !startup.listingFileName.empty();
  if (view.listingOn) {
    // Mended: creating the listing truncates it, so never when it is the
    // plot itself (under any name), a pipe, a device or a folder.
    const std::string hostPath = dos::HostPath(startup.listingFileName);
    std::string why;
    if (const int refused = dos::CheckOutputTarget(hostPath, dos::Output::Listing, &why))
      dos::RunError(refused, "listing file " + startup.listingFileName + ": " + why);
    listingFile.Rewrite(startup.listingFileName, kStreamBuffer);
    dos::RecordOutput(hostPath, dos::Output::Listing);
  }
}

}  // namespace pv
