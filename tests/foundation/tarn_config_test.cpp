// The configuration object and "tarn.ini": first start, reading back, key
// lookup, edited files, number formats, the airport list, failures of the
// per-user folder and of writing, and the redirected streams.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <locale>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "foundation/platform/process.h"
#include "foundation/tarn_config.h"
#include "tests/support/test_support.h"

using tarn_test::read_file;
using tarn_test::write_file;

namespace {

// ------------------------------------------------------------ helpers

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
    text.replace(pos, from.size(), to);
}

// Replaces the one occurrence of `from`; fails the test when it is missing.
void edit(std::string& text, const std::string& from, const std::string& to) {
  const size_t pos = text.find(from);
  ASSERT_NE(pos, std::string::npos) << "not in file: " << from;
  text.replace(pos, from.size(), to);
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t pos = 0; (pos = text.find(what, pos)) != std::string::npos; pos += what.size()) ++n;
  return n;
}

std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

// Folder of this test program, from the kernel.
std::string exe_folder() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

// The help folder: beside the program when it holds the help document,
// otherwise two folders up + "Documentation/TARN/".
std::string expected_help_dir() {
  const std::string prog = exe_folder();
  if (exists(prog + "Help/TARN_Help.pdf")) return prog + "Help/";
  std::string up = prog.substr(0, prog.size() - 1);  // without the last '/'
  up = up.substr(0, up.rfind('/'));                    // one level up
  up = up.substr(0, up.rfind('/') + 1);                // two levels up, with '/'
  return up + "Documentation/TARN/";
}

// The document opener as the configuration should find it: xdg-open on PATH.
std::string expected_pdf_app() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/xdg-open";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// The golden default file with this run's folders filled in.
std::string expected_default_file(const std::string& home) {
  std::string text = read_file(tarn_test::fixture("foundation/tarn.ini.golden"));
  replace_all(text, "@HOME@", home + "/");
  replace_all(text, "@TARNDIR@", exe_folder());
  replace_all(text, "@PDFAPP@", expected_pdf_app());
  replace_all(text, "@HELPDIR@", expected_help_dir());
  return text;
}

// The echo of the default settings, derived from the golden file: no header,
// the six folders first in their echo order, "[PERFORMANCE]" for the
// envelope section.
std::string expected_default_echo(const std::string& home) {
  std::string text = expected_default_file(home);
  text = text.substr(text.find("[Paths]"));
  const std::string h = home + "/";
  edit(text,
       "[Paths]\n\nHomeDir: " + h + "\nTARNdir: " + exe_folder() + "\nDataDir: " + h +
           "TARNprojects/data/f16/\nXMLdir: " + h + "TARNprojects/data/xml/\nOUTdir: " + h +
           "TARNprojects/out/\nDATdir: " + h + "TARNprojects/data/\n",
       "HomeDir: " + h + "\nDataDir: " + h + "TARNprojects/data/f16/\nXMLdir: " + h +
           "TARNprojects/data/xml/\nTARNdir: " + exe_folder() + "\nOUTdir: " + h +
           "TARNprojects/out/\nDATdir: " + h + "TARNprojects/data/\n");
  edit(text, "[Performance]\n", "[PERFORMANCE]\n");
  return text;
}

// Sends the standard error stream into a file until Stop.
class StderrCapture {
 public:
  explicit StderrCapture(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~StderrCapture() { Stop(); }
  std::string Stop() {
    if (saved_ >= 0) {
      std::cerr.flush();
      std::fflush(stderr);
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    return read_file(path_);
  }

 private:
  std::string path_;
  int saved_ = -1;
};

struct ConfigDeleter {
  void operator()(TARN_config* c) const { delete c; }
};
using ConfigPtr = std::unique_ptr<TARN_config, ConfigDeleter>;

// Every test gets its own home folder and gets its standard streams back.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* h = std::getenv("HOME");
    old_home_ = h ? h : "";
    home_ = tarn_test::make_temp_dir("cfg");
    setenv("HOME", home_.c_str(), 1);
    std::fflush(stdout);
    std::fflush(stderr);
    saved_err_ = dup(STDERR_FILENO);
    saved_out_ = dup(STDOUT_FILENO);
  }
  void TearDown() override {
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_err_, STDERR_FILENO);
    dup2(saved_out_, STDOUT_FILENO);
    close(saved_err_);
    close(saved_out_);
    setenv("HOME", old_home_.c_str(), 1);
  }

  // Created and located as the main program does it.
  ConfigPtr Start() {
    ConfigPtr c(new ("TARN_config", 0) TARN_config);
    c->Locate("tarn", "TARN.err", "tarn_std.out");
    return c;
  }
  std::string UserDir() const { return home_ + "/.tarn/"; }
  std::string Ini() const { return UserDir() + "tarn.ini"; }
  std::string Err() const { return read_file(UserDir() + "TARN.err"); }
  // Read, returning what it wrote on the error stream.
  std::string ReadLogged(TARN_config& c) {
    const size_t before = Err().size();
    c.Read();
    return Err().substr(before);
  }

  std::string home_;

 private:
  std::string old_home_;
  int saved_err_ = -1;
  int saved_out_ = -1;
};

}  // namespace

// ------------------------------------------------------------ first start

