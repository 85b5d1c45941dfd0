// TARN_config: start-up (folders, redirections, system report), defaults and
// the airport list. Reading and writing of "tarn.ini" are in
// tarn_config_io.cpp.
#include "foundation/tarn_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "foundation/paths.h"
#include "foundation/platform/environment.h"
#include "foundation/platform/process.h"

const char* const kAnalyserNames[kAnalyserRanges] = {
    "LP",  "NP",  "ZQ",  "MQ",  "LR",     "NR",     "ZdH",   "MdH",   "LdL",
    "YdV", "LdV", "NdV", "MAPRIM", "ZAPRIM", "YBETA", "LBETA", "NBETA"};

namespace {

// Typical ranges of the derivatives [1/rad], in kAnalyserNames order.
const ANALYSER_RANGE kDefaultRanges[kAnalyserRanges] = {
    {-0.9, -0.1}, {-0.5, 0.5}, {-5, -0.5}, {-15, -0.5}, {-0.5, 0.8}, {-1, -0.005},
    {0, 4},       {-3, 0},     {-1.5, 0},  {0, 1},      {-0.1, 0.1}, {-0.5, 0},
    {-4, 0},      {-2, 0},     {-2, 0},    {-0.5, 0.5}, {0, 0.5}};

// dst = a + b, cut to the field (and said so).
void join(char* dst, const char* a, const char* b) {
  if (std::snprintf(dst, kConfigPathSize, "%s%s", a, b) >= kConfigPathSize)
    std::fprintf(stderr, "TARN_config: path cut to %d bytes: %s\n", kConfigPathSize - 1, dst);
}

void set_text(char* dst, const std::string& value) {
  copy_bounded(dst, value.c_str(), kConfigPathSize);
}

// A folder with exactly one trailing '/'.
std::string as_folder(std::string path) {
  if (path.empty()) return "/";
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace

TARN_config::~TARN_config() {
  ReleaseAirports(false);
  if (saved_stderr_ < 0 && saved_stdout_ < 0) return;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  if (saved_stdout_ >= 0) {
    dup2(saved_stdout_, STDOUT_FILENO);
    close(saved_stdout_);
    saved_stdout_ = -1;
  }
  if (saved_stderr_ >= 0) {
    dup2(saved_stderr_, STDERR_FILENO);
    close(saved_stderr_);
    saved_stderr_ = -1;
  }
  set_child_output_fds(-1, -1);
}

void TARN_config::AdoptStartErrorFd(int fd) {
  if (fd < 0) return;
  if (saved_stderr_ < 0) saved_stderr_ = fd;
  else close(fd);
}

bool TARN_config::Redirect(int fd, const char* path, int* saved) {
  std::cout.flush();
  std::fflush(fd == STDOUT_FILENO ? stdout : stderr);
  // Append mode after the emptying: another program with the same per-user
  // folder (the GUI and a batch run) empties the file at its start; every
  // later write of ours then lands at the end the file has then, instead
  // of at our old offset beyond it (a hole of NUL bytes).
  int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  const int open_error = file < 0 ? errno : 0;
  if (file < 0) {
    // What was meant for the file goes nowhere rather than onto the
    // terminal (thousands of trace lines); the owner says in one line that
    // the file cannot be written (ErrorFileProblem).
    if (fd == STDERR_FILENO) err_problem_ = std::string(path) + " (" + std::strerror(open_error) + ")";
    file = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (file < 0) return false;
  }
  if (*saved < 0) *saved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  dup2(file, fd);
  close(file);
  // Programs started from here on write to the streams we had at start-up.
  set_child_output_fds(saved_stdout_, saved_stderr_);
  return open_error == 0;
}

void TARN_config::SayOnStartStream(const std::string& line) const {
  const int fd = saved_stderr_ >= 0 ? saved_stderr_ : STDERR_FILENO;
  std::fflush(stderr);
  dprintf(fd, "%s\n", line.c_str());
}

bool TARN_config::SayOnBothStreams(const std::string& text, bool only_when_kept) const {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  const bool written = std::fprintf(stderr, "%s\n", line.c_str()) >= 0;
  const bool kept = std::fflush(stderr) == 0 && written && !std::ferror(stderr);
  const int terminal = saved_stderr_;
  struct stat a, b;
  const bool same = terminal >= 0 && fstat(terminal, &a) == 0 && fstat(STDERR_FILENO, &b) == 0 &&
                    a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  if (terminal >= 0 && !same && (kept || !only_when_kept)) dprintf(terminal, "%s\n", line.c_str());
  return kept;
}

void TARN_config::Locate(const char* program_path, const char* err_file, const char* out_file) {
  // Home folder, user profile, user name, system name.
  const std::string home = platform_home_folder();
  set_text(home_dir, home.empty() ? "/" : as_folder(home));
  set_text(user_profile, home.empty() ? "/" : home);
  set_text(user_name, platform_user_name());
  const std::string os = platform_os_name();
  set_text(os_name, os.empty() ? "Unknown" : os);

  // Current folder.
  char cwd[4096];
  set_text(current_dir, getcwd(cwd, sizeof cwd) ? as_folder(cwd) : "/");

  // Program folder: that of the running executable; else the folder part of
  // argument 0; else the current folder.
  const std::string exe_dir = platform_program_folder();
  if (!exe_dir.empty()) {
    set_text(program_dir, exe_dir);
  } else {
    char arg0[kConfigPathSize] = {};
    copy_bounded(arg0, program_path ? program_path : "", sizeof arg0);
    const int n = path_dir_length(arg0);
    if (n > 0) {
      arg0[n] = '\0';
      set_text(program_dir, arg0);
    } else {
      copy_bounded(program_dir, current_dir, kConfigPathSize);
    }
  }

  std::fflush(stderr);
  std::fflush(stdout);

  SetDefaults();

  // Per-user folder.
  join(user_dir, home_dir, ".tarn/");
  if (!dir_exists(user_dir)) ensure_dir(user_dir);

  // Diagnostics go into the per-user folder from here on.
  char path[kConfigPathSize * 2];
  if (err_file) {
    std::snprintf(path, sizeof path, "%s%s", user_dir, err_file);
    Redirect(STDERR_FILENO, path, &saved_stderr_);
  }

  join(ini_path, user_dir, "tarn.ini");
  if (!file_exists(ini_path)) {
    std::fprintf(stderr, " I can't find tarn.ini file %s \n", ini_path);
    std::fprintf(stderr, " Default values will be written as tarn.ini !!!\n");
    Write();
  }

  if (out_file) {
    std::snprintf(path, sizeof path, "%s%s", user_dir, out_file);
    Redirect(STDOUT_FILENO, path, &saved_stdout_);
  }

  std::fprintf(stderr, "TARN system variables:\n");
  std::fprintf(stderr, "user profile: %s\n", user_profile);
  std::fprintf(stderr, "user name: %s\n", user_name);
  std::fprintf(stderr, "OS name: %s\n", os_name);
  std::fprintf(stderr, "local dir: %s\n", home_dir);
  std::fprintf(stderr, "Exe dir: %s\n", program_dir);
  std::fflush(stderr);
}

void TARN_config::ResetPropulsion() {
  DataFlag = 2;
  EngineType = 1;
  SymmFlag = 1;
  NoOfEngines = 1;
  PowerFactor = 0.12;
  ThrustFactor = 0.85;
  ByPass1 = 1;
  ByPass2 = 2;
  MaxPower = 500;
  MaxThrust = 10000;
  VRange[0] = 0.05;
  VRange[1] = 0.9;
  VRange[2] = 0.1;
  HRange[0] = 0;
  HRange[1] = 10000;
  HRange[2] = 1000;
}

void TARN_config::SetDefaults() {
  // Folders.
  copy_bounded(HomeDir, home_dir, kConfigPathSize);
  copy_bounded(TARNdir, program_dir, kConfigPathSize);
  join(DataDir, home_dir, "TARNprojects/data/f16/");
  join(XMLdir, home_dir, "TARNprojects/data/xml/");
  join(OUTdir, home_dir, "TARNprojects/out/");
  join(DATdir, home_dir, "TARNprojects/data/");
  join(PerfOUTdir, home_dir, "TARNprojects/out/perf/");
  join(PerfDATdir, home_dir, "TARNprojects/data/perf/");

  // [Recording]
  join(PathFileName, OUTdir, "flight.txt");
  EndRecordingTime = 500;
  MaxNumberOfRows = 30000;

  // [InitialConditions]
  Latitude_deg = -90;
  Airspeed0 = 60;
  Altitude = 1000;
  FreezeTime = 5;
  ReleaseAirports(true);
  NewAirports(1);
  copy_bounded(PortName[0], "South Pole", kAirportNameSize);
  Airport[0].lat_deg = -90;
  NumberOfAirports = 1;
  PositionNumber = 0;
  PredefinedPosition = 1;

  // [Environment]
  Temperature = 15;
  Pressure = 101325;

  // [Stability]
  V0 = 100;
  Vmin = 80;
  Vmax = 150;
  dV = 20;
  H0 = 1000;
  Hmin = 0;
  Hmax = 6000;
  dH = 1000;
  Ailerones_deflection = 30;

  // [LQR]
  LQR_V0 = 100;
  LQR_Vmin = 80;
  LQR_Vmax = 150;
  LQR_dV = 20;
  LQR_H0 = 1000;
  LQR_Hmin = 0;
  LQR_Hmax = 6000;
  LQR_dH = 1000;
  LQR_Rho = 1;
  for (double& q : LQR_Q) q = 1;
  for (double& r : LQR_R) r = 1;

  // [Performance]
  Alt_step = 1000;

  // [Turn]
  TurnAlt = 1000;
  TurnVel = 50;
  TurnRoll = 30;
  Turn_Vmin = 100;
  Turn_Vmax = 200;
  Turn_dV = 10;
  Turn_Hmin = 0;
  Turn_Hmax = 5000;
  Turn_dH = 1000;
  Gz_limit = 4;
  Turn_HH = 1000;
  Turn_FI[0] = 30;
  Turn_FI[1] = 45;
  Turn_FI[2] = 60;

  // [Data]
  Alfa_min = -5;
  Alfa_max = 20;
  Mach_min = 0.1;
  Mach_max = 1.5;
  for (int i = 0; i < 11; ++i) {
    DATA_extr[i] = 0;
    DATA_degr[i] = 1;
    DATA_extr2[i] = 0;
    DATA_degr2[i] = 1;
  }

  // [Margin]
  Marg_Alfa_min = 0;
  Marg_Alfa_max = 5;
  Marg_Mach_min = 0.1;
  Marg_Mach_max = 0.5;
  Marg_Alfa_min_a = 0;
  Marg_Alfa_max_a = 5;
  Marg_Mach_min_a = 0.1;
  Marg_Mach_max_a = 0.5;
  Marg_Data_xvar = 1;
  Marg_Data_zvar = 0;

  // [Propulsion]
  ResetPropulsion();

  // [Analyser]
  for (int i = 0; i < kAnalyserRanges; ++i) Analyser[i] = kDefaultRanges[i];

  // [JPEG_options]
  JpegOptions = JPEG_OPTIONS();
  JpegAskEachTime = 0;

  // [RANGE_ENDURANCE]
  Range_Vmin = 100;
  Range_Vmax = 200;
  Range_dV = 10;
  Range_Hmin = 0;
  Range_Hmax = 5000;
  Range_dH = 1000;
  Range_iEngType = 1;
  Range_dCurSFC = 0.3;

  // [PDF_options]: the help folder beside the program, else two levels up in
  // the documentation tree; the reader is the system's document opener.
  char candidate[kConfigPathSize * 2];
  join(HelpDir, program_dir, "Help/");
  std::snprintf(candidate, sizeof candidate, "%sTARN_Help.pdf", HelpDir);
  slash_to_backslash(candidate);
  if (!file_exists(candidate)) {
    char up[kConfigPathSize];
    copy_bounded(up, program_dir, sizeof up);
    const int n = path_parent_length(up, 2);
    if (n >= 0 && n < kConfigPathSize) up[n] = '\0';
    join(HelpDir, up, "Documentation/TARN/");
    std::snprintf(candidate, sizeof candidate, "%sTARN_Help.pdf", HelpDir);
    slash_to_backslash(candidate);
  }
  set_text(PDFapp, associated_program(candidate));
  iAppPDF = 1;
  iHelpDir = 1;
  copy_bounded(default_help_dir, HelpDir, kConfigPathSize);
}

void TARN_config::ApplyHelpDirRule() {
  if (iHelpDir != 0) copy_bounded(HelpDir, default_help_dir, kConfigPathSize);
}

void TARN_config::ReleaseAirports(bool traced) {
  if (traced) {
    delete_tab(Airport, "Setup.Airport");
    for (int i = 0; PortName && i < airport_capacity_; ++i)
      delete_tab(PortName[i], "Setup.PortName[i]");
    delete_tab(PortName, "Setup.PortName");
  } else {
    delete[] Airport;
    Airport = nullptr;
    for (int i = 0; PortName && i < airport_capacity_; ++i) delete[] PortName[i];
    delete[] PortName;
    PortName = nullptr;
  }
  airport_capacity_ = 0;
}

void TARN_config::NewAirports(int count) {
  Airport = new AIRPORT[count]();
  PortName = new char*[count]();
  for (int i = 0; i < count; ++i) PortName[i] = new char[kAirportNameSize]();
  airport_capacity_ = count;
}
