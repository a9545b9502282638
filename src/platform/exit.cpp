// Program exit and the run-time error report.
#include <cerrno>
#include <string>

#include "platform/dos.h"
#include "platform/dos_internal.h"
#include "platform/outputs.h"

namespace dos {

namespace {

struct ErrnoRow {
  int hostErrno;
  int dosError;
};

// How opening or creating a file fails, in DOS terms.
constexpr ErrnoRow kOpenErrors[] = {
    {ENOENT, errFileNotFound},    {ENOTDIR, errPathNotFound},
    {ENAMETOOLONG, errPathNotFound}, {ELOOP, errPathNotFound},
    {EMFILE, errTooManyFiles},    {ENFILE, errTooManyFiles},
    {EACCES, errAccessDenied},    {EPERM, errAccessDenied},
    {EROFS, errAccessDenied},     {EISDIR, errAccessDenied},
    {ETXTBSY, errAccessDenied},   {ENOMEM, errNotEnoughMemory},
    {ENOSPC, errDiskWrite},       {EDQUOT, errDiskWrite},
    {EFBIG, errDiskWrite},        {EIO, errDiskRead},
};

// Covers the error constants of dos.h; for another number RunError still gets a generic text.
const char* Meaning(int ioError) {
  switch (ioError) {
    case errFileNotFound: return "file not found";
    case errPathNotFound: return "path not found";
    case errTooManyFiles: return "too many open files";
    case errAccessDenied: return "file access denied";
    case errNotEnoughMemory: return "not enough memory";
    case errDiskRead: return "disk read error";
    case errDiskWrite: return "disk write error";
    case errFileNotOpen: return "file not open";
    case errOutOfMemory: return "heap overflow";
    case errInvalidPointer: return "invalid pointer operation";
    default: return "I/O error";
  }
}

}  // namespace

// Only Open looks at hostErrno: ENOSPC gives 101 there and EIO gives 100, while a failed Read is
// 100 whatever the errno.
int DosError(int hostErrno, IoOp op) {
  switch (op) {
    case IoOp::Read: return errDiskRead;
    case IoOp::Write: return errDiskWrite;
    case IoOp::Open: break;
  }
  for (const ErrnoRow& row : kOpenErrors)
    if (row.hostErrno == hostErrno) return row.dosError;
  return errAccessDenied;
}

// Throws instead of ending the process, so destructors run on the way out; a catch-all handler in
// between must rethrow, or the program would carry on.
void Exit(int code) { throw ProgramExit{code}; }

// RunError(2, "A.PLT") reports "pltview: run-time error 2 (file not found): A.PLT" and throws
// ProgramExit{2}; an empty what drops the colon and the name.
void RunError(int ioError, std::string_view what) {
  std::string line = "pltview: run-time error " + std::to_string(ioError) + " (" +
                     Meaning(ioError) + ")";
  if (!what.empty()) line += ": " + std::string(what);
  // The report has to go out first, since Exit throws and nothing after it runs.
  detail::WriteErrorLine(line);
  Exit(ioError);
}

// Several runs can share one process, because Exit only throws; without this, state left by one
// run would reach the next.
void ResetServices() {
  detail::ResetConsole();
  detail::ResetHeap();
  ResetOutputs();
}

}  // namespace dos
