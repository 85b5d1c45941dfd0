// TARN_config: every user setting of TARN and Performance, the folders they
// work in, and the per-user configuration file "tarn.ini".
//
// Both programs create one object at start-up (zero-filled, through
// MEMFUN::Allocate without tracing: new ("TARN_config", 0) TARN_config), call
// Locate and then Read once; they copy members to and from their dialogs,
// tabs and menus directly and call Write when the user saves settings.
// Locate finds the home folder, keeps the per-user folder "$HOME/.tarn/",
// sends the standard error stream (and optionally the standard output) into
// files there, writes a default "tarn.ini" when there is none, and reports
// the system variables on the error stream. Read loads every setting and
// echoes them on the error stream. Reals are doubles, ints 32-bit. Folder
// members end with '/' and hold at most 255 characters.
//
// File layout (written exactly so; read by key words in any order): a
// 17-line comment header of 73 characters per line, two empty lines, then
// the sections in the order of the members below (see tarn_config_io.cpp).
// A key line is "Key: value"; reals carry six significant digits.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "foundation/jpeg_options.h"
#include "foundation/memfun.h"

// Size of every folder, file and program text field (255 characters + 0).
constexpr int kConfigPathSize = 256;
// Size of one airport name buffer (29 characters + 0).
constexpr int kAirportNameSize = 30;
// Number of derivative ranges of the aerodynamic data checker.
constexpr int kAnalyserRanges = 17;

// One predefined start position. Each part of an angle carries the sign:
// latitude = deg + min/60 + sec/3600 + hdr/360000, south and west negative.
struct AIRPORT {
  int32_t lat_deg = 0, lat_min = 0, lat_sec = 0, lat_hdr = 0;
  int32_t lon_deg = 0, lon_min = 0, lon_sec = 0, lon_hdr = 0;
  double heading = 0;  // initial heading [deg]
};

// Typical range of one aerodynamic derivative [1/rad], minimum first.
struct ANALYSER_RANGE {
  double min = 0;
  double max = 0;
};

// Names of the 17 checked derivatives in their order; the keys are
// "Analyser." + name + "min" and "Analyser." + name + "max".
extern const char* const kAnalyserNames[kAnalyserRanges];

// Looks the key word (with its colon, e.g. "HomeDir:") up in the stream:
// searches forward, wraps to the start once (writing "rewind: <key> <word>"
// on the error stream) and gives up at the second end. On success the
// stream stands just behind the blank that follows the key.
bool find_ini_key(std::istream& in, const char* key);

class TARN_config : public MEMFUN {
 public:
  TARN_config() = default;
  // Closes the redirected files: the standard error and output streams go
  // back to where they pointed before Locate.
  ~TARN_config();
  TARN_config(const TARN_config&) = delete;
  TARN_config& operator=(const TARN_config&) = delete;

  // Start-up: folders and user data, defaults, the per-user folder, the
  // redirection of the error stream into <per-user folder>/<err_file> (and
  // of the standard output into out_file when it is not null), a default
  // "tarn.ini" when missing, and the system report. A stream whose file
  // cannot be opened is sent nowhere, not left on the terminal; for the
  // error stream ErrorFileProblem then says why. program_path is argument 0
  // of the command line; the program folder is that of the running
  // executable when it can be found.
  void Locate(const char* program_path, const char* err_file, const char* out_file);
  // "<path> (<reason>)" when Locate could not open the diagnostics file;
  // empty when it did (or was not asked to).
  const std::string& ErrorFileProblem() const { return err_problem_; }
  // One line on the error stream the program was started with (the
  // terminal), whatever the stream now points to.
  void SayOnStartStream(const std::string& line) const;
  // One line in the diagnostics file and, when that file took the place of
  // the error stream the program was started with, the same line there
  // (line ends inside the text become blanks): how a run says why it ends.
  // With only_when_kept the terminal gets the line only when it reached the
  // diagnostics file whole (a success line never stands before the failure
  // of that file). True when the file took the line.
  bool SayOnBothStreams(const std::string& line, bool only_when_kept = false) const;
  // Every default, the folders derived from the home folder, a one-entry
  // airport list ("South Pole"), the help folder and the PDF reader.
  void SetDefaults();
  // Loads "tarn.ini" (defaults when it cannot be opened) and echoes every
  // setting on the error stream.
  void Read();
  // What the last Read refused or could not read, one line each (a value or
  // key holding a zero byte, an integer out of range, the airport list cut
  // short, a file that cannot be read), as said on the error stream after
  // "TARN_config: ": a batch run repeats them on the terminal.
  const std::vector<std::string>& ReadNotes() const { return read_notes_; }
  // Writes every setting to "tarn.ini" through a temporary file that is
  // renamed over it. True when written; false after a message on the error
  // stream (the old file, if any, is left as it was).
  bool Write();
  // Write, and when it fails *why is "<tarn.ini path>: <the system's reason>"
  // for the caller's alert.
  bool Write(std::string* why);
  // The twelve [Propulsion] settings back to their defaults.
  void ResetPropulsion();

