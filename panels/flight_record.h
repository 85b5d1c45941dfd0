// FLIGHT_RECORD: the in-memory record of a simulated flight and its two
// files. One sample per main-loop pass goes into two column-major tables:
// 35 flight variables (time [s], body velocities [m/s], north/east offsets
// from the start point [m], altitudes [m], attitude [deg], flow angles
// [deg], speeds [km/h], rates [rad/s], deflections [deg], load factors [g],
// thrust [N], throttle, masses [kg]) for the text file and the plots, and 23
// values in the naming of a distributed-simulation entity record for a CSV
// export. The tables are allocated before a flight; AddSample allocates
// nothing and touches no file. Files are written whole (or not at all) when
// a recording finishes or on SaveAs; Load reads a text file back into the
// variable table.
//
// The application creates one record and drives it pass by pass from its
// flight-recording handler, which sets the two file names before each use.
// Numbers are written and read with '.' whatever the locale. Diagnostics go
// to the standard error stream. Main thread only. The tables and files make
// no toolkit calls; the results tab's parts (its choices, its graph and its
// pass by the commanded phase) are in flight_record_plot.cpp.
#pragma once

#include <cstdio>
#include <string>

class GRAPH2D_CLASS;
class ResultsGroup;
class TARN_config;
struct ACF_INPUT;
struct ACF_OUTPUT;

class FLIGHT_RECORD {
 public:
  static constexpr int kVariables = 35;       // columns of dWyn
  static constexpr int kCsvVariables = 23;    // columns of dWynWAT
  static constexpr int kCsvRows = 36000;      // rows of dWynWAT, and the most either table holds
  static constexpr int kDefaultRows = 30000;  // rows when "MaxNumberOfRows" is not positive
  static constexpr int kCurves = 5;
  static constexpr double kMsToKmh = 3.6;

  // results: the flight results tab (not owned; may be absent); settings:
  // the configuration holding the [Recording] values (not owned).
  FLIGHT_RECORD(ResultsGroup* results, TARN_config* settings);
  // Writes and closes files still open, then Release.
  ~FLIGHT_RECORD();
  FLIGHT_RECORD(const FLIGHT_RECORD&) = delete;
  FLIGHT_RECORD& operator=(const FLIGHT_RECORD&) = delete;

  // Counts, name arrays, row count 0, tables of ConfiguredRows(); the tab's
  // six choices filled with the display names.
  void BuildTables();
  // New zero-filled tables: dWyn with rows rows (limited to 0..kCsvRows),
  // dWynWAT with kCsvRows rows; the old ones are released (traced).
  void InitTables(int rows);
  // Rows of "MaxNumberOfRows": kDefaultRows when it is not positive, at most
  // kCsvRows.
  int ConfiguredRows() const;
  // Start of a flight: row count 0, and the configured capacity back when a
  // loaded file had changed it (so a flight never stops at a file's length).
  void BeginFlight();
  // Another aircraft's data: the rows and notes of the earlier flight go
  // (BeginFlight) and the results tab's graph shows no curve of it. Nothing
  // while the files are open (a recording still to be written); false then.
  bool ForgetFlight();
  // Row count 0; unless the files are open: tables of ConfiguredRows(),
  // and both files tried (they can be made beside their names and are not
  // read-only; nothing is written, so the files of an earlier recording
  // stay as they are until the flight ends). The files count as open when
  // both can be written; otherwise the first that cannot is reported on
  // the error stream and in sWriteError, and the next call tries again.
  void StartRecording();
  // One row from the pass's exchange records when there is room for it in
  // both tables. The first sample of a flight that finds the tables full
  // sets sCutNote and writes it to the error stream; later ones are dropped
  // without a word.
  void AddSample(const ACF_INPUT& input, const ACF_OUTPUT& output);
  // When the files are open: every held row into each (as SaveAs writes
  // them), and the files count as closed. The rows stay. A flight that
  // holds no row (a refused start, a flight ended before its first
  // recorded sample) writes nothing: the files of the previous flight stay
  // as they were, and sKeptNote says so. False when a file was not written
  // (sWriteError says which and why); true otherwise, also when no files
  // were open.
  bool FinishRecording();
  // Set when a recording ended without a row and so wrote nothing: whether
  // the files of the previous flight were kept. Empty otherwise; cleared by
  // BeginFlight and StartRecording.
  std::string sKeptNote;
  // The held rows as a complete text file under name and a CSV file under
  // name with its extension (from the last '.' after the last separator)
  // replaced by ".csv", or ".csv" appended. Each file is written whole
  // beside its name and then takes its place, so a failure (full disk,
  // file-size limit, read-only file or folder) leaves the file that was
  // there as it was; both names are tried before either file is written,
  // and the CSV file is written only when the text file was.
  // With no row held nothing is written and the files there stay.
  // False when a file was not written: sWriteError names it and the
  // system's reason.
  bool SaveAs(const char* name);
  // Why the last write of the record's files failed, or why a recording's
  // files cannot be written at its start: "<file>: <reason>". Empty after
  // a write that succeeded; cleared by BeginFlight and StartRecording.
  std::string sWriteError;
  // What the last failed write (SaveAs, FinishRecording) left of the two
  // files, in one or two sentences: the text file written (when only its
  // CSV file failed), each file that was there before kept as it was, or
  // "No file is written." where there was none. Empty otherwise; cleared
  // with sWriteError.
  std::string sWriteKept;
  // Reads a text file when the tab asks for a replot (nothing otherwise, so
  // a file named in the tab is read once per request, not every pass):
  // header skipped, one row per non-blank line (at most kCsvRows), each
  // line exactly kVariables finite numbers; the table gets exactly that
  // capacity. A file with more rows loads its first kCsvRows and says so
  // in sCutNote (and on the error stream). False when nothing was read; a
  // file that cannot be opened or holds a wrong row (sLoadError names its
  // line) is reported, clears the request and leaves the tables.
  bool Load(const char* name);
  // Why the last Load that read a file refused it: the file's name, then
  // the line and the reason, or that it cannot be opened (empty after a
  // load that succeeded, and for an empty name).
  std::string sLoadError;
  // The file the held rows were loaded from; empty when they are a
  // flight's (cleared by BeginFlight and StartRecording) or none is held.
  std::string sLoadedFile;
  // Set when the held rows stop short of the flight (the tables were full)
  // or of the loaded file (more rows than kCsvRows): one line saying how
  // many are held. Empty otherwise; cleared by BeginFlight,
  // StartRecording and the next Load.
  std::string sCutNote;
  // Releases every table and name array (traced).
  void Release();
  // The plot of the results tab, given what its widgets hold: the first n
  // (1..5) of the Y variables y[] against variable x over all held rows.
  // set_up (a choice or the counter changed, or a replot was asked): the
  // columns go to the graph and the new-samples flag is cleared; with 10
  // rows or fewer the graph is blanked (it shows no earlier rows). Then, when
  // the tab is shown, more than 10 rows are held and no sample came since
  // the set-up: titles (X: the display name of x; Y: that of y[0] for one
  // curve, else " "), colours 1..5, solid lines without markers and the
  // short names as legend, and the graph is drawn (true). Indices outside
  // the table count as 0. The caller clears its marks and asks the toolkit
  // for the redraw.
  bool PlotCurves(GRAPH2D_CLASS& graph, int n, int x, const int* y, bool set_up, bool shown);
  // PlotCurves from the tab: its counter and choices; a set-up when one of
  // them is marked changed or a replot is requested, which clears the marks
  // and the request; drawn only while the tab is shown.
  void Plot();
  // The six choices of the tab: the display names, "X" at the first item,
  // "Y" choice k (1..5) at item k.
  void FillChoices();

