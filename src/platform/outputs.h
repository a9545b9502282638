// The files a run writes: the listing, screenshots and exports. None of
// them ever lands on the plot file, on a file the run wrote before under
// another name (same device and inode, whatever the spelling: links,
// "../" detours, case), or on a pipe, device or directory. Screenshots and
// exports are written beside their target and renamed over it, so a
// failure leaves the old file as it was. Paths here are host paths
// (UTF-8 bytes).
#pragma once

#include <cstdio>
#include <string>

namespace dos {

// What an output is. A screenshot may replace one this run took before
// under the same name; nothing else replaces a file of the run.
enum class Output { Listing, Screenshot, Export };

// The plot file of the run: no output may be written to it.
void ProtectInput(const std::string& hostPath);

// May an output be written to hostPath? 0, or the DOS error number of the
// refusal (3 path not found, 5 access denied) with the reason in the host's
// words.
int CheckOutputTarget(const std::string& hostPath, Output kind, std::string* reason);

// Would two outputs land on the same file? The same existing file (links,
// "../" detours), or the same place for a file still to be made.
bool SameTarget(const std::string& hostPathA, const std::string& hostPathB);

// Notes a file the run has written (created directly, as the listing is).
void RecordOutput(const std::string& hostPath, Output kind);

// A file written whole or not at all.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an uncommitted file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks the target and creates a new file beside it. 0, or the DOS
  // error number with the reason.
  int Open(const std::string& hostPath, Output kind, std::string* reason);
  // The new file, open for writing in binary.
  std::FILE* Stream() const { return stream_; }
  // Flushes the new file to the disk and renames it over the target.
  // 0, or the DOS error number (101 for a failed write) with the reason;
  // on failure the target is left as it was.
  int Commit(std::string* reason);
  // Removes the new file; the target is left as it was.
  void Abandon();

 private:
  Output kind_ = Output::Export;
  std::string target_;
  std::string temp_;
  std::FILE* stream_ = nullptr;
};

// Forgets the run's files (a new run).
void ResetOutputs();

}  // namespace dos
