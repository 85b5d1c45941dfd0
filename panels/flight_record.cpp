/*
 * Records one flight's samples into two column-major tables of doubles and writes, saves or
 * reloads them. One table serves the display and the tab-separated text file; the other serves the
 * semicolon-separated CSV file. StartRecording resets the row count and checks that both
 * configured file names can be written. AddSample then appends one row to each table per call
 * until either table is full. FinishRecording writes the pair at the end of the flight through
 * WriteFiles, which SaveAs also uses. Load reads a text record back into the display table for a
 * replot. Release frees the heap-owned tables and name arrays, and the destructor calls it after a
 * last FinishRecording.
 */
#include "panels/flight_record.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/geodesy.h"
#include "foundation/paths.h"
#include "foundation/platform/files.h"
#include "foundation/tarn_config.h"
#include "foundation/text_io.h"
#include "foundation/text_numbers.h"
#include "foundation/units.h"
#include "foundation/vector3.h"
#include "panels/flight_record_rows.h"
#include "panels/flight_results.h"
#include "simulation/acf_records.h"

using units::kDegToRad;
using units::kRadToDeg;
using units::kStandardGravity_m_s2;

// These are the text file's header names, one per column, in the order of the row AddSample
// builds; kFlightDisplayNames keeps the same order.
const char* const kFlightShortNames[FLIGHT_RECORD::kVariables] = {
    "T",     "U",     "V",     "W",      "X",   "Y",   "Hagl", "Hasl",   "phi",  "theta", "psi",    "Alfa",
    "Beta",  "Gamma", "TAS",   "IAS",    "Vgr", "V_hor", "V_vert", "Mach", "P",    "Q",     "R",      "dH",
    "dL",    "dV",    "Ball",  "V_head", "G_x", "G_y", "G_z",  "Thrust", "TLC",  "M_fuel", "M_total"};

const char* const kFlightDisplayNames[FLIGHT_RECORD::kVariables] = {
    "Time [s]",
    "U velocity component [m:s]",
    "V velocity component [m:s]",
    "W velocity component [m:s]",
    "X local coordinate [m]",
    "Y local coordinate [m]",
    "Altitude Above Ground Level [m]",
    "Altitude Above Sea Level [m]",
    "Roll angle [deg]",
    "Pitch angle [deg]",
    "Heading [deg]",
    "Angle of Attack [deg]",
    "Sideslip angle [deg]",
    "Path angle [deg]",
    "True airspeed [km:h]",
    "Indicated airspeed [km:h]",
    "Ground speed [km:h]",
    "Horizontal speed [km:h]",
    "Vertical speed [m:s]",
    "Mach number",
    "roll rate",
    "pitch rate",
    "yaw rate",
    "Elevator deflection [deg]",
    "Aileron deflection [deg]",
    "Rudder deflection [deg]",
    "Ball angle [deg]",
    "Horizontal velocity course [deg]",
    "G acceleration - x coordinate",
    "G acceleration - y coordinate",
    "G acceleration - z coordinate",
    "Thrust [N]",
    "Throttle",
    "Fuel mass [kg]",
    "Total mass [kg]"};

// These are the CSV header keys, in the order of AddSample's csv array; the entity-type column is
// at index 13.
const char* const kFlightCsvKeys[FLIGHT_RECORD::kCsvVariables] = {
    "EntitySimulationTime",     "EntityLocationLatitude",   "EntityLocationLongitude",  "EntityLocationAltitude",
    "EntityStartLocationX",     "EntityStartLocationY",     "EntityStartLocationZ",     "EntityLocalVelocityX",
    "EntityLinearVelocityY",    "EntityLinearVelocityZ",    "EntityLocalAccelerationX", "EntityLocalAccelerationY",
    "EntityLocalAccelerationZ", "EntityType",               "EntityGlobalYaw",          "EntityGlobalPitch",
    "EntityGloballRoll",        "EntityStartYaw",           "EntityStartPitch",         "EntityLocalRoll",
    "EntityAngularVelocityX",   "EntityAngularVelocityY",   "EntityAngularVelocityZ"};