  // Value of variable v in row r of the variable table.
  double Value(int v, int r) const { return dWyn[static_cast<long>(v) * iRowDim + r]; }
  double CsvValue(int v, int r) const { return dWynWAT[static_cast<long>(v) * iRowWAT + r]; }

  int iVariables = 0;
  int iRowDim = 0;                       // rows dWyn can hold
  ResultsGroup* pResults = nullptr;      // flight results tab
  TARN_config* pSettings = nullptr;      // [Recording] values
  const char* cFileName = nullptr;       // text file; set before each use
  int iNewSamples = 0;                   // 1 after AddSample, 0 after a plot set-up
  const char** cNamesShort = nullptr;    // text-file headers and legend names
  const char** cNamesWyn = nullptr;      // display names
  double* dWyn = nullptr;                // kVariables x iRowDim, column-major
  double* pCurveX[kCurves] = {};         // columns of dWyn handed to the graph
  double* pCurveY[kCurves] = {};
  int iCurvePoints[kCurves] = {};
  int iFilesOpen = 0;                    // 1 between StartRecording and FinishRecording
  FILE* pLoadFile = nullptr;             // file being loaded
  int iCsvVariables = 0;
  int iRowWAT = 0;                       // rows dWynWAT can hold
  const char** cNamesWAT = nullptr;      // CSV keys
  const char* cCsvFileName = nullptr;    // CSV file; set before each use
  double* dWynWAT = nullptr;             // kCsvVariables x iRowWAT, column-major
  int iRows = 0;                         // samples held
  // Styles of the plotted curves (the graph keeps pointers to them).
  int iCurveColour[kCurves] = {1, 2, 3, 4, 5};
  int iCurveStipple[kCurves] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  int iCurveStyle[kCurves] = {};         // plain lines
  const char* cCurveName[kCurves] = {};

 private:
  void WriteTextHeader(FILE* f) const;
  void WriteTextRows(FILE* f) const;
  void WriteCsvHeader(FILE* f) const;
  void WriteCsvRows(FILE* f) const;
  // Both files whole, or sWriteError says which was not written and why.
  bool WriteFiles(const char* text_name, const char* csv_name);
  // True when why is not empty: the problem followed by the name, and the
  // reason, go to the error stream and into sWriteError.
  bool Refused(const char* name, const std::string& why, const char* problem);
  void ReleaseTables();
};

// The results tab's part of the flight-recording pass, after the record's
// own (the phases are the commanded ACF_PHASE words): INITIALIZE makes the
// last simulation the plotted flight; STOP, and the end of a flight however
// it ended (flying false - idle, stopped or crashed - while samples came
// since the last plot), ask for a replot of the samples in memory, which is
// drawn at once while the tab is shown; IDLE loads the
// tab's flight file when "Last simulation" is off (a refused file is
// announced by an alert naming the file, the line and the reason, and the
// name field goes back to the file whose rows are held, or is emptied when
// they are a flight's), lets "Save results as
// ..." act only while rows are held, saves on the save request (a save
// that fails is announced by an alert naming the file and the system's
// reason; sWriteError keeps it for the status line) and plots (drawn while
// the tab is shown). Nothing without a tab.
void flight_results_pass(FLIGHT_RECORD& record, int commanded_phase, bool flying = true);

// Short names, display names and CSV keys in table order.
extern const char* const kFlightShortNames[FLIGHT_RECORD::kVariables];
extern const char* const kFlightDisplayNames[FLIGHT_RECORD::kVariables];
extern const char* const kFlightCsvKeys[FLIGHT_RECORD::kCsvVariables];
