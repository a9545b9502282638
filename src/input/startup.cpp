#include "input/startup.h"

#include <cstdio>

#include "input/plot_reader.h"
#include "input/view_state.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/outputs.h"
#include "render/structure_listing.h"

namespace pv {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kStreamBuffer = 20002;
constexpr int kPromptTries = 5;
// Mended: names are used whole (the DOS string type cut them to 40
// characters, which chops most Linux paths); a typed answer keeps as many
// bytes as a host path can have.
constexpr std::size_t kLongestAnswer = 4096;

bool IsDirectoryEnd(char c) { return c == '\\' || c == ':' || c == '/'; }

// The first n characters of UTF-8 text (a byte that is no UTF-8 counts as
// one character).
std::string_view FirstCharacters(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n && i < s.size(); ++k) cp866::DecodeUtf8(s.data(), s.size(), i);
  return s.substr(0, i);
}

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
    std::string answer = dos::ConsoleReadLine(kLongestAnswer);
    dos::SetTextAttr(saved);
    if (!answer.empty()) return answer;
  }
  return "Invalid";
}

[[noreturn]] void ReportMissing(const std::string& name, const std::string& reason) {
  const int saved = dos::TextAttr();
  dos::TextColor(5);
  dos::ConsoleWrite("Input file ");
  dos::TextColor(142);
  dos::ConsoleWriteHost(name);
  dos::TextColor(5);
  dos::ConsoleWrite(" not exist !");
  dos::SetTextAttr(saved);
  dos::ConsoleWrite(" \n");
  // Mended: the message above is the only word DOS had for every failure;
  // the host's reason follows on stderr.
  dos::ReportLine("pltview: " + name + ": " + reason);
  dos::Sound(400);
  dos::Delay(200);
  dos::Sound(200);
  dos::Delay(300);
  dos::NoSound();
  dos::Exit(100);
}

}  // namespace

void SetParameters(std::string first, std::string second) {
  startup.firstParameter = std::move(first);
  startup.secondParameter = std::move(second);
}

std::vector<std::string> PlotNameCandidates(std::string_view parameter) {
  std::size_t dirEnd = 0;
  for (std::size_t i = 0; i < parameter.size(); ++i)
    if (IsDirectoryEnd(parameter[i])) dirEnd = i + 1;
  const std::string dir(parameter.substr(0, dirEnd));
  std::string_view base = parameter.substr(dirEnd);
  base = base.substr(0, base.find('.'));
  std::vector<std::string> names{dir + std::string(base) + ".PLT"};
  // Mended: a long base name opens the file of that name, not another one
  // whose name is its first 8 characters; the 8.3 name is tried after it.
  const std::string_view dosBase = FirstCharacters(base, kBaseLength);
  if (dosBase.size() < base.size()) names.push_back(dir + std::string(dosBase) + ".PLT");
  return names;
}

std::string PlotNameFromParameter(std::string_view parameter) {
  return PlotNameCandidates(parameter).front();
}

int OpenPlotFile(std::string_view parameter, std::string* tried, std::string* reason) {
  const std::vector<std::string> names = PlotNameCandidates(parameter);
  int64_t size = 0;
  dos::FileStamp stamp{};
  int firstError = 0;
  std::string firstReason;
  for (const std::string& name : names) {
    // Mended: opened for reading only (DOS opened it for writing too): the
    // viewer never writes the plot file, so a read-only file is shown like
    // any other instead of reported missing.
    std::string why;
    const int error = dos::ProbeFile(name, size, stamp, &why);
    if (error == 0) {
      startup.plotFileName = name;
      break;
    }
    if (firstError == 0) {
      firstError = error;
      firstReason = why;
    }
  }
  if (startup.plotFileName.empty()) {
    if (tried) *tried = names.front();
    if (reason) *reason = firstReason;
    return firstError;
  }
  startup.plotFileStamp = stamp;
  startup.fileBytes = WholeWordBytes(size);
  reader.bytesLeft = startup.fileBytes;
  reader.stream.Assign(startup.plotFileName, kStreamBuffer);
  dos::ProtectInput(dos::HostPath(startup.plotFileName));
  return 0;
}

void CreateListing(std::string_view parameter) {
  startup.listingFileName = std::string(parameter);
  view.listingOn = !startup.listingFileName.empty();
  if (!view.listingOn) return;
  // Mended: creating the listing truncates it, so never when it is the
  // plot itself (under any name), a pipe, a device or a folder.
  const std::string hostPath = dos::HostPath(startup.listingFileName);
  std::string why;
  if (const int refused = dos::CheckOutputTarget(hostPath, dos::Output::Listing, &why))
    dos::RunError(refused, "listing file " + startup.listingFileName + ": " + why);
  listingFile.Rewrite(startup.listingFileName, kStreamBuffer);
  dos::RecordOutput(hostPath, dos::Output::Listing);
}

void StartUp() {
  view.firstPass = true;
  startup.savedTextMode = static_cast<uint8_t>(dos::GetTextMode());

  WriteColoured(4, "*.PLT file viewer with font drawing /EGA,VGA/  v 0.07 (beta), Tesmar\n");

  std::string name = startup.firstParameter;
  if (name.empty()) name = AskForName();
  std::string tried, reason;
  if (OpenPlotFile(name, &tried, &reason) != 0) ReportMissing(tried, reason);
  CreateListing(startup.secondParameter);
}

}  // namespace pv
