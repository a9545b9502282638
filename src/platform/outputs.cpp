// Where a run may write, and writing a file whole or not at all.
#include "platform/outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace dos {

namespace {

// Files are told apart by device and inode, not by name, so a hard link or another spelling of a
// path still counts as the same file. CheckOutputTarget compares a target with the protected input
// and with the outputs recorded so far. OutputFile::Open runs that check and opens a temporary
// file beside the target; Commit renames it into place and records it for later checks.
// ProtectInput has to run before any check that is to spare the input.
struct Identity {
  dev_t dev;
  ino_t ino;
};

struct Written {
  Identity id;
  std::string path;  // as resolved when written
  Output kind;
};

struct State {
  // While this is false, input holds no real identity and is not compared.
  bool inputKnown = false;
  Identity input{};
  std::vector<Written> written;
} st;

bool Same(const Identity& a, const struct stat& b) { return a.dev == b.st_dev && a.ino == b.st_ino; }

// "out/a.png" gives "out", "/a.png" gives "/" and a bare "a.png" gives ".".
std::string Directory(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with every link and "..", "." resolved, as far as it exists: the
// directory is resolved by the host, a final link is followed (a new file
// then goes where the link points).
std::string Resolved(const std::string& path) {
  std::string p = path;
  // The limit ends a cycle of links.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat ls;
    if (lstat(p.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode)) break;
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = readlink(p.c_str(), buf.data(), PATH_MAX);
    if (n <= 0) break;
    const std::string to(buf.data(), static_cast<std::size_t>(n));
    // A relative link counts from the folder that holds it: out/a pointing to ../b becomes
    // out/../b, and realpath below removes the "..".
    p = !to.empty() && to[0] == '/' ? to : Directory(p) + "/" + to;
  }
  char* dir = realpath(Directory(p).c_str(), nullptr);
  if (!dir) return p;
  std::string out = dir;
  std::free(dir);
  if (out != "/") out += '/';
  return out + BaseName(p);
}

int Refuse(std::string* reason, const std::string& why, int code) {
  if (reason) *reason = why;
  return code;
}

}  // namespace

void ProtectInput(const std::string& hostPath) {
  struct stat s;
  st.inputKnown = stat(hostPath.c_str(), &s) == 0;
  if (st.inputKnown) st.input = {s.st_dev, s.st_ino};
}

int CheckOutputTarget(const std::string& hostPath, Output kind, std::string* reason) {
  if (hostPath.empty() || hostPath.find('\0') != std::string::npos)
    return Refuse(reason, "no usable file name", errPathNotFound);
  struct stat ls;
  if (lstat(hostPath.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode)) {
    struct stat s;
    if (stat(hostPath.c_str(), &s) != 0)
      return Refuse(reason, errno == ELOOP ? "a link that loops" : "a dangling link",
                    errPathNotFound);
  }
  const std::string dir = Directory(hostPath);
  struct stat d;
  if (stat(dir.c_str(), &d) != 0) return Refuse(reason, "no such folder", errPathNotFound);
  if (!S_ISDIR(d.st_mode)) return Refuse(reason, "not in a folder", errPathNotFound);
  struct stat s;
  if (stat(hostPath.c_str(), &s) == 0) {
    if (S_ISDIR(s.st_mode)) return Refuse(reason, "is a directory", errAccessDenied);
    if (!S_ISREG(s.st_mode)) return Refuse(reason, "not a regular file", errAccessDenied);
    if (st.inputKnown && Same(st.input, s))
      return Refuse(reason, "is the plot file", errAccessDenied);
    const std::string resolved = Resolved(hostPath);
    for (const Written& w : st.written) {
      if (!Same(w.id, s)) continue;
      // A screenshot may replace an earlier one only under the same resolved path; reached by a
      // hard link of another name it is refused.
      if (kind == Output::Screenshot && w.kind == Output::Screenshot && w.path == resolved)
        continue;  // the same screenshot taken again
      return Refuse(reason, "is " + w.path + ", written before by this run", errAccessDenied);
    }
  }
  // The folder's permissions decide, because the temporary file is created there and the rename
  // changes its entries.
  if (access(dir.c_str(), W_OK | X_OK) != 0)
    return Refuse(reason, "the folder cannot be written", errAccessDenied);
  return 0;
}

bool SameTarget(const std::string& hostPathA, const std::string& hostPathB) {
  struct stat a, b;
  const bool hasA = stat(hostPathA.c_str(), &a) == 0, hasB = stat(hostPathB.c_str(), &b) == 0;
  if (hasA && hasB) return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  // When neither file exists yet the resolved paths decide, so "a.png" and "./a.png" match; when
  // only one exists they differ.
  return hasA == hasB && Resolved(hostPathA) == Resolved(hostPathB);
}

void RecordOutput(const std::string& hostPath, Output kind) {
  struct stat s;
  // The identity comes from the file on disk, so this must follow the rename.
  if (stat(hostPath.c_str(), &s) != 0) return;
  st.written.push_back({{s.st_dev, s.st_ino}, Resolved(hostPath), kind});
}

void ResetOutputs() { st = State{}; }

OutputFile::~OutputFile() { Abandon(); }

int OutputFile::Open(const std::string& hostPath, Output kind, std::string* reason) {
  Abandon();
  if (const int refused = CheckOutputTarget(hostPath, kind, reason)) return refused;
  kind_ = kind;
  target_ = Resolved(hostPath);
  // The resolved target's own folder keeps the rename within one file system, and a link given as
  // the target survives while the file behind it is replaced.
  std::string templ = Directory(target_) + "/." + BaseName(target_) + ".XXXXXX";
  const int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return Refuse(reason, std::strerror(err), DosError(err, IoOp::Open));
  }
  temp_ = templ;
  // The mode a plainly created file would get, or the one of the file it
  // replaces.
  struct stat s;
  mode_t mode;
  if (stat(target_.c_str(), &s) == 0) {
    mode = s.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so the second call puts it back. A mask of 022
    // gives mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    const int err = errno;
    close(fd);
    Abandon();
    return Refuse(reason, std::strerror(err), errNotEnoughMemory);
  }
  return 0;
}

int OutputFile::Commit(std::string* reason) {
  if (!stream_) return Refuse(reason, "not open", errFileNotOpen);
  bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
  int err = ok ? 0 : errno;
  // The data is synced before the rename, so the target's name does not point to unwritten
  // contents. EINVAL means the file cannot be synced and is let pass.
  if (ok && fsync(fileno(stream_)) != 0 && errno != EINVAL) {
    ok = false;
    err = errno;
  }
  if (std::fclose(stream_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // The stream is gone even when fclose fails; clearing it keeps Abandon from closing it twice.
  stream_ = nullptr;
  if (ok && rename(temp_.c_str(), target_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    Abandon();
    return Refuse(reason, std::strerror(err ? err : EIO), errDiskWrite);
  }
  temp_.clear();
  RecordOutput(target_, kind_);
  return 0;
}

// Repeated calls do nothing more, so Open, the failure paths and the destructor can all use it;
// after a successful Commit nothing is left to remove.
void OutputFile::Abandon() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace dos