  // ---- not stored in the file
  char home_dir[kConfigPathSize] = {};     // $HOME + "/", or "/"
  char program_dir[kConfigPathSize] = {};  // folder of the executable, with '/'
  char current_dir[kConfigPathSize] = {};  // working folder + "/"

  // ---- [Turn]
  double TurnAlt = 0, TurnVel = 0, TurnRoll = 0;
  double Turn_Vmin = 0, Turn_Vmax = 0, Turn_dV = 0;
  double Turn_Hmin = 0, Turn_Hmax = 0, Turn_dH = 0;
  double Gz_limit = 0;  // turn tab's load-factor limit (default 4; not in the file)
  double Turn_HH = 0;
  double Turn_FI[3] = {};
  int32_t Turn_xvar = 0, Turn_yvar = 0;

  // ---- [Margin]
  double Marg_Alfa_min = 0, Marg_Alfa_max = 0, Marg_Mach_min = 0, Marg_Mach_max = 0;
  double Marg_Alfa_min_a = 0, Marg_Alfa_max_a = 0, Marg_Mach_min_a = 0, Marg_Mach_max_a = 0;
  int32_t Marg_Data_xvar = 0, Marg_Data_zvar = 0;

  // ---- [Propulsion]
  int32_t DataFlag = 0, EngineType = 0, SymmFlag = 0, NoOfEngines = 0;
  double PowerFactor = 0, ThrustFactor = 0, ByPass1 = 0, ByPass2 = 0;
  double MaxPower = 0;   // [kW]
  double MaxThrust = 0;  // [N]
  double VRange[3] = {};  // Mach: lowest, highest, step
  double HRange[3] = {};  // altitude [m]: lowest, highest, step

  // ---- [Data]
  double Alfa_min = 0, Alfa_max = 0, Mach_min = 0, Mach_max = 0;
  int32_t Data_xvar = 0, Data_zvar = 0;
  int32_t DATA_extr[11] = {}, DATA_degr[11] = {}, DATA_extr2[11] = {}, DATA_degr2[11] = {};

  // ---- [CTRL]
  int32_t Flaps = 0, LQR_on = 0;
  int32_t SAS_on_h = 0, SAS_on_a = 0, SAS_on_r = 0;
  int32_t Pilot_on_h = 0, Pilot_on_a = 0, Pilot_on_r = 0;
  int32_t Act_on_h = 0, Act_on_a = 0, Act_on_r = 0;
  int32_t Gear_down = 0, AirBrake = 0, GyroOn = 0, GravityType = 0;

  // ---- [LQR]
  double LQR_V0 = 0, LQR_Vmin = 0, LQR_Vmax = 0, LQR_dV = 0;
  double LQR_H0 = 0, LQR_Hmin = 0, LQR_Hmax = 0, LQR_dH = 0;
  double LQR_Q[8] = {}, LQR_R[3] = {};
  double LQR_Rho = 0;

  // ---- [Performance] (flight envelope)
  double Alt_Vmin_max = 0, Alt_step = 0;
  int32_t EnvXVar = 0, Refining = 0;

  // ---- [Stability]
  double V0 = 0, Vmin = 0, Vmax = 0, dV = 0, H0 = 0, Hmin = 0, Hmax = 0, dH = 0;
  double Ailerones_deflection = 0;
  int32_t LQR = 0;

  // ---- [InitialConditions]
  int32_t Latitude_deg = 0, Latitude_min = 0, Latitude_sec = 0, Latitude_hdr = 0;
  int32_t Longitude_deg = 0, Longitude_min = 0, Longitude_sec = 0, Longitude_hdr = 0;
  int32_t PositionNumber = 0, PredefinedPosition = 0;
  double Airspeed0 = 0, Altitude = 0, Heading = 0, Path = 0, Roll = 0, FreezeTime = 0;
  int32_t GroundFlag = 0, EngineON = 0, TrimOnInit = 0;
  int32_t NumberOfAirports = 0;  // entries of Airport and PortName
  AIRPORT* Airport = nullptr;    // the predefined start positions
  char** PortName = nullptr;     // one kAirportNameSize buffer per entry

  // ---- [Environment]
  double Temperature = 0;  // [deg C] at sea level
  double Pressure = 0;     // [Pa] at sea level
  double WindCourse = 0, WindHorizSpeed = 0, WindVertSpeed = 0;
  int32_t Latitude_deg_WS = 0, Latitude_min_WS = 0, Latitude_sec_WS = 0, Latitude_hdr_WS = 0;
  int32_t Longitude_deg_WS = 0, Longitude_min_WS = 0, Longitude_sec_WS = 0, Longitude_hdr_WS = 0;
  double WS_bottom = 0, WS_height = 0, WS_rootSpeed = 0, WS_diameter = 0;
  int32_t GroundEffect = 0, Turbulence = 0, WS_flag = 0, RCR = 0;

