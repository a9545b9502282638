// DOS file services: name mapping, the file probe, the read stream and
// checked text output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp866.h"
#include "platform/dos.h"
#include "temp_dir.h"

namespace {

// Each test gets its own directory. dir is built from tmp.path(), so tmp must stay declared before
// it: members are initialised in order of declaration.
class DosFiles : public ::testing::Test {
 protected:
  testtmp::TempDir tmp;
  const std::string dir = tmp.path();  // a fresh directory, no trailing separator

  void SetUp() override { dos::ResetServices(); }

  std::string Make(const std::string& rel, const std::string& content = "") {
    const std::string path = dir + "/" + rel;
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  void MakeDir(const std::string& rel) { ASSERT_EQ(mkdir((dir + "/" + rel).c_str(), 0755), 0); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A name below dir as a DOS user would spell it (the host's UTF-8 bytes).
  std::string Dos(const std::string& rel) const { return dir + rel; }
};

template <class F>
int ExitCode(F body) {
  dos::ConsoleCapture quiet;
  return dos::ExitCodeOf(body);
}

TEST_F(DosFiles, HostPathFindsEachComponentWhateverItsCase) {
  MakeDir("Sub");
  MakeDir("Sub/Deeper");
  Make("Sub/Deeper/Demo.plt");
  MakeDir("Папка");
  Make("Папка/Файл.plt");
  // Each component is matched against the directory without regard to case, Cyrillic too, and runs
  // of mixed separators count as one. From the first component that does not exist the rest keeps
  // its spelling, as in /Sub/NEW.TXT.
  struct Case {
    const char* dosName;  // below dir
    const char* host;
  } cases[] = {
      {"\\SUB\\DEEPER\\DEMO.PLT", "/Sub/Deeper/Demo.plt"},
      {"/sub/deeper/demo.plt", "/Sub/Deeper/Demo.plt"},
      {"\\Sub/DEEPER\\demo.PLT", "/Sub/Deeper/Demo.plt"},  // both separators
      {"\\\\SUB//DEEPER\\DEMO.PLT", "/Sub/Deeper/Demo.plt"},
      {"\\ПАПКА\\ФАЙЛ.PLT", "/Папка/Файл.plt"},
      {"\\папка\\файл.plt", "/Папка/Файл.plt"},
      {"\\SUB\\NEW.TXT", "/Sub/NEW.TXT"},  // a new file keeps its spelling
      {"\\NOPE\\DEEPER\\DEMO.PLT", "/NOPE/DEEPER/DEMO.PLT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos::HostPath(Dos(c.dosName)), dir + c.host) << c.dosName;
  // A drive letter is dropped.
  EXPECT_EQ(dos::HostPath("C:" + Dos("\\SUB\\DEEPER\\DEMO.PLT")), dir + "/Sub/Deeper/Demo.plt");
}

TEST_F(DosFiles, HostPathRelativeToTheCurrentDirectory) {
  MakeDir("Work");
  Make("Work/demo.plt", "x");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // The current directory belongs to the whole process, so it is put back before the EXPECT lines;
  // the relative name must come out relative.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const std::string plain = dos::HostPath("WORK\\DEMO.PLT");
  const std::string drive = dos::HostPath("c:WORK\\DEMO.PLT");
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(plain, "Work/demo.plt");
  EXPECT_EQ(drive, "Work/demo.plt");
}

TEST_F(DosFiles, ProbeReportsSizeAndErrors) {
  Make("odd.plt", "12345");
  Make("ro.plt", "1234");
  chmod((dir + "/ro.plt").c_str(), 0444);  // the viewer never writes it
  MakeDir("folder");
  struct Case {
    const char* dosName;
    int result;
    int64_t size;
  } cases[] = {
      {"\\ODD.PLT", 0, 5},
      {"\\RO.PLT", 0, 4},
      {"\\MISSING.PLT", dos::errFileNotFound, 0},
      {"\\NODIR\\A.PLT", dos::errPathNotFound, 0},
      {"\\ODD.PLT\\A.PLT", dos::errPathNotFound, 0},  // a file used as a directory
      {"\\FOLDER", dos::errAccessDenied, 0},
      {"", dos::errFileNotFound, 0},
  };
  for (const Case& c : cases) {
    // size starts at -1, so a failed probe has to set it to 0 itself to pass.
    int64_t size = -1;
    dos::FileStamp stamp{1, 1, 1, 1, 1, 1};
    // The empty name must stay empty; Dos would turn it into the directory.
    const std::string name = *c.dosName ? Dos(c.dosName) : std::string();
    EXPECT_EQ(dos::ProbeFile(name, size, stamp), c.result) << c.dosName;
    EXPECT_EQ(size, c.size) << c.dosName;
  }
  int64_t size;
  dos::FileStamp stamp;
  EXPECT_EQ(dos::ProbeFile("/dev/null", size, stamp), dos::errAccessDenied);  // not a plot file
  // A NUL inside a typed name must not open the file named by its first part.
  EXPECT_EQ(dos::ProbeFile(Dos("\\ODD.PLT") + std::string(1, '\0') + "X", size, stamp),
            dos::errFileNotFound);
}

TEST_F(DosFiles, StampIsLocalTimeInTwoSecondSteps) {
  const std::string path = Make("stamp.plt", "ab");
  const char* oldTz = std::getenv("TZ");
  // Copied, because setenv may overwrite or move the text getenv points to.
  const std::string savedTz = oldTz ? oldTz : "";
  // POSIX counts the offset westwards, so the minus sign means east.
  setenv("TZ", "UTC-3", 1);  // three hours east of UTC
  tzset();
  // 22:20:31 UTC is 01:20:31 on the 18th three hours east, and seconds round down to an even
  // number: 31 gives 30, 59 gives 58, 1 gives 0.
  struct Case {
    time_t utc;  // 2023-05-17 22:20:SS UTC
    dos::FileStamp expect;
  } cases[] = {
      {1684362031, {2023, 5, 18, 1, 20, 30}},  // odd second truncates
      {1684362030, {2023, 5, 18, 1, 20, 30}},
      {1684362059, {2023, 5, 18, 1, 20, 58}},
      {1684362001, {2023, 5, 18, 1, 20, 0}},
  };
  for (const Case& c : cases) {
    const struct timespec times[2] = {{c.utc, 0}, {c.utc, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    int64_t size;
    dos::FileStamp s;
    ASSERT_EQ(dos::ProbeFile(Dos("\\STAMP.PLT"), size, s), 0);
    EXPECT_EQ(std::vector<int>({s.year, s.month, s.day, s.hour, s.minute, s.second}),
              std::vector<int>({c.expect.year, c.expect.month, c.expect.day, c.expect.hour,
                                c.expect.minute, c.expect.second}))
        << c.utc;
  }
  // The time zone is process-wide, so later tests would otherwise run in the shifted one. A TZ
  // that was not set is removed, since an empty value is not the same as none.
  if (oldTz) {
    setenv("TZ", savedTz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(DosFiles, ByteStreamReadsPastTheEndAsEof) {
  Make("odd.plt", std::string("\x01\x02\x03", 3));
  Make("empty.plt");
  // Small buffers force a refill after each byte or two; 20002 holds the whole file. Assign only
  // names the file, Reset opens it and starts at the first byte, and Get gives 0x1A for each read
  // past the end.
  for (std::size_t buffer : {1u, 2u, 20002u}) {
    dos::ByteStream s;
    s.Assign(Dos("\\ODD.PLT"), buffer);
    EXPECT_FALSE(s.IsOpen());
    s.Reset();
    EXPECT_TRUE(s.IsOpen());
    std::vector<int> got;
    for (int i = 0; i < 7; ++i) got.push_back(s.Get());
    EXPECT_EQ(got, std::vector<int>({1, 2, 3, 0x1A, 0x1A, 0x1A, 0x1A})) << buffer;
    s.Reset();  // from the first byte again
    EXPECT_EQ(s.Get(), 1);
    s.Close();
    EXPECT_FALSE(s.IsOpen());
  }
  dos::ByteStream e;
  e.Assign(Dos("\\EMPTY.PLT"), 16);
  e.Reset();
  EXPECT_EQ(e.Get(), 0x1A);
  EXPECT_EQ(e.Get(), 0x1A);
}

// Words low byte first, whole or split by a refill of the buffer, and past
// the end of the file as its end byte.
TEST_F(DosFiles, ByteStreamWordsSpanRefillsAndTheEnd) {
  Make("seven.plt", std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
  // With buffer 2 the first word fills the buffer exactly, and the single Get then shifts the next
  // word so that 04 and 05 come from different fills. With 1 each word is split.
  for (std::size_t buffer : {1u, 2u, 3u, 20002u}) {
    dos::ByteStream s;
    s.Assign(Dos("\\SEVEN.PLT"), buffer);
    s.Reset();
    EXPECT_EQ(s.GetWord(), 0x0201) << buffer;
    EXPECT_EQ(s.Get(), 0x03) << buffer;
    EXPECT_EQ(s.GetWord(), 0x0504) << buffer;
    EXPECT_EQ(s.GetWord(), 0x0706) << buffer;
    EXPECT_EQ(s.GetWord(), 0x1A1A) << buffer;
    s.Reset();
    EXPECT_EQ(s.GetWord(), 0x0201) << buffer;
    EXPECT_EQ(s.GetWord(), 0x0403) << buffer;
    EXPECT_EQ(s.GetWord(), 0x0605) << buffer;
    // Three words use six of the seven bytes, so the fourth has 07 as its low byte and the end
    // byte above it.
    EXPECT_EQ(s.GetWord(), 0x1A07) << buffer;
  }
}

TEST_F(DosFiles, ByteStreamFailuresStopTheProgram) {
  MakeDir("folder");
  Make("gone.plt", "abc");
  struct Case {
    const char* dosName;
    int code;
  } cases[] = {
      {"\\MISSING.PLT", dos::errFileNotFound},
      {"\\NODIR\\A.PLT", dos::errPathNotFound},
      {"\\FOLDER", dos::errDiskRead},  // opens, but reading a directory fails
  };
  for (const Case& c : cases) {
    dos::ByteStream s;
    s.Assign(Dos(c.dosName), 64);
    EXPECT_EQ(ExitCode([&] {
                s.Reset();
                s.Get();
              }),
              c.code)
        << c.dosName;
  }
  // Assign without Reset leaves the file closed, which is an error of its own for Get.
  dos::ByteStream closed;
  closed.Assign(Dos("\\GONE.PLT"), 64);
  EXPECT_EQ(ExitCode([&] { closed.Get(); }), dos::errFileNotOpen);
}

TEST_F(DosFiles, TextFileWritesEverythingAndTruncates) {
  const std::string path = Make("List.txt", "old content that is longer");
  dos::TextFile f;
  // A buffer of 3 is smaller than each line, so Write has to pass text on several times within one
  // call.
  f.Rewrite(Dos("\\LIST.TXT"), 3);  // found case-insensitively, emptied
  EXPECT_TRUE(f.IsOpen());
  EXPECT_EQ(Read(path), "");
  std::string expect;
  for (int i = 0; i < 50; ++i) {
    const std::string line = "line " + std::to_string(i) + "\r\n";
    f.Write(line);
    expect += line;
  }
  f.Write("");
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(Read(path), expect);

  // The same object can be used again after Close, and a file without a single Write ends up
  // empty.
  f.Rewrite(Dos("\\LIST.TXT"), 20002);
  f.Close();
  EXPECT_EQ(Read(path), "");
}

TEST_F(DosFiles, TextFileFailuresStopTheProgram) {
  MakeDir("folder");
  // The text is 11 bytes: it fits into 20002, so the full device is met only in Close, while a
  // buffer of 4 overflows inside Write.
  struct Case {
    std::string name;
    std::size_t buffer;
    int code;
  } cases[] = {
      {"/dev/full", 20002, dos::errDiskWrite},  // noticed when the buffer is flushed
      {"/dev/full", 4, dos::errDiskWrite},      // noticed while writing
      {Dos("\\NODIR\\LIST.TXT"), 16, dos::errPathNotFound},
      {Dos("\\FOLDER"), 16, dos::errAccessDenied},
  };
  for (const Case& c : cases) {
    dos::TextFile f;
    EXPECT_EQ(ExitCode([&] {
                f.Rewrite(c.name, c.buffer);
                f.Write("some text\r\n");
                f.Close();
              }),
              c.code)
        << c.name << " " << c.buffer;
    // A failure must leave the object closed, whichever call it came from.
    EXPECT_FALSE(f.IsOpen());
  }
  dos::TextFile never;
  EXPECT_EQ(ExitCode([&] { never.Write("x"); }), dos::errFileNotOpen);
}

}  // namespace