namespace {

// The entity-type column of the CSV file, written as text.
constexpr const char* kCsvEntityType = ";1.2.222.1.2.1";
// WriteCsvRows writes kCsvEntityType in this column instead of the stored 1.0. That text begins
// with ';', so it brings its own separator.
constexpr int kCsvEntityTypeColumn = 13;

void trace_release(const char* name, const void* p) { std::fprintf(stderr, " Delete tab: %s address = %p\n", name, p); }

// A null pointer is skipped, and the pointer is nulled after delete[], so ReleaseTables followed
// by Release frees each table only once.
template <class T>
void release_array(T*& p, const char* name) {
  if (!p) return;
  trace_release(name, static_cast<const void*>(p));
  delete[] p;
  p = nullptr;
}

// A null name becomes empty text for messages and strings.
const char* printable(const char* name) { return name ? name : ""; }

// A file of that name is there (a folder is not).
bool file_there(const char* name) {
  struct stat st;
  return stat_utf8(name, &st) == 0 && !S_ISDIR(st.st_mode);
}

// What a failed write of the pair left: the text file written (only when
// the CSV file failed after it), and each file that was there before and
// was not replaced, kept as it was. The file the failure names is not
// named again.
std::string kept_files_note(const char* const names[2], const bool there[2], bool text_written,
                            const std::string& failed) {
  // Example: the text file was written, the CSV file failed, and both were there before. The text
  // file is left out of kept, so one name remains; it equals failed, and the note reads "<text> is
  // written. The file there before is kept as it was."
  std::string note;
  if (text_written) note = std::string(printable(names[0])) + " is written. ";
  std::vector<std::string> kept;
  for (int i = 0; i < 2; ++i)
    if (there[i] && !(i == 0 && text_written)) kept.push_back(printable(names[i]));
  if (kept.size() == 2) {
    note += "The files there before, " + kept[0] + " and " + kept[1] + ", are kept as they were.";
  } else if (kept.size() == 1) {
    note += kept[0] == failed ? "The file there before is kept as it was."
                              : "The file there before, " + kept[0] + ", is kept as it was.";
  } else if (!text_written) {
    // This is reached only when nothing was written and neither file was there before.
    note += "No file is written.";
  }
  // Drops the space left after "is written. " when no sentence about kept files follows.
  if (!note.empty() && note.back() == ' ') note.pop_back();
  return note;
}

}  // namespace

// A null settings pointer makes ConfiguredRows fall back to kDefaultRows.
FLIGHT_RECORD::FLIGHT_RECORD(ResultsGroup* results, TARN_config* settings)
    : pResults(results), pSettings(settings) {
  BuildTables();
}

FLIGHT_RECORD::~FLIGHT_RECORD() {
  FinishRecording();  // nothing recorded is lost when the program ends in flight
  Release();
}

// The name arrays hold pointers to the static strings, not copies of them. iRows is zeroed before
// InitTables, which clamps it to the new size.
void FLIGHT_RECORD::BuildTables() {
  iVariables = kVariables;
  iCsvVariables = kCsvVariables;
  iRowWAT = kCsvRows;
  iRowDim = kDefaultRows;
  cNamesShort = new const char*[kVariables];
  cNamesWyn = new const char*[kVariables];
  cNamesWAT = new const char*[kCsvVariables];
  for (int i = 0; i < kVariables; ++i) {
    cNamesShort[i] = kFlightShortNames[i];
    cNamesWyn[i] = kFlightDisplayNames[i];
  }
  for (int i = 0; i < kCsvVariables; ++i) cNamesWAT[i] = kFlightCsvKeys[i];
  iRows = 0;
  iNewSamples = 0;
  InitTables(ConfiguredRows());
  FillChoices();
}

// Example: a setting of 0 or below gives kDefaultRows, and a setting above kCsvRows gives
// kCsvRows, so the display table never has more rows than the CSV table.
int FLIGHT_RECORD::ConfiguredRows() const {
  const int requested = pSettings ? pSettings->MaxNumberOfRows : 0;
  if (requested <= 0) return kDefaultRows;
  return requested < kCsvRows ? requested : kCsvRows;
}

// Frees only the two data tables and resets the curve pointers and counts; the name arrays stay
// for the next InitTables.
void FLIGHT_RECORD::ReleaseTables() {
  release_array(dWyn, "dWyn");
  release_array(dWynWAT, "dWynWAT");
  for (int i = 0; i < kCurves; ++i) {
    pCurveX[i] = pCurveY[i] = nullptr;
    iCurvePoints[i] = 0;
  }
}

