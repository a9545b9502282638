// DOS file services over the host file system: name mapping, the file
// probe, the plot's read stream and checked text output.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/dos.h"

namespace dos {

namespace {

// The upper case of a code point, for Latin and Cyrillic letters: DOS
// found names whatever their case.
char32_t FoldCase(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - U'a' + U'A';
  if (c >= 0x0430 && c <= 0x044F) return c - 0x20;    // а..я
  if (c >= 0x0450 && c <= 0x045F) return c - 0x50;    // ѐ..џ, ё among them
  return c;
}

// Two host names (UTF-8 bytes) that DOS would take for the same: equal but
// for the case of their letters. Bytes that are no UTF-8 must match exactly.
bool SameFolded(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const std::size_t i0 = i, j0 = j;
    const char32_t ca = cp866::DecodeUtf8(a.data(), a.size(), i);
    const char32_t cb = cp866::DecodeUtf8(b.data(), b.size(), j);
    if (ca == 0xFFFD || cb == 0xFFFD) {
      if (a.substr(i0, i - i0) != b.substr(j0, j - j0)) return false;
      continue;
    }
    if (FoldCase(ca) != FoldCase(cb)) return false;
  }
  return i == a.size() && j == b.size();
}

// Mended: a name with a NUL byte in it would reach the host cut short,
// naming some other file; it names none.
bool Nameable(const std::string& path) { return path.find('\0') == std::string::npos; }

bool Exists(const std::string& path) {
  struct stat st;
  return Nameable(path) && lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` that DOS would take for `name`, if any: of several,
// the first in byte order.
std::optional<std::string> FindFolded(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (!SameFolded(entry, name)) continue;
    if (!best || entry < *best) best = entry;
  }
  closedir(d);
  return best;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Mended: opening without O_NONBLOCK would hang on a pipe that nobody
// writes.
int OpenNoWait(const std::string& path, int flags, mode_t mode = 0) {
  if (!Nameable(path)) {
    errno = ENOENT;
    return -1;
  }
  int fd;
  do {
    fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// DOS tells a missing file (2) from a missing directory on the way (3);
// the host says ENOENT for both.
int OpenError(const std::string& path, int err) {
  if (err == ENOENT) {
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
      struct stat st;
      if (stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return errPathNotFound;
    }
  }
  return DosError(err, IoOp::Open);
}

FileStamp StampOf(time_t t) {
  struct tm tm;
  if (!localtime_r(&t, &tm) || tm.tm_year + 1900 < 0 || tm.tm_year + 1900 > 65535) return {};
  // The packed DOS time keeps seconds in 2-second units.
  const int second = std::min(tm.tm_sec, 59) & ~1;
  return FileStamp{static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint16_t>(tm.tm_mon + 1),
                   static_cast<uint16_t>(tm.tm_mday),        static_cast<uint16_t>(tm.tm_hour),
                   static_cast<uint16_t>(tm.tm_min),         static_cast<uint16_t>(second)};
}

}  // namespace

std::string HostPath(std::string_view dosName) {
  std::string_view name = dosName;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.remove_prefix(2);

  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || IsSeparator(name[i])) {
      if (i > start) parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }

  std::string path = !name.empty() && IsSeparator(name[0]) ? "/" : "";
  bool lookUp = true;  // off once a component is missing: nothing below it exists
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::string candidate = path + std::string(parts[k]);
    if (lookUp && !Exists(candidate)) {
      if (auto found = FindFolded(path.empty() ? "." : path, parts[k])) {
        candidate = path + *found;
      } else {
        lookUp = false;
      }
    }
    path = std::move(candidate);
    if (k + 1 < parts.size()) path += '/';
  }
  return path;
}

int ProbeFile(std::string_view dosName, int64_t& size, FileStamp& stamp, std::string* reason) {
  size = 0;
  stamp = {};
  const auto refuse = [reason](int code, const char* why) {
    if (reason) *reason = why;
    return code;
  };
  const std::string path = HostPath(dosName);
  if (path.empty()) return refuse(errFileNotFound, "no file name");
  if (!Nameable(path)) return refuse(errFileNotFound, "a name with a NUL byte");
  // Mended: only a regular file is a plot file, and it is refused before
  // it is opened, so no pipe or device is ever read.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    const int err = errno;
    struct stat ls;
    if (err == ENOENT && lstat(path.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode))
      return refuse(errFileNotFound, "a dangling link");
    if (err == ELOOP) return refuse(errPathNotFound, "a link that loops");
    const int code = OpenError(path, err);
    return refuse(code, code == errPathNotFound && err == ENOENT ? "no such folder"
                                                                 : std::strerror(err));
  }
  if (S_ISDIR(st.st_mode)) return refuse(errAccessDenied, "is a directory");
  if (!S_ISREG(st.st_mode)) return refuse(errAccessDenied, "not a regular file");
  const int fd = OpenNoWait(path, O_RDONLY);
  if (fd < 0) {
    const int err = errno;
    return refuse(OpenError(path, err),
                  err == EACCES || err == EPERM ? "no permission to read" : std::strerror(err));
  }
  int result = 0;
  if (fstat(fd, &st) != 0) {
    result = refuse(DosError(errno, IoOp::Read), "cannot be measured");
  } else if (!S_ISREG(st.st_mode)) {
    result = refuse(errAccessDenied, "not a regular file");
  } else {
    size = st.st_size;
    stamp = StampOf(st.st_mtime);
  }
  close(fd);
  return result;
}

// --- ByteStream -------------------------------------------------------------

ByteStream::ByteStream() = default;

ByteStream::~ByteStream() { Close(); }

void ByteStream::Assign(std::string_view dosName, std::size_t bufferSize) {
  Close();
  name_ = std::string(dosName);
  hostPath_.clear();
  cap_ = std::max<std::size_t>(bufferSize, 1);
  buf_ = std::make_unique<uint8_t[]>(cap_);
}

ByteStream& ByteStream::operator=(ByteStream&& other) noexcept {
  if (this == &other) return *this;
  Close();
  name_ = std::move(other.name_);
  hostPath_ = std::move(other.hostPath_);
  buf_ = std::move(other.buf_);
  cap_ = other.cap_;
  // The buffer moves whole, so the pointers into it stay good.
  cur_ = other.cur_;
  end_ = other.end_;
  fd_ = other.fd_;
  eof_ = other.eof_;
  openSize_ = other.openSize_;
  filled_ = other.filled_;
  opened_ = other.opened_;
  other.fd_ = -1;
  other.cap_ = 0;
  other.cur_ = other.end_ = nullptr;
  return *this;
}

void ByteStream::Reset() {
  Close();
  if (!buf_) Assign(name_, 128);
  // The name is resolved once: the reader reopens the file for every
  // drawing pass, and a pass must not allocate.
  if (hostPath_.empty()) hostPath_ = HostPath(name_);
  fd_ = OpenNoWait(hostPath_, O_RDONLY);
  if (fd_ < 0) RunError(OpenError(hostPath_, errno), "opening " + name_);
  struct stat st;
  if (fstat(fd_, &st) != 0) RunError(DosError(errno, IoOp::Read), "measuring " + name_);
  opened_ = {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
             int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
  openSize_ = st.st_size;
  filled_ = 0;
}

void ByteStream::Seek(int64_t offset) {
  if (fd_ < 0) RunError(errFileNotOpen, "reading " + name_);
  if (cur_ != nullptr && offset <= filled_ && offset >= filled_ - (end_ - buf_.get())) {
    cur_ = end_ - (filled_ - offset);
    return;
  }
  if (lseek(fd_, offset, SEEK_SET) < 0) RunError(DosError(errno, IoOp::Read), "reading " + name_);
  filled_ = offset;
  cur_ = end_ = nullptr;
  eof_ = false;
}

std::optional<ByteStream::Identity> ByteStream::OnDisk() const {
  if (hostPath_.empty()) return std::nullopt;
  struct stat st;
  if (stat(hostPath_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return Identity{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                  int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
}

void ByteStream::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  cur_ = end_ = nullptr;
  eof_ = false;
}

bool ByteStream::IsOpen() const { return fd_ >= 0; }

uint8_t ByteStream::Refill() {
  constexpr uint8_t kPastEnd = 0x1A;
  if (fd_ < 0) RunError(errFileNotOpen, "reading " + name_);
  if (eof_) return kPastEnd;
  // Every buffer of a long drawing pass is a chance for the host to run.
  display::DrawingPause();
  ssize_t n;
  do {
    n = read(fd_, buf_.get(), cap_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) RunError(DosError(errno, IoOp::Read), "reading " + name_);
  if (n == 0) {
    eof_ = true;
    cur_ = end_ = nullptr;
    return kPastEnd;
  }
  filled_ += n;
  cur_ = buf_.get() + 1;
  end_ = buf_.get() + n;
  return buf_[0];
}

uint16_t ByteStream::GetWordSlowly() {
  const uint16_t lo = Get();
  const uint16_t hi = Get();
  return static_cast<uint16_t>(lo | (hi << 8));
}

// --- FileCursor -------------------------------------------------------------

FileCursor::FileCursor(std::size_t bufferSize)
    : buf_(std::make_unique<uint8_t[]>(std::max<std::size_t>(bufferSize, 2))),
      cap_(std::max<std::size_t>(bufferSize, 2)) {}

void FileCursor::Start(const ByteStream& stream, int64_t offset, bool pauses) {
  stream_ = &stream;
  pauses_ = pauses;
  begin_ = end_ = buf_.get();
  offset_ = offset;
  // Where the stream has met the end of the file it stays there, as the
  // stream does.
  ended_ = stream.eof_ && offset == stream.Position();
  if (!ended_) ReadAt(offset);
}

void FileCursor::Seek(int64_t offset) {
  if (offset >= offset_ && offset < offset_ + (end_ - begin_)) {
    begin_ += offset - offset_;
    offset_ = offset;
    return;
  }
  ended_ = false;
  ReadAt(offset);
}

bool FileCursor::Next() {
  if (ended_) {
    begin_ = end_;
    return false;
  }
  return ReadAt(offset_ + (end_ - begin_));
}

bool FileCursor::ReadAt(int64_t offset) {
  if (stream_ == nullptr || stream_->fd_ < 0)
    throw ReadFailure{errFileNotOpen, "reading " + (stream_ ? stream_->name_ : std::string())};
  if (pauses_) display::DrawingPause();
  ssize_t n;
  do {
    n = pread(stream_->fd_, buf_.get(), cap_, offset);
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw ReadFailure{DosError(errno, IoOp::Read), "reading " + stream_->name_};
  offset_ = offset;
  begin_ = buf_.get();
  end_ = begin_ + n;
  ended_ = n == 0;
  return n > 0;
}

// --- TextFile ---------------------------------------------------------------

TextFile::TextFile() = default;

TextFile::~TextFile() {
  // No report is possible here; keep what can be kept.
  if (fd_ < 0) return;
  std::size_t off = 0;
  while (off < len_) {
    const ssize_t n = write(fd_, buf_.get() + off, len_ - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    off += static_cast<std::size_t>(n);
  }
  close(fd_);
}

void TextFile::Rewrite(std::string_view dosName, std::size_t bufferSize) {
  Close();
  name_ = std::string(dosName);
  cap_ = std::max<std::size_t>(bufferSize, 1);
  buf_ = std::make_unique<char[]>(cap_);
  len_ = 0;
  const std::string path = HostPath(name_);
  fd_ = OpenNoWait(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd_ < 0) RunError(OpenError(path, errno), "creating " + name_);
}

void TextFile::Write(std::string_view bytes) {
  if (fd_ < 0) RunError(errFileNotOpen, "writing " + name_);
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), cap_ - len_);
    std::copy_n(bytes.data(), n, buf_.get() + len_);
    len_ += n;
    bytes.remove_prefix(n);
    if (len_ == cap_) Flush();
  }
}

void TextFile::Flush() {
  std::size_t off = 0;
  while (off < len_) {
    const ssize_t n = write(fd_, buf_.get() + off, len_ - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The file is given up, so nothing tries to write it again later.
      len_ = 0;
      close(fd_);
      fd_ = -1;
      RunError(errDiskWrite, "writing " + name_);
    }
    off += static_cast<std::size_t>(n);
  }
  len_ = 0;
}

void TextFile::Close() {
  if (fd_ < 0) return;
  Flush();
  const int rc = close(fd_);
  fd_ = -1;
  if (rc != 0 && errno != EINTR) RunError(errDiskWrite, "closing " + name_);
}

void TextFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  len_ = 0;
}

bool TextFile::IsOpen() const { return fd_ >= 0; }

}  // namespace dos