  // ---- [Paths] and [PERFORMANCE] folders
  char HomeDir[kConfigPathSize] = {};
  char TARNdir[kConfigPathSize] = {};
  char DataDir[kConfigPathSize] = {};
  char XMLdir[kConfigPathSize] = {};
  char OUTdir[kConfigPathSize] = {};
  char DATdir[kConfigPathSize] = {};
  char PerfOUTdir[kConfigPathSize] = {};
  char PerfDATdir[kConfigPathSize] = {};

  // ---- [Recording]
  int32_t RecordFlag = 0;
  char PathFileName[kConfigPathSize] = {};
  double StartRecordingTime = 0, EndRecordingTime = 0;
  int32_t MaxNumberOfRows = 0;

  // ---- [FlightTest]
  int32_t StdTestFlag = 0, TestType = 0, TestONflag = 0, CtrlType = 0;
  int32_t DhFlag = 0, DvFlag = 0, DlFlag = 0;
  double StartCtrlTime = 0, StepCtrlTime = 0, CtrlValue = 0;
  double Alpha = 0, Beta = 0, Airspeed = 0, RollRate = 0, PitchRate = 0, YawRate = 0;
  double Phi = 0, Theta = 0;

  // ---- pilot input device ([CTRL] in the file): 0 none, 1 keyboard, 2 joystick
  int32_t KeyControl = 0;

  // ---- [Analyser]: typical derivative ranges, in kAnalyserNames order
  ANALYSER_RANGE Analyser[kAnalyserRanges] = {};

  // ---- [JPEG_options]
  JPEG_OPTIONS JpegOptions = {};  // JpegQuality, JpegProgressive, JpegOptimise
  int32_t JpegAskEachTime = 0;

  // ---- [PDF_options]
  int32_t iAppPDF = 0, iHelpDir = 0;
  char PDFapp[kConfigPathSize] = {};
  char HelpDir[kConfigPathSize] = {};
  char default_help_dir[kConfigPathSize] = {};  // found by SetDefaults

  // ---- [SAVE_options]
  int32_t iSet_1 = 0, iStab_1 = 0, iEnv_1 = 0, iTurn_1 = 0, iRange_1 = 0;
  int32_t iSet_2 = 0, iStab_2 = 0, iEnv_2 = 0, iTurn_2 = 0, iRange_2 = 0;

  // ---- [RANGE_ENDURANCE]
  int32_t Range_iVEnv = 0;
  double Range_Vmin = 0, Range_Vmax = 0, Range_dV = 0;
  double Range_Hmin = 0, Range_Hmax = 0, Range_dH = 0;
  int32_t Range_xvar = 0, Range_xvar_unit = 0, Range_yvar = 0;
  int32_t Range_method = 0, Range_iEngType = 0;
  double Range_dCurSFC = 0;
  int32_t Range_iTypicslSFC = 0;

  // ---- system
  char os_name[kConfigPathSize] = {};       // $OS, else the kernel name, else "Unknown"
  char user_name[kConfigPathSize] = {};     // $USER, $LOGNAME, password database, "anonymous"
  char user_profile[kConfigPathSize] = {};  // $HOME + "/", or "/"
  char user_dir[kConfigPathSize] = {};      // home folder + ".tarn/"
  char ini_path[kConfigPathSize] = {};      // user_dir + "tarn.ini"

  // The standard error stream the program was started with (the terminal
  // of a batch run), or -1 while it has not been redirected into the file.
  int StartErrorFd() const { return saved_stderr_; }
  // Takes fd as the stream the program was started with, for a caller that
  // had already turned the error stream elsewhere before Locate (closed
  // when one is already kept).
  void AdoptStartErrorFd(int fd);

 private:
  // Descriptors of the standard error and output streams from before Locate
  // redirected them (-1: not redirected); started programs write there.
  int saved_stderr_ = -1;
  int saved_stdout_ = -1;
  // Why the diagnostics file could not be opened (ErrorFileProblem).
  std::string err_problem_;
  // ReadNotes.
  std::vector<std::string> read_notes_;

  // Entries allocated in Airport and PortName (NumberOfAirports may differ
  // when an owner changed it; the writer never goes beyond this).
  int airport_capacity_ = 0;

  friend class CONFIG_TEXT;
  friend class CONFIG_READER;

  // Releases the airport list (with the traced release when `traced`).
  void ReleaseAirports(bool traced);
  // A new zeroed list of `count` entries (count > 0).
  void NewAirports(int count);
  void ReadFolders(std::istream& in);
  void ReadAirports(std::istream& in);
  // Says each key word of the file text that holds a zero byte (after the
  // read: the value its setting kept).
  void SayDamagedKeys(const std::string& bytes);
  // The file text (header and sections), or the echo of every setting.
  std::string Text(bool echo);
  // With iHelpDir set, HelpDir becomes the default help folder.
  void ApplyHelpDirRule();
  // Sends `fd` (1 or 2) into `path`, remembering the old target in *saved.
  // The file is emptied once and then written in append mode, so a second
  // program with the same per-user folder never leaves a hole in it.
  bool Redirect(int fd, const char* path, int* saved);
};