TEST_F(ConfigTest, FirstStartWritesTheGoldenDefaultsAndReportsThem) {
  ConfigPtr c = Start();
  c->Read();

  const std::string file = read_file(Ini());
  const std::string golden = expected_default_file(home_);
  EXPECT_EQ(file, golden);  // byte for byte

  // The 17 header lines are 73 characters each; two empty lines follow.
  std::istringstream in(file);
  std::string line;
  for (int i = 0; i < 17; ++i) {
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line.size(), 73u) << "header line " << i + 1;
    EXPECT_EQ(line.substr(0, 2), "#/");
    EXPECT_EQ(line.substr(70), "*/ ");
  }
  std::getline(in, line);
  EXPECT_EQ(line, "");
  std::getline(in, line);
  EXPECT_EQ(line, "");
  std::getline(in, line);
  EXPECT_EQ(line, "[Paths]");

  // Error file: the two missing-file lines, the system report, the release
  // of the one-entry airport list, then the echo.
  const std::string err = Err();
  const std::string start = " I can't find tarn.ini file " + Ini() +
                            " \n Default values will be written as tarn.ini !!!\n"
                            "TARN system variables:\n"
                            "user profile: " + home_ + "\n";
  EXPECT_EQ(err.substr(0, start.size()), start);
  EXPECT_NE(err.find("\nlocal dir: " + home_ + "/\nExe dir: " + exe_folder() + "\n"),
            std::string::npos);
  const std::regex released(
      "Exe dir: [^\n]*\n"
      " Delete tab: Setup\\.Airport address = 0x[0-9a-f]+\n"
      " Delete tab: Setup\\.PortName\\[i\\] address = South Pole\n"
      " Delete tab: Setup\\.PortName address = 0x[0-9a-f]+\n");
  EXPECT_TRUE(std::regex_search(err, released)) << err.substr(0, 800);
  const std::string echo = expected_default_echo(home_);
  ASSERT_GE(err.size(), echo.size());
  EXPECT_EQ(err.substr(err.size() - echo.size()), echo);
  EXPECT_EQ(count_of(err, "rewind:"), 0);
  EXPECT_TRUE(exists(UserDir() + "tarn_std.out"));

  // Values not stored in the file and the records handed on whole.
  EXPECT_EQ(c->Gz_limit, 4.0);
  EXPECT_EQ(c->JpegOptions.quality, 80);
  EXPECT_EQ(c->JpegOptions.progressive, 1);
  EXPECT_EQ(c->JpegOptions.optimise, 1);
  EXPECT_EQ(c->Analyser[5].min, -1.0);
  EXPECT_EQ(c->Analyser[5].max, -0.005);
  ASSERT_EQ(c->NumberOfAirports, 1);
  EXPECT_STREQ(c->PortName[0], "South Pole");
  EXPECT_EQ(c->Airport[0].lat_deg, -90);
  EXPECT_STREQ(c->HelpDir, expected_help_dir().c_str());
  EXPECT_STREQ(c->TARNdir, exe_folder().c_str());
}

TEST_F(ConfigTest, SecondStartReadsTheFileBackWithoutRewinds) {
  { Start()->Read(); }
  ConfigPtr c = Start();
  const std::string log = ReadLogged(*c);
  EXPECT_EQ(Err().find("I can't find"), std::string::npos);
  EXPECT_EQ(count_of(log, "rewind:"), 0) << log.substr(0, 400);
  EXPECT_EQ(read_file(Ini()), expected_default_file(home_));
  ASSERT_TRUE(c->Write());
  EXPECT_EQ(read_file(Ini()), expected_default_file(home_));
}

// The configuration is written through a temporary file: a private
// "tarn.ini" stays private.
// A "tarn.ini.tmp.<pid>" that a program killed while writing left is
// removed by the next write.
TEST_F(ConfigTest, AWriteRemovesTheTemporaryFileOfAKilledWriter) {
  ConfigPtr c = Start();
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string left = Ini() + ".tmp." + std::to_string(gone);
  ASSERT_TRUE(write_file(left, "HomeDir: /cut"));
  ASSERT_TRUE(c->Write());
  EXPECT_FALSE(exists(left));
  EXPECT_EQ(read_file(Ini()), expected_default_file(home_));
}