// Both tables are allocated anew and zero-filled, so earlier samples are gone. The CSV table
// always has kCsvRows rows, whatever rows is.
void FLIGHT_RECORD::InitTables(int rows) {
  ReleaseTables();
  if (rows < 0) rows = 0;
  if (rows > kCsvRows) rows = kCsvRows;
  iRowDim = rows;
  iRowWAT = kCsvRows;
  std::fprintf(stderr, "init tabs - iRowDim = %ld\n", static_cast<long>(iRowDim));
  std::fprintf(stderr, "init tabs - iRowWAT = %ld\n", static_cast<long>(iRowWAT));
  dWyn = new double[static_cast<size_t>(kVariables) * static_cast<size_t>(iRowDim)]();
  dWynWAT = new double[static_cast<size_t>(kCsvVariables) * static_cast<size_t>(iRowWAT)]();
  if (iRows > iRowDim) iRows = iRowDim;
}

void FLIGHT_RECORD::BeginFlight() {
  iRows = 0;
  sCutNote.clear();
  sKeptNote.clear();
  sWriteError.clear();
  sWriteKept.clear();
  sLoadedFile.clear();
  // The tables are reallocated only when the setting has changed; otherwise the old tables are
  // reused with iRows at 0.
  if (iRowDim != ConfiguredRows()) InitTables(ConfiguredRows());
}

void FLIGHT_RECORD::WriteTextHeader(FILE* f) const {
  // Every name is followed by a tab, the last one too, which matches the rows WriteTextRows
  // writes.
  for (int v = 0; v < kVariables; ++v) std::fprintf(f, "%s\t", cNamesShort[v]);
  std::fputc('\n', f);
}

namespace {

// Decimals of the rows' "%f" numbers.
constexpr int kRowDecimals = 6;
// Room for one number of a row and its separator: the longest fixed-point
// text of a double (309 digits, sign, point, decimals) and a spare byte.
constexpr size_t kNumberRoom = 320;

// Rows formatted without the locale into one block of about 64 kB, which
// goes to the file when it is full and at the end.
class ROW_WRITER {
 public:
  // numbers: the most numbers a row holds.
  ROW_WRITER(FILE* f, int numbers)
      : f_(f), text_(kBlockBytes + static_cast<size_t>(numbers) * kNumberRoom + 64) {}
  // Copying would give two writers the same pending text to flush.
  ROW_WRITER(const ROW_WRITER&) = delete;
  ROW_WRITER& operator=(const ROW_WRITER&) = delete;
  // The last partial block is written when the writer goes out of scope, at the end of
  // WriteTextRows or WriteCsvRows.
  ~ROW_WRITER() { Flush(); }
  // Before each row: beyond the block there is room for a whole row (its
  // numbers, separators, a short text and the line end).
  void BeginRow() {
    // The writer flushes only at or past kBlockBytes, so a row begun below that mark has
    // numbers*kNumberRoom+64 bytes left. For 23 CSV numbers that is 7424 bytes.
    if (used_ >= kBlockBytes) Flush();
  }
  void Number(double v) {
    char* p = text_.data() + used_;
    // format_fixed writes within the kNumberRoom bytes after p and returns the end of its text,
    // from which used_ is recomputed.
    used_ = static_cast<size_t>(format_fixed(p, p + kNumberRoom, v, kRowDecimals) - text_.data());
  }
  void Text(const char* t) {
    const size_t n = std::strlen(t);
    // There is no room check here. It relies on BeginRow's spare space, and the entity-type text
    // takes the room of the one number it replaces.
    std::memcpy(text_.data() + used_, t, n);
    used_ += n;
  }
  void Char(char c) { text_[used_++] = c; }
  void Flush() {
    if (used_ > 0) std::fwrite(text_.data(), 1, used_, f_);
    used_ = 0;
  }

 private:
  static constexpr size_t kBlockBytes = 64 * 1024;
  FILE* f_;
  std::vector<char> text_;
  size_t used_ = 0;
};

}  // namespace

void FLIGHT_RECORD::WriteTextRows(FILE* f) const {
  ROW_WRITER out(f, kVariables);
  for (int r = 0; r < iRows; ++r) {
    out.BeginRow();
    for (int v = 0; v < kVariables; ++v) {
      out.Number(Value(v, r));
      out.Char('\t');
    }
    out.Char('\n');
  }
}

void FLIGHT_RECORD::WriteCsvHeader(FILE* f) const {
  for (int v = 0; v < kCsvVariables; ++v) std::fprintf(f, v == 0 ? "%s" : ";%s", cNamesWAT[v]);
  std::fputc('\n', f);
}

void FLIGHT_RECORD::WriteCsvRows(FILE* f) const {
  ROW_WRITER out(f, kCsvVariables);
  // The row count is capped at iRowWAT as well, although AddSample already stops at the smaller
  // table.
  const int rows = iRows < iRowWAT ? iRows : iRowWAT;
  for (int r = 0; r < rows; ++r) {
    out.BeginRow();
    for (int v = 0; v < kCsvVariables; ++v) {
      if (v == kCsvEntityTypeColumn) {
        out.Text(kCsvEntityType);
      } else {
        // Column 0 gets no leading ';', and every later numeric column is preceded by one.
        if (v > 0) out.Char(';');
        out.Number(CsvValue(v, r));
      }
    }
    out.Char('\n');
  }
}

void FLIGHT_RECORD::StartRecording() {
  // The row count and notes are reset even while a recording's files are already open; write
  // errors, tables and file checks are then left as they are.
  iRows = 0;
  sCutNote.clear();
  sKeptNote.clear();
  sLoadedFile.clear();
  if (iFilesOpen) return;
  sWriteError.clear();
  sWriteKept.clear();
  InitTables(ConfiguredRows());
  // Nothing is written before the flight ends, so the files of the last
  // recording stay whole until the new ones are; here both are only tried.
  if (Refused(cFileName, platform_write_check(cFileName), "Problem with opening the file") ||
      Refused(cCsvFileName, platform_write_check(cCsvFileName), "Problem with opening the CSV file"))
    return;
  // This is reached only when both names pass, and the CSV name is checked only after the text
  // name has passed. On a refusal iFilesOpen stays 0, so FinishRecording writes nothing, yet
  // AddSample still records and SaveAs can save the rows.
  iFilesOpen = 1;
}

void FLIGHT_RECORD::AddSample(const ACF_INPUT& in, const ACF_OUTPUT& out) {
  // Both tables are checked, and once the record is full, further samples are dropped rather than
  // the tables grown.
  if (iRows >= iRowDim || iRows >= iRowWAT) {
    if (sCutNote.empty()) {
      // Said once per flight, when the first sample finds no room.
      char note[160];
      std::snprintf(note, sizeof note, "Flight record full: %d rows held (to %.2f s), later samples dropped",
                    iRows, iRows > 0 ? Value(0, iRows - 1) : 0.0);
      sCutNote = note;
      std::fprintf(stderr, "FLIGHT_RECORD: %s\n", note);
    }
    return;
  }
  const int r = iRows;
  VECTOR3 ned;
  // Latitude and longitude arrive in degrees and are turned to radians to give the CG position in
  // the NED frame.
  ecef_to_ned_position(ned, out.CgEcef, in.dLatitude * kDegToRad, in.dLongitude * kDegToRad);

  // In the display row, the attitude angles are turned from radians to degrees and the four speeds
  // from m/s by kMsToKmh; the other values are stored as given.
  const double row[kVariables] = {
      out.dTime,
      out.dU,
      out.dV,
      out.dW,
      ned.x,
      ned.y,
      out.dHeightAboveGround,
      out.dAltitude,
      out.dPhi * kRadToDeg,
      out.dTheta * kRadToDeg,
      out.dPsi * kRadToDeg,
      out.dAlpha,
      out.dBeta,
      out.dPath,
      out.dTAS * kMsToKmh,
      out.dIAS * kMsToKmh,
      out.dGroundSpeed * kMsToKmh,
      out.dHorizGroundSpeed * kMsToKmh,
      out.dVerticalSpeed,
      out.dMach,
      out.dP,
      out.dQ,
      out.dR,
      out.dElevator,
      out.dAileron,
      out.dRudder,
      out.dBall,
      out.dTrack,
      out.LoadFactor.x,
      out.LoadFactor.y,
      out.LoadFactor.z,
      out.dThrust,
      static_cast<double>(in.fThrottle),
      out.dFuelMass,
      out.dMass,
  };
  // The layout is column-major: variable v of row r sits at v*iRowDim + r. For example, variable 3
  // of row 5 in a 1000-row table is at 3005.
  for (int v = 0; v < kVariables; ++v) dWyn[static_cast<long>(v) * iRowDim + r] = row[v];

  // The CSV row keeps the angles in radians. The load factors become accelerations, with 1 g taken
  // from z, so level flight with z = 1 gives 0 m/s².
  const double csv[kCsvVariables] = {
      out.dTime,
      out.dLatitude,
      out.dLongitude,
      out.dAltitude,
      ned.x,
      ned.y,
      ned.z,
      out.dU,
      out.dV,
      out.dW,
      out.LoadFactor.x * kStandardGravity_m_s2,
      out.LoadFactor.y * kStandardGravity_m_s2,
      (out.LoadFactor.z - 1.0) * kStandardGravity_m_s2,
      1.0,
      out.EarthAttitude.z,  // yaw to the Earth-fixed axes
      out.EarthAttitude.y,  // pitch
      out.EarthAttitude.x,  // roll
      out.dPsi,
      out.dTheta,
      out.dPhi,
      out.dP,
      out.dQ,
      out.dR,
  };
  for (int v = 0; v < kCsvVariables; ++v) dWynWAT[static_cast<long>(v) * iRowWAT + r] = csv[v];

  iRows = r + 1;
  iNewSamples = 1;
}