TEST_F(ConfigTest, AWriteKeepsTheModeOfTheFileItReplaces) {
  ConfigPtr c = Start();
  c->Read();
  ASSERT_TRUE(c->Write());
  for (mode_t mode : {0600, 0640, 0644}) {
    ASSERT_EQ(chmod(Ini().c_str(), mode), 0);
    c->RecordFlag = mode == 0640 ? 1 : 0;
    ASSERT_TRUE(c->Write());
    struct stat st;
    ASSERT_EQ(stat(Ini().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

TEST_F(ConfigTest, ValuesSurviveAWriteAndARead) {
  ConfigPtr a = Start();
  a->Read();
  a->RecordFlag = 1;
  a->MaxNumberOfRows = 123;
  a->Latitude_deg = -12;
  a->Turbulence = 3;
  a->LQR_Q[7] = 2.5;
  a->LQR_R[0] = 0.25;
  a->DATA_degr2[10] = 3;
  a->Turn_FI[2] = 75;
  a->HRange[1] = 12000;
  a->Analyser[16].max = 0.75;
  a->JpegOptions.quality = 55;
  a->KeyControl = 2;
  a->Range_dCurSFC = 0.45;
  a->iRange_2 = 1;
  copy_bounded(a->PerfOUTdir, "/results/perf dir with blanks/", kConfigPathSize);
  ASSERT_TRUE(a->Write());

  ConfigPtr b = Start();
  EXPECT_EQ(count_of(ReadLogged(*b), "rewind:"), 0);
  EXPECT_EQ(b->RecordFlag, 1);
  EXPECT_EQ(b->MaxNumberOfRows, 123);
  EXPECT_EQ(b->Latitude_deg, -12);
  EXPECT_EQ(b->Turbulence, 3);
  EXPECT_EQ(b->LQR_Q[7], 2.5);
  EXPECT_EQ(b->LQR_R[0], 0.25);
  EXPECT_EQ(b->DATA_degr2[10], 3);
  EXPECT_EQ(b->Turn_FI[2], 75);
  EXPECT_EQ(b->HRange[1], 12000);
  EXPECT_EQ(b->Analyser[16].max, 0.75);
  EXPECT_EQ(b->JpegOptions.quality, 55);
  EXPECT_EQ(b->KeyControl, 2);
  EXPECT_EQ(b->Range_dCurSFC, 0.45);
  EXPECT_EQ(b->iRange_2, 1);
  EXPECT_STREQ(b->PerfOUTdir, "/results/perf dir with blanks/");
}

// ------------------------------------------------------------ edited files

TEST_F(ConfigTest, EditedFilesReadAsTheLookupRulesSay) {
  struct Case {
    const char* name;
    std::function<void(std::string&, const std::string& home)> change;
    std::vector<std::string> rewinds;  // "rewind:" lines in order
    std::function<void(const TARN_config&)> check;
  };
  const Case cases[] = {
      {"section moved to the top: its first key is found after one wrap",
       [](std::string& t, const std::string&) {
         const size_t b = t.find("[Turn]");
         const size_t e = t.find("[Data]");
         std::string turn = t.substr(b, e - b);
         t.erase(b, e - b);
         edit(turn, "TurnAlt: 1000", "TurnAlt: 2500");
         edit(turn, "Turn_FI: 30 45 60 ", "Turn_FI: 10 20 30 ");
         t.insert(t.find("[Paths]"), turn);
       },
       {"rewind: TurnAlt: "},
       [](const TARN_config& c) {
         EXPECT_EQ(c.TurnAlt, 2500);
         EXPECT_EQ(c.Turn_FI[0], 10);
         EXPECT_EQ(c.Turn_FI[2], 30);
         EXPECT_EQ(c.Alfa_min, -5);
         EXPECT_EQ(c.Range_iEngType, 1);
       }},
      {"missing key keeps its value and costs two wraps",
       [](std::string& t, const std::string&) {
         edit(t, "Alt_step: 1000\n", "");
         edit(t, "EnvXVar: 0", "EnvXVar: 2");
       },
       {"rewind: Alt_step: ", "rewind: Alt_step: "},
       [](const TARN_config& c) {
         EXPECT_EQ(c.Alt_step, 777);  // set before reading
         EXPECT_EQ(c.EnvXVar, 2);
       }},
      {"non-numeric value gives 0 and the next key wraps once",
       [](std::string& t, const std::string&) {
         edit(t, "Alt_step: 1000", "Alt_step: fast");
         edit(t, "EnvXVar: 0", "EnvXVar: 3");
       },
       {"rewind: EnvXVar: "},
       [](const TARN_config& c) {
         EXPECT_EQ(c.Alt_step, 0);
         EXPECT_EQ(c.EnvXVar, 3);
         EXPECT_EQ(c.Refining, 0);
       }},
      {"empty value takes the next key line and fails",
       [](std::string& t, const std::string&) { edit(t, "Alt_step: 1000", "Alt_step: "); },
       {"rewind: EnvXVar: "},
       [](const TARN_config& c) {
         EXPECT_EQ(c.Alt_step, 0);
         EXPECT_EQ(c.EnvXVar, 0);
       }},
      {"integer beyond an int32 is refused: the value is kept and the next key read in its place",
       [](std::string& t, const std::string&) {
         edit(t, "EnvXVar: 0", "EnvXVar: 99999999999");
         edit(t, "Refining: 0", "Refining: 1");
       },
       {},
       [](const TARN_config& c) {
         EXPECT_EQ(c.EnvXVar, 0);
         EXPECT_EQ(c.Refining, 1);
       }},
      {"folders follow an edited HomeDir when their keys are gone",
       [](std::string& t, const std::string& home) {
         const std::string h = home + "/";
         edit(t, "HomeDir: " + h + "\n", "HomeDir: /data/me/\n");
         edit(t, "DataDir: " + h + "TARNprojects/data/f16/\n", "");
         edit(t, "XMLdir: " + h + "TARNprojects/data/xml/\n", "");
         edit(t, "OUTdir: " + h + "TARNprojects/out/\n", "");
         edit(t, "DATdir: " + h + "TARNprojects/data/\n", "");
       },
       {"rewind: OUTdir: ", "rewind: OUTdir: ", "rewind: DATdir: ", "rewind: DATdir: ",
        "rewind: DataDir: ", "rewind: DataDir: ", "rewind: XMLdir: ", "rewind: XMLdir: "},
       [](const TARN_config& c) {
         EXPECT_STREQ(c.HomeDir, "/data/me/");
         EXPECT_STREQ(c.OUTdir, "/data/me/TARNprojects/out/");
         EXPECT_STREQ(c.DATdir, "/data/me/TARNprojects/data/");
         EXPECT_STREQ(c.DataDir, "/data/me/TARNprojects/data/f16/");
         EXPECT_STREQ(c.XMLdir, "/data/me/TARNprojects/data/xml/");
         const std::string h = std::string(c.home_dir);
         EXPECT_EQ(std::string(c.PerfOUTdir), h + "TARNprojects/out/perf/");
         EXPECT_EQ(std::string(c.PathFileName), h + "TARNprojects/out/flight.txt");
       }},
      {"missing HomeDir is the home folder; DATdir alone moves DataDir and XMLdir",
       [](std::string& t, const std::string& home) {
         const std::string h = home + "/";
         edit(t, "HomeDir: " + h + "\n", "");
         edit(t, "DATdir: " + h + "TARNprojects/data/\n", "DATdir: /d/\n");
         edit(t, "DataDir: " + h + "TARNprojects/data/f16/\n", "");
         edit(t, "XMLdir: " + h + "TARNprojects/data/xml/\n", "");
       },
       {"rewind: HomeDir: ", "rewind: HomeDir: ", "rewind: DataDir: ", "rewind: DataDir: ",
        "rewind: XMLdir: ", "rewind: XMLdir: "},
       [](const TARN_config& c) {
         EXPECT_STREQ(c.HomeDir, c.home_dir);
         EXPECT_STREQ(c.DataDir, "/d/f16/");
         EXPECT_STREQ(c.XMLdir, "/d/xml/");
       }},
      {"a key with nothing after its colon takes the next line",
       [](std::string& t, const std::string& home) {
         edit(t, "HomeDir: " + home + "/\n", "HomeDir:\n/other/home/\n");
       },
       {},
       [](const TARN_config& c) { EXPECT_STREQ(c.HomeDir, "/other/home/"); }},
      {"a key with a blank and nothing else gives an empty text",
       [](std::string& t, const std::string&) { edit(t, "PDFapp: ", "PDFapp: \nx"); },
       {},
       [](const TARN_config& c) { EXPECT_STREQ(c.PDFapp, ""); }},
      {"text longer than 255 characters is cut",
       [](std::string& t, const std::string&) {
         edit(t, "PDFapp: ", "PDFapp: /" + std::string(299, 'p') + "\n#");
       },
       {},
       [](const TARN_config& c) {
         EXPECT_EQ(std::strlen(c.PDFapp), 255u);
         EXPECT_EQ(c.PDFapp[0], '/');
         EXPECT_EQ(c.iSet_1, 0);
       }},
      {"TARNdir in the file is never read",
       [](std::string& t, const std::string&) {
         edit(t, "TARNdir: ", "TARNdir: /elsewhere/\n#");
       },
       {},
       [](const TARN_config& c) { EXPECT_STREQ(c.TARNdir, c.program_dir); }},
      {"HelpDir is used when iHelpDir is 0",
       [](std::string& t, const std::string&) {
         edit(t, "iHelpDir: 1", "iHelpDir: 0");
         edit(t, "\nHelpDir: ", "\nHelpDir: /my/help/\n#");
       },
       {},
       [](const TARN_config& c) { EXPECT_STREQ(c.HelpDir, "/my/help/"); }},
      {"HelpDir is ignored when iHelpDir is 1",
       [](std::string& t, const std::string&) {
         edit(t, "\nHelpDir: ", "\nHelpDir: /my/help/\n#");
       },
       {},
       [](const TARN_config& c) { EXPECT_STREQ(c.HelpDir, c.default_help_dir); }},
      {"a key word inside a comment is taken when met first",
       [](std::string& t, const std::string&) {
         edit(t, "Alt_step: 1000\n", "Alt_step: 1000\n# EnvXVar: 3 is the EAS choice\n");
         edit(t, "EnvXVar: 0", "EnvXVar: 1");
       },
       {},
       [](const TARN_config& c) { EXPECT_EQ(c.EnvXVar, 3); }},
      {"CR LF line ends read as LF",
       [](std::string& t, const std::string&) {
         edit(t, "TurnVel: 50", "TurnVel: 65");
         t = tarn_test::to_crlf(t);
       },
       {},
       [](const TARN_config& c) {
         EXPECT_EQ(c.TurnVel, 65);
         EXPECT_EQ(std::string(c.PerfDATdir).find('\r'), std::string::npos);
         EXPECT_EQ(std::string(c.PerfDATdir), std::string(c.home_dir) + "TARNprojects/data/perf/");
         EXPECT_STREQ(c.PortName[0], "South Pole");
       }},
  };

  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ConfigPtr c = Start();  // writes the default file on the first pass
    std::string text = expected_default_file(home_);
    k.change(text, home_);
    ASSERT_TRUE(write_file(Ini(), text));
    c->Alt_step = 777;
    const std::string log = ReadLogged(*c);
    EXPECT_EQ(lines_starting(log, "rewind:"), k.rewinds);
    k.check(*c);
  }
}

// The line (from 1) of the first occurrence of key in text.
int line_of(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  EXPECT_NE(at, std::string::npos) << key;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// An integer beyond the range of an int32 (which the stream would clamp,
// the C library wrap: 2^32 + 1 into 1) or written with a fraction (cut at
// the point) is refused: the value before the read is kept and the error
// stream names the file, the line, the key and the number as written.
TEST_F(ConfigTest, AnIntegerBeyondAnInt32OrWithAFractionKeepsItsValueAndIsNamed) {
  ConfigPtr c = Start();
  std::string text = expected_default_file(home_);
  edit(text, "MaxNumberOfRows: 30000", "MaxNumberOfRows: 300.5");
  edit(text, "EnvXVar: 0", "EnvXVar: 4294967297");
  edit(text, "Refining: 0", "Refining: 1.0");
  edit(text, "NumberOfAirports: 1\nAirports: \nSouth Pole\n0  0  0  0  -90  0  0  0  0\n",
       "NumberOfAirports: 2\nAirports: \nSouth Pole\n0  0  0  0  -90  0  0  0  0\n"
       "Brennhollow Field\n-64  -12  0  0  -41.5  -8  0  0  95\n");
  ASSERT_TRUE(write_file(Ini(), text));
  c->MaxNumberOfRows = 777;
  const std::string log = ReadLogged(*c);
  EXPECT_EQ(c->MaxNumberOfRows, 777);
  EXPECT_EQ(c->EnvXVar, 0);
  EXPECT_EQ(c->Refining, 1);  // after the refused one, and "1.0" is 1
  EXPECT_EQ(lines_starting(log, "rewind:"), std::vector<std::string>{});
  const std::string ini = Ini();
  for (const std::string& said :
       {ini + ": line " + std::to_string(line_of(text, "MaxNumberOfRows:")) +
            ": MaxNumberOfRows 300.5 is not an integer; 777 kept",
        ini + ": line " + std::to_string(line_of(text, "EnvXVar:")) +
            ": EnvXVar 4294967297 is beyond the range of an integer (-2147483648 .. 2147483647); 0 kept",
        ini + ": airport 2 (Brennhollow Field): -41.5 is not an integer; the list ends before it"})
    EXPECT_NE(log.find("TARN_config: " + said), std::string::npos) << said << "\n" << log;
  EXPECT_EQ(c->NumberOfAirports, 1);
  EXPECT_STREQ(c->PortName[0], "South Pole");
}

// A value holding a zero byte is refused, never taken as the text before
// it: the value before the read is kept (a folder takes its default) and
// the error stream names the file, the line and the key.
TEST_F(ConfigTest, AValueHoldingAZeroByteKeepsItsValueAndIsNamed) {
  ConfigPtr c = Start();
  std::string text = expected_default_file(home_);
  const std::string h = home_ + "/";
  const std::string z(1, '\0');
  edit(text, "DataDir: " + h + "TARNprojects/data/f16/\n", "DataDir: " + h + "TARNprojects/data/f1" + z + "x/\n");
  edit(text, "MaxNumberOfRows: 30000", "MaxNumberOfRows: 3" + z + "0000");
  const size_t at = text.find("StartRecordingTime: ");
  ASSERT_NE(at, std::string::npos);
  const size_t value = at + std::string("StartRecordingTime: ").size();
  text.replace(value, text.find('\n', value) - value, "1" + z + ".5");
  edit(text, "Airports: \nSouth Pole\n", "Airports: \nSouth" + z + " Pole\n");
  ASSERT_TRUE(write_file(Ini(), text));
  c->MaxNumberOfRows = 777;
  c->StartRecordingTime = 2.5;
  const std::string log = ReadLogged(*c);
  EXPECT_STREQ(c->DataDir, (h + "TARNprojects/data/f16/").c_str());
  EXPECT_EQ(c->MaxNumberOfRows, 777);
  EXPECT_EQ(c->StartRecordingTime, 2.5);
  EXPECT_EQ(c->NumberOfAirports, 0);
  const std::string ini = Ini();
  for (const std::string& said :
       {ini + ": line " + std::to_string(line_of(text, "DataDir:")) + ": DataDir " + h +
            "TARNprojects/data/f1\\0x/ holds a zero byte",
        ini + ": line " + std::to_string(line_of(text, "MaxNumberOfRows:")) +
            ": MaxNumberOfRows 3\\00000 holds a zero byte; 777 kept",
        ini + ": line " + std::to_string(line_of(text, "StartRecordingTime:")) +
            ": StartRecordingTime 1\\0.5 holds a zero byte; 2.5 kept",
        ini + ": airport 1 (South\\0 Pole): a zero byte inside the entry; the list ends before it"})
    EXPECT_NE(log.find("TARN_config: " + said), std::string::npos) << said << "\n" << log;
}

// A key holding a zero byte (put into it, in place of a character, or
// after its colon) is no key: its setting keeps its value (a folder takes
// its default) and one line names the file, the line and the key as
// written; the same lines are the read's notes, which a batch run repeats.
TEST_F(ConfigTest, AKeyHoldingAZeroByteIsNoKeyAndIsNamed) {
  ConfigPtr c = Start();
  std::string text = expected_default_file(home_);
  const std::string h = home_ + "/";
  const std::string z(1, '\0');
  edit(text, "\nDataDir: ", "\nData" + z + "Dir: ");
  edit(text, "MaxNumberOfRows: 30000", "MaxNumberOfRows" + z + " 30000");
  edit(text, "StartRecordingTime: 0", "StartRecordingTime:" + z + " 7");
  edit(text, "\nAlpha: 0", "\n" + z + "Alpha: 3");
  edit(text, "Airports: \nSouth Pole\n", "Airp" + z + "orts: \nSouth Pole\n");
  ASSERT_TRUE(write_file(Ini(), text));
  c->MaxNumberOfRows = 777;
  const std::string log = ReadLogged(*c);
  EXPECT_STREQ(c->DataDir, (h + "TARNprojects/data/f16/").c_str());
  EXPECT_EQ(c->MaxNumberOfRows, 777);
  EXPECT_EQ(c->StartRecordingTime, 0.0);
  EXPECT_EQ(c->Alpha, 0.0);
  EXPECT_EQ(c->NumberOfAirports, 0);
  const std::string ini = Ini();
  const std::vector<std::string> said = {
      ini + ": line " + std::to_string(line_of(text, "Data" + z)) + ": key Data\\0Dir: holds a zero byte; DataDir \"" + h +
          "TARNprojects/data/f16/\" kept",
      ini + ": line " + std::to_string(line_of(text, "StartRecordingTime:")) +
          ": key StartRecordingTime:\\0 holds a zero byte; StartRecordingTime 0 kept",
      ini + ": line " + std::to_string(line_of(text, "MaxNumberOfRows")) +
          ": key MaxNumberOfRows\\0 holds a zero byte; MaxNumberOfRows 777 kept",
      ini + ": line " + std::to_string(line_of(text, z + "Alpha:")) + ": key \\0Alpha: holds a zero byte; Alpha 0 kept",
      ini + ": line " + std::to_string(line_of(text, "Airp" + z)) +
          ": key Airp\\0orts: holds a zero byte; the airport list is not read",
  };
  for (const std::string& line : said)
    EXPECT_EQ(count_of(log, "TARN_config: " + line + "\n"), 1) << line << "\n" << log;
  // The notes: these lines in file order, and the airport count's.
  const std::vector<std::string>& notes = c->ReadNotes();
  for (const std::string& line : said) EXPECT_EQ(std::count(notes.begin(), notes.end(), line), 1) << line;
  EXPECT_EQ(notes.back(), ini + ": line " + std::to_string(line_of(text, "Airp" + z)) +
                              ": key Airp\\0orts: holds a zero byte; the airport list is not read");
  // A read of a sound file has none.
  ASSERT_TRUE(write_file(Ini(), expected_default_file(home_)));
  ReadLogged(*c);
  EXPECT_TRUE(c->ReadNotes().empty());
}

TEST_F(ConfigTest, EchoShowsTheValueReadAndTheObjectKeepsTheDefaultHelpFolder) {
  ConfigPtr c = Start();
  std::string text = expected_default_file(home_);
  edit(text, "\nHelpDir: ", "\nHelpDir: /my/help/\n#");
  ASSERT_TRUE(write_file(Ini(), text));
  const std::string log = ReadLogged(*c);
  EXPECT_NE(log.find("\nHelpDir: /my/help/\n"), std::string::npos);
  EXPECT_STREQ(c->HelpDir, expected_help_dir().c_str());
  ASSERT_TRUE(c->Write());
  EXPECT_NE(read_file(Ini()).find("\nHelpDir: " + expected_help_dir() + "\n"), std::string::npos);
}

// ------------------------------------------------------------ numbers

TEST_F(ConfigTest, RealsAreWrittenWithSixSignificantDigits) {
  struct Case {
    double TARN_config::*member;
    const char* key;
    double value;
    const char* text;
    double read_back;
  };
  const Case cases[] = {
      {&TARN_config::Turn_HH, "Turn_HH", 0.1234567, "0.123457", 0.123457},
      {&TARN_config::TurnAlt, "TurnAlt", 1500000, "1.5e+06", 1500000},
      {&TARN_config::Alfa_min, "Alfa_min", -0.005, "-0.005", -0.005},
      {&TARN_config::Pressure, "Pressure", 101325, "101325", 101325},
      {&TARN_config::Mach_min, "Mach_min", 0.12, "0.12", 0.12},
      {&TARN_config::WS_bottom, "WS_bottom", 0.00001, "1e-05", 0.00001},
      {&TARN_config::WS_height, "WS_height", 0.0001, "0.0001", 0.0001},
      {&TARN_config::MaxThrust, "MaxThrust", 123456789, "1.23457e+08", 123457000},
      {&TARN_config::Turn_dH, "Turn_dH", 999999.5, "1e+06", 1000000},
  };
  ConfigPtr c = Start();
  c->Read();
  for (const Case& k : cases) c.get()->*k.member = k.value;
  ASSERT_TRUE(c->Write());
  const std::string file = read_file(Ini());
  ConfigPtr back = Start();
  back->Read();
  for (const Case& k : cases) {
    EXPECT_NE(file.find("\n" + std::string(k.key) + ": " + k.text + "\n"), std::string::npos)
        << k.key;
    EXPECT_DOUBLE_EQ(back.get()->*k.member, k.read_back) << k.key;
  }
}

TEST_F(ConfigTest, CommaDecimalLocaleChangesNothing) {
  const char* old_c = std::setlocale(LC_ALL, nullptr);
  const std::string saved_c = old_c ? old_c : "C";
  const std::locale saved_cpp = std::locale();
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.utf8"), nullptr) << "comma-decimal locale missing";
  std::locale::global(std::locale("de_DE.utf8"));

  ConfigPtr c = Start();
  c->Read();
  c->Mach_max = 2.25;
  c->Range_dCurSFC = 0.5;
  const bool written = c->Write();
  const std::string file = read_file(Ini());
  ConfigPtr back = Start();
  back->Read();

  std::locale::global(saved_cpp);
  std::setlocale(LC_ALL, saved_c.c_str());
  std::setlocale(LC_NUMERIC, "C");

  ASSERT_TRUE(written);
  EXPECT_NE(file.find("\nMach_max: 2.25\n"), std::string::npos);
  EXPECT_NE(file.find("\nPowerFactor: 0.12\n"), std::string::npos);
  EXPECT_EQ(back->Mach_max, 2.25);
  EXPECT_EQ(back->Range_dCurSFC, 0.5);
  EXPECT_EQ(back->ThrustFactor, 0.85);
}

TEST_F(ConfigTest, ResetPropulsionRestoresOnlyThePropulsionKeys) {
  ConfigPtr c = Start();
  c->Read();
  c->DataFlag = 0;
  c->EngineType = 3;
  c->SymmFlag = 0;
  c->NoOfEngines = 4;
  c->PowerFactor = 0.16;
  c->ThrustFactor = 0.5;
  c->ByPass1 = 3;
  c->ByPass2 = 5;
  c->MaxPower = 1;
  c->MaxThrust = 2;
  c->VRange[1] = 2;
  c->HRange[2] = 7;
  c->Mach_max = 3;   // not propulsion
  c->TurnVel = 99;   // not propulsion
  c->ResetPropulsion();
  EXPECT_EQ(c->DataFlag, 2);
  EXPECT_EQ(c->EngineType, 1);
  EXPECT_EQ(c->SymmFlag, 1);
  EXPECT_EQ(c->NoOfEngines, 1);
  EXPECT_EQ(c->PowerFactor, 0.12);
  EXPECT_EQ(c->ThrustFactor, 0.85);
  EXPECT_EQ(c->ByPass1, 1);
  EXPECT_EQ(c->ByPass2, 2);
  EXPECT_EQ(c->MaxPower, 500);
  EXPECT_EQ(c->MaxThrust, 10000);
  EXPECT_EQ(c->VRange[0], 0.05);
  EXPECT_EQ(c->VRange[1], 0.9);
  EXPECT_EQ(c->VRange[2], 0.1);
  EXPECT_EQ(c->HRange[0], 0);
  EXPECT_EQ(c->HRange[1], 10000);
  EXPECT_EQ(c->HRange[2], 1000);
  EXPECT_EQ(c->Mach_max, 3);
  EXPECT_EQ(c->TurnVel, 99);
}

// ------------------------------------------------------------ airports

TEST_F(ConfigTest, AirportListsReadAndWriteBack) {
  const std::string list_default =
      "NumberOfAirports: 1\nAirports: \nSouth Pole\n0  0  0  0  -90  0  0  0  0\n";
  struct Case {
    const char* name;
    std::string list;  // replaces the default list
    int count;
    std::vector<std::string> names;
    std::vector<AIRPORT> places;
    std::string written;  // the list as Write gives it back
  };
  AIRPORT north_east;
  north_east.lon_deg = 23;
  north_east.lon_min = 14;
  north_east.lon_sec = 5;
  north_east.lon_hdr = 61;
  north_east.lat_deg = 47;
  north_east.lat_min = 31;
  north_east.lat_sec = 22;
  north_east.lat_hdr = 8;
  north_east.heading = 212.5;
  AIRPORT south_west;
  south_west.lon_deg = -64;
  south_west.lon_min = -12;
  south_west.lat_deg = -41;
  south_west.lat_min = -8;
  south_west.heading = 95;
  const std::string name35 = "Abcdefghij Klmnopqrst Uvwxyz 012345";
  ASSERT_EQ(name35.size(), 35u);
  const Case cases[] = {
      {"empty list", "NumberOfAirports: 0\nAirports: \n", 0, {}, {},
       "NumberOfAirports: 0\nAirports: \nPositionNumber: 0\n"},
      {"a 35-character name keeps 29 characters",
       "NumberOfAirports: 2\nAirports: \n" + name35 +
           "\n23  14  5  61  47  31  22  8  212.5\nBrennhollow Field\n-64  -12  0  0  -41  -8  0  0  95\n",
       2, {name35.substr(0, 29), "Brennhollow Field"}, {north_east, south_west},
       "NumberOfAirports: 2\nAirports: \n" + name35.substr(0, 29) +
           "\n23  14  5  61  47  31  22  8  212.5\nBrennhollow Field\n-64  -12  0  0  -41  -8  0  0  95\n"
           "PositionNumber: 0\n"},
      {"a huge count takes only the entries the file holds",
       "NumberOfAirports: 2000000000\nAirports: \nBrennhollow Field\n-64  -12  0  0  -41  -8  0  0  95\n",
       1, {"Brennhollow Field"}, {south_west},
       "NumberOfAirports: 1\nAirports: \nBrennhollow Field\n-64  -12  0  0  -41  -8  0  0  95\n"
       "PositionNumber: 0\n"},
      {"a negative count gives no list", "NumberOfAirports: -4\nAirports: \n", 0, {}, {},
       "NumberOfAirports: 0\nAirports: \nPositionNumber: 0\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ConfigPtr c = Start();
    std::string text = expected_default_file(home_);
    edit(text, list_default, k.list);
    ASSERT_TRUE(write_file(Ini(), text));
    ReadLogged(*c);
    ASSERT_EQ(c->NumberOfAirports, k.count);
    if (k.count == 0) {
      EXPECT_EQ(c->Airport, nullptr);
      EXPECT_EQ(c->PortName, nullptr);
    }
    for (int i = 0; i < k.count; ++i) {
      EXPECT_EQ(std::string(c->PortName[i]), k.names[static_cast<size_t>(i)]);
      const AIRPORT& a = c->Airport[i];
      const AIRPORT& e = k.places[static_cast<size_t>(i)];
      EXPECT_EQ(a.lon_deg, e.lon_deg);
      EXPECT_EQ(a.lon_min, e.lon_min);
      EXPECT_EQ(a.lon_sec, e.lon_sec);
      EXPECT_EQ(a.lon_hdr, e.lon_hdr);
      EXPECT_EQ(a.lat_deg, e.lat_deg);
      EXPECT_EQ(a.lat_min, e.lat_min);
      EXPECT_EQ(a.lat_sec, e.lat_sec);
      EXPECT_EQ(a.lat_hdr, e.lat_hdr);
      EXPECT_EQ(a.heading, e.heading);
    }
    EXPECT_EQ(c->PredefinedPosition, 1);
    ASSERT_TRUE(c->Write());
    EXPECT_NE(read_file(Ini()).find("\n" + k.written), std::string::npos);
  }
}

// ------------------------------------------------------------ key lookup

TEST(FindIniKey, SearchesForwardWrapsOnceAndReportsEachWrap) {
  struct Case {
    std::string text;
    int skip_words;  // words read before the lookup
    const char* key;
    bool found;
    const char* rest;  // what follows the key (when found)
    int rewinds;
  };
  const std::string long_word(600, 'w');
  const std::string with_long = long_word + " Key: long";
  const Case cases[] = {
      {"A: 1\nKey: 2\n", 0, "Key:", true, "2", 0},
      {"Key: 1\nB: 2\n", 2, "Key:", true, "1", 1},        // behind: found after the wrap
      {"A: 1\nB: 2\n", 0, "Key:", false, "", 2},          // missing
      {"A: 1 Key:", 0, "Key:", false, "", 0},             // last word, nothing after it
      {"# Key: comment\nKey: 2\n", 0, "Key:", true, "comment", 0},
      {"Key:x\nKey: 3\n", 0, "Key:", true, "3", 0},       // whole words only
      {std::string("Key:\0 1\nKey: 4\n", 15), 0, "Key:", true, "4", 0},  // a zero byte is part of its word
      {with_long, 0, "Key:", true, "long", 0},    // long words read in pieces
  };
  const std::string path = tarn_test::make_temp_dir("findkey") + "/err.txt";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    std::istringstream in(k.text);
    std::string word;
    for (int i = 0; i < k.skip_words; ++i) in >> word;
    StderrCapture capture(path);
    const bool found = find_ini_key(in, k.key);
    std::string rest;
    if (found) std::getline(in, rest);
    const std::string log = capture.Stop();
    EXPECT_EQ(found, k.found);
    EXPECT_EQ(count_of(log, "rewind: " + std::string(k.key) + " "), k.rewinds) << log;
    if (found) {
      EXPECT_EQ(rest, k.rest);
    }
    if (!k.found && k.rewinds == 2) {
      in.clear();
      EXPECT_EQ(static_cast<int>(in.tellg()), 1);  // just after the first character
    }
  }
}

// ------------------------------------------------------------ failures and streams

TEST_F(ConfigTest, AFailedWriteIsReportedAndLeavesNoPartialFile) {
  ConfigPtr c = Start();
  c->Read();
  const std::string before = read_file(Ini());

  // The path names a folder: the temporary file is written but cannot
  // replace it.
  const std::string dir = tarn_test::make_temp_dir("ini_is_a_folder");
  copy_bounded(c->ini_path, dir.c_str(), kConfigPathSize);
  size_t log_start = Err().size();
  EXPECT_FALSE(c->Write());
  std::string log = Err().substr(log_start);
  EXPECT_NE(log.find("Can not write " + dir), std::string::npos) << log;

  // The folder of the path does not exist.
  const std::string missing = home_ + "/no such folder/tarn.ini";
  copy_bounded(c->ini_path, missing.c_str(), kConfigPathSize);
  log_start = Err().size();
  EXPECT_FALSE(c->Write());
  log = Err().substr(log_start);
  EXPECT_NE(log.find("Can not write " + missing), std::string::npos) << log;
  EXPECT_FALSE(exists(missing));

  // Nothing but the configuration file and the two stream files is left in
  // the per-user folder, and the file there is unchanged.
  EXPECT_EQ(read_file(Ini()), before);
  c->Mach_max = 1.75;
  copy_bounded(c->ini_path, Ini().c_str(), kConfigPathSize);
  EXPECT_TRUE(c->Write());
  EXPECT_NE(read_file(Ini()).find("\nMach_max: 1.75\n"), std::string::npos);
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_FALSE(exists(dir + ".tmp." + std::to_string(getpid())));
  EXPECT_FALSE(exists(Ini() + ".tmp." + std::to_string(getpid())));
}

// A diagnostics file that cannot be opened: the traces meant for it do not
// reach the stream the program was started with (the terminal), and the
// object says which file and why. Each case runs in a child process (as
// an unprivileged user when the test runs as root, so that a read-only
// folder is read-only); what reached its first error stream comes back.
TEST_F(ConfigTest, ADiagnosticsFileThatCannotBeOpenedSendsNothingToTheTerminal) {
  struct CASE {
    const char* what;
    std::function<bool(const std::string& home)> prepare;
    const char* err_file;  // "TARN.err" or "Perform.err"
    const char* reason;
  };
  const CASE cases[] = {
      {"HOME is a plain file", [](const std::string& home) { return write_file(home, "x"); }, "TARN.err",
       "Not a directory"},
      {"the diagnostics file is a folder",
       [](const std::string& home) {
         return mkdir(home.c_str(), 0755) == 0 && mkdir((home + "/.tarn").c_str(), 0755) == 0 &&
                mkdir((home + "/.tarn/Perform.err").c_str(), 0755) == 0;
       },
       "Perform.err", "Is a directory"},
      {"a read-only per-user folder",
       [](const std::string& home) {
         return mkdir(home.c_str(), 0755) == 0 && mkdir((home + "/.tarn").c_str(), 0555) == 0;
       },
       "TARN.err", "Permission denied"},
  };
  // Reachable by the unprivileged user of the child.
  ASSERT_EQ(chmod(tarn_test::home().c_str(), 0755), 0);
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = tarn_test::make_temp_dir("no_diag");
    const std::string home = dir + "/home";
    ASSERT_TRUE(c.prepare(home));
    const std::string terminal = dir + "/terminal.txt";
    const std::string problem_file = dir + "/problem.txt";
    ASSERT_TRUE(write_file(problem_file, ""));
    ASSERT_EQ(chmod(problem_file.c_str(), 0666), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(3);
      close(fd);
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(4);
      setenv("HOME", home.c_str(), 1);
      TARN_config* config = new ("TARN_config", 0) TARN_config;
      const bool perf = std::strcmp(c.err_file, "Perform.err") == 0;
      config->Locate("tarn", c.err_file, perf ? nullptr : "tarn_std.out");
      config->Read();  // hundreds of lines of echo
      for (int i = 0; i < 500; ++i) std::fprintf(stderr, "a trace line meant for the file\n");
      std::fflush(stderr);
      config->SayOnStartStream("the one line");
      if (!write_file(problem_file, config->ErrorFileProblem())) _exit(5);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(problem_file), home + "/.tarn/" + c.err_file + " (" + c.reason + ")");
    // What reached the terminal: at most the failed creation of the folder
    // (three lines of its own), never the traces, the report or the echo;
    // and the owner's one line.
    const std::string shown = read_file(terminal);
    EXPECT_EQ(shown.find("a trace line"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("TARN system variables"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Range_iTypicslSFC"), std::string::npos) << shown;
    EXPECT_NE(shown.find("the one line\n"), std::string::npos) << shown;
    EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), 4) << shown;
  }
}

TEST_F(ConfigTest, StreamsGoToTheUserFolderUntilDestructionAndChildrenUseTheOldOnes) {
  const std::string dir = tarn_test::make_temp_dir("streams");
  const std::string old_err = dir + "/err.txt";
  const std::string old_out = dir + "/out.txt";
  // The streams as the program found them.
  std::fflush(stdout);
  const int out_fd = open(old_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out_fd, STDOUT_FILENO);
  close(out_fd);
  StderrCapture capture(old_err);

  {
    ConfigPtr c = Start();
    std::fprintf(stderr, "diagnostic while running\n");
    std::printf("output while running\n");
    std::fflush(stdout);
    const char* ls_args[] = {"/nonexistent/tarn-test-path"};
    EXPECT_EQ(run_program_args("ls", 1, ls_args, 1, 0, 0, nullptr), 1);
    const char* echo_args[] = {"child output"};
    EXPECT_EQ(run_program_args("echo", 1, echo_args, 1, 0, 0, nullptr), 1);
  }
  std::fprintf(stderr, "diagnostic after the end\n");
  std::printf("output after the end\n");
  std::fflush(stdout);
  const std::string err_before = capture.Stop();

  const std::string tarn_err = Err();
  const std::string tarn_out = read_file(UserDir() + "tarn_std.out");
  EXPECT_NE(tarn_err.find("diagnostic while running\n"), std::string::npos);
  EXPECT_EQ(tarn_err.find("nonexistent"), std::string::npos);
  EXPECT_EQ(tarn_out, "output while running\n");
  EXPECT_EQ(err_before.find("diagnostic while running"), std::string::npos);
  EXPECT_NE(err_before.find("nonexistent/tarn-test-path"), std::string::npos);  // ls's complaint
  EXPECT_NE(err_before.find("diagnostic after the end\n"), std::string::npos);
  EXPECT_EQ(read_file(old_out), "child output\noutput after the end\n");
}

TEST_F(ConfigTest, PerformanceProgramRedirectsOnlyItsErrorStream) {
  const std::string old_out = tarn_test::make_temp_dir("perf_out") + "/out.txt";
  std::fflush(stdout);
  const int out_fd = open(old_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(out_fd, 0);
  dup2(out_fd, STDOUT_FILENO);
  close(out_fd);
  {
    ConfigPtr c(new ("TARN_config", 0) TARN_config);
    c->Locate("Performance", "Perform.err", nullptr);
    c->Read();
    std::printf("performance output\n");
    std::fflush(stdout);
  }
  const std::string err = read_file(UserDir() + "Perform.err");
  EXPECT_EQ(err.compare(0, 28, " I can't find tarn.ini file "), 0) << err.substr(0, 200);
  EXPECT_NE(err.find("TARN system variables:\n"), std::string::npos);
  EXPECT_NE(err.find("\nRange_iTypicslSFC: 0\n"), std::string::npos);  // the echo
  EXPECT_FALSE(exists(UserDir() + "TARN.err"));
  EXPECT_FALSE(exists(UserDir() + "tarn_std.out"));
  EXPECT_EQ(read_file(old_out), "performance output\n");
  EXPECT_EQ(read_file(Ini()), expected_default_file(home_));
}

// Two programs with one per-user folder (the GUI open while a batch run
// starts, or Performance twice): the second empties each redirected file at
// its start; the first, writing on after that, adds its lines at the end
// the file then has instead of at its old offset. No hole of NUL bytes,
// and every later line of the first is there whole, after the second's.
TEST_F(ConfigTest, ASecondProgramWithTheSameUserFolderLeavesNoHole) {
  struct CASE {
    const char* err_file;
    const char* out_file;
    const char* file;  // the file written through
    bool out;          // through the standard output, else the error stream
  };
  const CASE cases[] = {{"TARN.err", "tarn_std.out", "TARN.err", false},
                        {"TARN.err", "tarn_std.out", "tarn_std.out", true},
                        {"Perform.err", nullptr, "Perform.err", false}};
  // One program: located, then `lines` lines of `tag` on its stream.
  const auto program = [](const CASE& c, const char* tag, int lines, int first) {
    TARN_config* config = new ("TARN_config", 0) TARN_config;
    config->Locate("tarn", c.err_file, c.out_file);
    FILE* to = c.out ? stdout : stderr;
    for (int i = first; i < first + lines; ++i)
      std::fprintf(to, "%s line %05d: the quick brown fox jumps over the lazy dog\n", tag, i);
    std::fflush(to);
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string home = tarn_test::make_temp_dir("two_programs");
    setenv("HOME", home.c_str(), 1);
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    std::fflush(nullptr);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
      // Far more before the second's start than the second writes in all.
      program(c, "first", 2000, 0);
      char byte = 'r';
      if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(3);
      std::fprintf(c.out ? stdout : stderr, "first line %05d: after the second started\n", 2000);
      for (int i = 2001; i < 2100; ++i)
        std::fprintf(c.out ? stdout : stderr, "first line %05d: the quick brown fox jumps over the lazy dog\n", i);
      std::fflush(nullptr);
      _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
      program(c, "second", 10, 0);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);

    const std::string text = read_file(home + "/.tarn/" + c.file);
    EXPECT_EQ(text.find('\0'), std::string::npos) << "a hole of " << std::count(text.begin(), text.end(), '\0')
                                                 << " NUL bytes in " << text.size();
    // The first's lines from before the second's start are gone with its
    // emptying; the second's are there, then the first's later ones whole
    // and in order.
    EXPECT_EQ(text.find("first line 01999"), std::string::npos);
    const size_t second_last = text.find("second line 00009: the quick brown fox jumps over the lazy dog\n");
    EXPECT_NE(second_last, std::string::npos);
    size_t at = text.find("first line 02000: after the second started\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, second_last);
    for (int i = 2001; i < 2100; ++i) {
      char line[96];
      std::snprintf(line, sizeof line, "\nfirst line %05d: the quick brown fox jumps over the lazy dog\n", i);
      const size_t next = text.find(line, at);
      ASSERT_NE(next, std::string::npos) << line;
      at = next + 1;
    }
    EXPECT_EQ(text.size(), at + std::strlen("first line 02099: the quick brown fox jumps over the lazy dog\n"));
  }
  setenv("HOME", home_.c_str(), 1);
}