bool FLIGHT_RECORD::FinishRecording() {
  // Writing happens only after StartRecording accepted both names. The flag is cleared first, so
  // the destructor's call after a normal finish does nothing.
  if (iFilesOpen != 1) return true;
  iFilesOpen = 0;
  if (iRows <= 0) {
    // Nothing of this flight to write: the files keep the last flight.
    const bool kept = (cFileName && file_exists(cFileName)) || (cCsvFileName && file_exists(cCsvFileName));
    sKeptNote = kept ? "No sample recorded: the previous flight record is kept"
                     : "No sample recorded: no flight record written";
    std::fprintf(stderr, "FLIGHT_RECORD: %s (%s, %s)\n", sKeptNote.c_str(), printable(cFileName),
                 printable(cCsvFileName));
    return true;
  }
  return WriteFiles(cFileName, cCsvFileName);
}

bool FLIGHT_RECORD::SaveAs(const char* name) {
  const std::string text(printable(name));
  // The CSV name is the text name up to the pointer path_extension returns, plus ".csv"; a null
  // name gives just ".csv".
  const std::string csv_name =
      text.substr(0, name ? static_cast<size_t>(path_extension(name) - name) : 0) + ".csv";
  if (iRows > 0) return WriteFiles(name, csv_name.c_str());
  // No row: the names are tried as for a save, and nothing is written.
  sWriteError.clear();
  const char* const names[2] = {name, csv_name.c_str()};
  const bool there[2] = {file_there(names[0]), file_there(names[1])};
  const char* failed = name;
  // With no rows, the text name is still checked, then the CSV name. When both pass, the text name
  // is refused with "no flight rows to save", so the result is false whatever the checks say.
  if (!Refused(name, platform_write_check(name), "Problem with opening the file")) {
    if (Refused(names[1], platform_write_check(names[1]), "Problem with opening the CSV file"))
      failed = names[1];
    else
      Refused(name, "no flight rows to save", "Nothing to save in the file");
  }
  sWriteKept = kept_files_note(names, there, false, printable(failed));
  return false;
}

// An empty why means the name is accepted. Otherwise sWriteError becomes "name: why", replacing
// any earlier message, and the function returns true.
bool FLIGHT_RECORD::Refused(const char* name, const std::string& why, const char* problem) {
  if (why.empty()) return false;
  std::fprintf(stderr, "%s %s\n", problem, printable(name));
  sWriteError = std::string(printable(name)) + ": " + why;
  std::fprintf(stderr, "FLIGHT_RECORD: %s; nothing of it is written\n", sWriteError.c_str());
  return true;
}

bool FLIGHT_RECORD::WriteFiles(const char* text_name, const char* csv_name) {
  sWriteError.clear();
  sWriteKept.clear();
  const char* const names[2] = {text_name, csv_name};
  const bool there[2] = {file_there(text_name), file_there(csv_name)};
  const char* failed = nullptr;
  bool text_written = false;
  // Both are tried before either is written, and the CSV file is written
  // only after the text file: a failure leaves the pair as it was, but for
  // a text file written before its CSV file failed.
  if (Refused(text_name, platform_write_check(text_name), "Problem with opening the file")) {
    failed = text_name;
  } else if (Refused(csv_name, platform_write_check(csv_name), "Problem with opening the CSV file")) {
    failed = csv_name;
  } else {
    // platform_write_whole returns the reason for a failure as text, empty on success; the header
    // is written before the rows.
    const std::string text_why = platform_write_whole(text_name, [this](FILE* f) {
      WriteTextHeader(f);
      WriteTextRows(f);
    });
    if (Refused(text_name, text_why, "Problem with writing the file")) {
      failed = text_name;
    } else {
      text_written = true;
      const std::string csv_why = platform_write_whole(csv_name, [this](FILE* f) {
        WriteCsvHeader(f);
        WriteCsvRows(f);
      });
      if (Refused(csv_name, csv_why, "Problem with writing the CSV file")) failed = csv_name;
    }
  }
  // sWriteKept is set only when a write has failed.
  if (failed == nullptr) return true;
  sWriteKept = kept_files_note(names, there, text_written, printable(failed));
  return false;
}

bool FLIGHT_RECORD::Load(const char* name) {
  // Load runs only when the results group asks for a replot. The request is cleared on each
  // failure so it is not retried every pass, and it is left set on success.
  if (!pResults || !pResults->iReplotRequest) return false;
  sLoadError.clear();
  pLoadFile = fopen_data_file(name);
  if (!pLoadFile) {
    // errno is read right after the open, before the messages below can change it.
    const int error = errno;
    std::fprintf(stderr, "Problem with opening the file %s\n", printable(name));
    if (name && name[0])
      sLoadError = std::string(printable(name)) + ": the file cannot be opened (" + std::strerror(error) + ")";
    pResults->iReplotRequest = 0;  // asked once: not retried every pass
    return false;
  }
  // Every row on its own line: all kVariables numbers or the file is
  // refused, with the line that is wrong.
  std::vector<double> rows;
  bool more = false;
  // At most kCsvRows rows are read, and more is set when the file holds further rows.
  read_flight_record_rows(pLoadFile, kVariables, kCsvRows, rows, sLoadError, &more);
  std::fclose(pLoadFile);
  pLoadFile = nullptr;
  if (!sLoadError.empty()) {
    sLoadError = std::string(printable(name)) + ": " + sLoadError;
    std::fprintf(stderr, "FLIGHT_RECORD: %s; the file is not loaded\n", sLoadError.c_str());
    pResults->iReplotRequest = 0;
    return false;
  }
  const int count = static_cast<int>(rows.size() / kVariables);
  sCutNote.clear();
  sLoadedFile = name;
  if (more) {
    sCutNote = std::string(printable(name)) + ": only its first " + std::to_string(count) + " rows loaded";
    std::fprintf(stderr, "FLIGHT_RECORD: %s (the file holds more)\n", sCutNote.c_str());
  }
  // The display table is sized to exactly the rows read. An empty file gives 0 rows and still
  // returns true.
  InitTables(count);
  iRows = iRowDim;
  // rows is row-major (r*kVariables + v) and is turned here into the tables' column-major layout.
  for (int r = 0; r < iRows; ++r) {
    for (int v = 0; v < kVariables; ++v)
      dWyn[static_cast<long>(v) * iRowDim + r] = rows[static_cast<size_t>(r) * kVariables + v];
  }
  return true;
}

// This also frees the name arrays, so the record holds no usable table or name until BuildTables
// runs again.
void FLIGHT_RECORD::Release() {
  release_array(dWyn, "dWyn");
  for (int i = 0; i < kCurves; ++i) {
    pCurveX[i] = pCurveY[i] = nullptr;
    iCurvePoints[i] = 0;
  }
  release_array(cNamesShort, "cNamesShort");
  release_array(cNamesWyn, "cNamesWyn");
  release_array(dWynWAT, "dWynWAT");
  release_array(cNamesWAT, "cNamesWAT");
  iRowDim = 0;
  iRows = 0;
}
