// GridArrays: the aircraft's surface-panel grid. Quadrilateral panels of four
// corners, read from a grid file of the data folder's "grid/" sub-folder in
// the panel input format (".INP": "PANELS", "POINTS", a version line or a
// bare panel body first) or the panel data format (".DAT", with wake panels,
// a neighbour table and a strip table), plus the trailing-edge lines and the
// component list those files carry. Coordinates stay as the file gives them
// (unscaled); dScale is the file's scale factor.
//
// Every array is stored column by column (one quantity of all panels
// together): coordinate k (0 x, 1 y, 2 z) of corner j (0..3) of panel i of
// dX at (4k + j) iNpan + i - the layout the 3-D grid view walks. Every
// array is traced on the standard error stream when it is created
// (" Creating object: ") and released (" Delete tab: "), and starts zero.
//
// One object lives for the whole program. The application reads a grid at
// each flight initialisation, hands dX and iNpan to the grid view and scales
// dX in place; a refused or failed read leaves no panels (iNpan 0, dX null)
// so nothing scales or draws a stale grid. No toolkit code.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

#include "foundation/vector3.h"
#include "surface_grid/grid_panel.h"

// One component of the grid: a name and nine integers that the files carry
// through unchanged (read c1 to c9, written c1 to c9).
struct GridPart {
  std::string cName;
  std::string cText;  // filled by no reader or writer
  int c1 = 0;
  int c2 = 0;
  int iSpare = 0;     // read and written by nothing
  int c7 = 0;
  int c3 = 0;
  int c4 = 0;
  int c5 = 0;
  int c6 = 0;
  int c8 = 0;
  int c9 = 0;
};

// Limits of the grid data model; a file beyond them is refused.
constexpr int kGridMaxStrips = 1000;       // strips; first factor of the wake capacity
constexpr int kGridMaxEntries = 1000;      // points per trailing-edge line, entries per strip
constexpr int kGridWakeCapacity = kGridMaxStrips * kGridMaxEntries;
constexpr int kGridMaxPanels = 1000000;    // panels of one grid
constexpr int kGridMaxPoints = 4 * kGridMaxPanels;
constexpr int kGridMaxLines = 1000;        // trailing-edge lines
// Memory the panel method's solver set may take: its influence matrix alone
// holds panels x (panels + wake panels) doubles.
constexpr long long kGridSolverBudgetBytes = 1LL << 30;
constexpr int kGridFirstLineSize = 256;    // first line of a grid file (255 characters)
constexpr int kGridPartTextSize = 201;     // component name (200 characters)
constexpr int kGridResultColumns = 23;
constexpr int kGridDateSize = 100;
constexpr int kGridPathSize = 256;

// Results of the readers.
constexpr int kGridReadOk = 0;
constexpr int kGridOpenError = -1;    // the file cannot be opened
constexpr int kGridFormatError = -2;  // the file breaks its format or the limits

class GridArrays {
 public:
  GridArrays() = default;
  // Releases what the object still owns.
  ~GridArrays();
  GridArrays(const GridArrays&) = delete;
  GridArrays& operator=(const GridArrays&) = delete;

  // Capacities 1000 and 1000, empty lists, no result columns, version 4.0.
  // Always 0.
  int Init();
  // Releases every array (traced) and the three lists.
  void Release();
  // No panels: dX and iNeigh released, iNpan and iNpanList 0, vPanels and
  // vPoints empty.
  void DropPanels();

  // Every reader refuses a file (kGridFormatError, "the grid is not set up")
  // while the capacities are not those of Init (1..kGridMaxStrips strips,
  // 1..kGridMaxEntries entries): its arrays are sized from them.
  //
  // Reads an ".INP" file. kGridReadOk; kGridOpenError after
  // "[.INP] file open error (<path>)"; kGridFormatError (with a message
  // naming the file) when a header does not parse, a count or index is out
  // of range, or a count claims more rows than the bytes after it can hold
  // (the message names its line). After either error the object holds no
  // panels.
  int ReadInp(const char* path);
  // Reads a ".DAT" file; results and failures as ReadInp ("[.DAT] ...").
  int ReadDat(const char* path);
  // Empties vParts and reads the component list from the open file with
  // offset 0 and fVersion; what read_grid_parts returns (-1 with the
  // reason in *why when it refused an integer).
  int ReadParts(FILE* f, const char** why = nullptr);

  // ---- reader steps
  // Releases dX, iNeigh, dXkw, iNkw, iKw; empties vPoints and vPanels.
  void ResetInp();
  // Releases dX, iNeigh, dXw, iNnww, iIpas, iNpas.
  void ResetDat();
  // Panel and point bodies of an ".INP" file: 0, or kGridFormatError with
  // the reason in *why.
  int ReadPanelsBody(FILE* f, const char** why = nullptr);
  int ReadPointsBody(FILE* f, const char** why = nullptr);
  // vPanels from dX (corners only; names, indices and centres 0).
  void CoordsToPanels();
  // vPoints: the distinct corners (exactly equal coordinates) in order of
  // first appearance; every panel's iVert set to its corners' positions.
  // Linear in the corners (a hash of the exact coordinates).
  void BuildPoints();
  // Position of the first point of vPoints equal to corner (appended when
  // none is).
  void FindOrAddPoint(int& index, const VECTOR3& corner);
  // Corner j of each panel from vPoints[iVert[j]].
  void PointsToCorners();
  // dX from the corners of vPanels.
  void CornersToCoords();
  // dXw, iNnww, iIpas, iNpas for the capacities iMaxStrips and iMaxEntries
  // (kept as the strides the ".DAT" reader and writer walk them with).
  void CreateWakeArrays();

  // ---- panel method
  // Reads a ".DAT" file into the panel-method layout: dX and iNeigh for
  // iNtot rows (panels, then wake panels), stride iNtot; iNnww (5 columns of
  // iNstrips, column 2 the entry count) and iIpas (stride iNstrips). kind 1
  // then creates the solver set, kind 2 the evaluation set, another kind
  // neither. Results and failures as ReadDat; also refused: a wake count
  // above the header's by more than the strip count, and for kind 1 a file
  // whose solver set (SolverBytes) exceeds kGridSolverBudgetBytes - refused
  // from its header, before anything is allocated, with a message naming
  // the counts and the budget.
  int ReadPanelMethodDat(const char* path, int kind);
  // Bytes of the arrays a panel-method solve holds for a ".DAT" header of
  // that many panels, strips and wake panels: the grid arrays, the common
  // and the solver work arrays and the influence matrix.
  static long long SolverBytes(long long panels, long long strips, long long wake);
  // Releases dX, iNeigh, iNnww, iIpas.
  void ResetPanelMethod();
  // Work arrays, traced and zero-filled (a set made before is released
  // first): the common set, and the solver or evaluation set with it.
  void CreateCommonArrays();
  void CreateSolverArrays();
  void CreateResultArrays();
  // Results file: a head line and one row per panel (" %5d" and 23 values
  // " %16.8g"), saved whole (save_file_whole: a file that cannot be written
  // completely keeps what it held). 0; kGridOpenError after "Open problem
  // <path>: <reason>" (and *why, when given, := "<path>: <reason>");
  // kGridFormatError (nothing written) when a column is missing or shorter
  // than iNpanList.
  int WriteResults(const char* path, std::string* why = nullptr);
  // Reads a results file into the 23 columns (zero-filled, nwyn rows, at
  // most kGridMaxPanels and at most half the bytes after its head, rounded up);
  // "mwyn = %d nwyn = %d" on the error stream. 0; kGridOpenError (no
  // message) when it cannot be opened or is not a regular file;
  // kGridFormatError (columns released) for a value that is not finite.
  int ReadResults(const char* path);
  // Releases the result columns; nwyn and mwyn 0.
  void ReleaseResults();
  // Inverse-distance averages of the panel cp (column 9) at the corners
  // (columns 14-17) and edge midpoints (18-21) over the panel and its
  // neighbours, from the panel centres of columns 10-12; mwyn 22. A corner
  // or midpoint on a centre takes that panel's cp. kGridFormatError (nothing
  // changed) without the grid layout of dX and iNeigh or the columns for
  // iNpanList panels; else 0.
  int InterpolateCp();

  // ---- writers (coordinates multiplied by dScale in ".INP" files; the
  // header scale is 1.0 when scaled is non-zero, else dScale). Each file is
  // saved whole (save_file_whole): one that cannot be written completely
  // keeps what it held. 0; kGridOpenError after "[.INP] file not written
  // (<path>): <reason>" (".DAT" for WriteDat), *why (when given) :=
  // "<path>: <reason>"; kGridFormatError (no file) when the arrays the file
  // needs are missing, or for WriteDat after ReadPanelMethodDat.
  int WriteInpPanels(const char* path, int scaled, std::string* why = nullptr);
  int WriteInpPoints(const char* path, int scaled, std::string* why = nullptr);
  int WriteDat(const char* path, std::string* why = nullptr);
  // The bodies of those files.
  void WriteInpPanelsTo(FILE* f, int scaled) const;
  void WriteInpPointsTo(FILE* f, int scaled) const;
  void WriteDatTo(FILE* f) const;
  // The component list with write_grid_parts and fVersion.
  void WriteParts(FILE* f) const;

  // ---- grid fields (declaration order of the data model)
  float fVersion = 0.0f;
  double dScale = 0.0;
  double dHead[5] = {};
  int iNpan = 0;
  int iMaxStrips = 0;
  int iMaxEntries = 0;
  int iNlines = 0;
  double* dX = nullptr;
  double* dXw = nullptr;
  double* dXkw = nullptr;
  std::vector<GridPanel> vPanels;
  std::vector<VECTOR3> vPoints;
  std::vector<GridPart> vParts;
  int iNwake = 0;
  int iNstrips = 0;
  int* iNkw = nullptr;
  int* iKw = nullptr;
  int* iNeigh = nullptr;
  int* iNnww = nullptr;
  int* iNpas = nullptr;
  int* iIpas = nullptr;
  int iNpanList = 0;
  // Counts and solver arrays of the panel method.
  int iNps = 0;
  int iNp2s = 0;
  int iNpw = 0;
  int iNtot = 0;
  double* dAi = nullptr;
  double* dRhs = nullptr;
  double* dRh = nullptr;
  int* IPIV = nullptr;
  int iVerCode = 0;
  // Work arrays of the panel method.
  double* dXp = nullptr;
  double* dYp = nullptr;
  double* dZp = nullptr;
  double* dX0 = nullptr;
  double* dY0 = nullptr;
  double* dZ0 = nullptr;
  double* dAlf1 = nullptr;
  double* dAlf2 = nullptr;
  double* dAlf3 = nullptr;
  double* dBet1 = nullptr;
  double* dBet2 = nullptr;
  double* dBet3 = nullptr;
  double* dGam1 = nullptr;
  double* dGam2 = nullptr;
  double* dGam3 = nullptr;
  double* dQx = nullptr;
  double* dQy = nullptr;
  double* dQz = nullptr;
  double* dSig = nullptr;
  double* dVxd = nullptr;
  double* dVyd = nullptr;
  double* dVzd = nullptr;
  double* dVVVV = nullptr;
  double* dCpp = nullptr;
  double* dCxi = nullptr;
  double* dCzi = nullptr;
  double* dVv2 = nullptr;
  double* dMach = nullptr;
  double* dSss = nullptr;
  double* dSs_rzut = nullptr;
  double* dSs_cpr = nullptr;
  double* dSs_cpr0 = nullptr;
  double* dZzz = nullptr;
  double* dObr = nullptr;
  double* dCpb = nullptr;
  double* dCpr = nullptr;
  double* dCmr = nullptr;
  double* dCay = nullptr;
  double* dCzr = nullptr;
  double* dCyr = nullptr;
  double* dCxr = nullptr;
  char cDatDate[kGridDateSize] = {};
  char cInpDate[kGridDateSize] = {};
  // Panel-method results file.
  char cResDate[kGridDateSize] = {};
  double* pdWyniki[kGridResultColumns] = {};
  int nwyn = 0;
  int mwyn = 0;
  char cResFile[kGridPathSize] = {};

 private:
  // True while dX and iNeigh, and while iNnww and iIpas, hold the
  // panel-method layout.
  bool pm_grid_layout_ = false;
  bool pm_strip_layout_ = false;
  // The capacities dXw, iNnww, iIpas and iNpas were made for (0 while they
  // are not held); the wake stride is their product.
  long long wake_strips_ = 0;
  long long wake_entries_ = 0;
  // Null when iMaxStrips and iMaxEntries lie within the data model's limits;
  // else why a reader refuses.
  const char* NotSetUp() const;
  int ReadPanelMethodTables(FILE* f, const char** why);
  // The file's date into cDatDate, then the first line (a version line, or
  // the header itself) and the header of a ".DAT" file: null, or why the
  // header is refused (it does not parse, or a count is out of range).
  const char* ReadDatHeader(FILE* f, const char* path, long* n, long* strips, long* wake, double head[5]);
  // count rows of a number (dropped) and eight neighbour indices into
  // iNeigh with the given stride; stops at end of file. 0, or
  // kGridFormatError with the reason in *why (RefusedInteger).
  int ReadNeighbourRows(FILE* f, long long stride, int count, const char** why);
  // count strip rows: a number (dropped), the two iNnww columns, the entry
  // count into entries[s] and that count plus one iIpas entries; stride is
  // the column stride of iNnww and iIpas. 0, or kGridFormatError with the
  // reason in *why when a strip holds iMaxEntries entries or more.
  int ReadStripRows(FILE* f, long long stride, int count, int* entries, const char** why);
  bool ResultColumnsHold(int rows, int first, int last) const;
  int CheckInpWritable(const char* path, bool points) const;
  void WriteTrailingEdges(FILE* f) const;
  int RefuseInp(FILE* f, const char* path, const char* why);
  int RefuseDat(FILE* f, const char* path, const char* why);
  int ReadTrailingEdges(FILE* f, const char** why);
  // 0, or kGridFormatError with the reason in *why (RefusedInteger).
  int ReadPanelRows(FILE* f, double* x, int stride, int first, int count, const char** why);
  int ReadDatTables(FILE* f, const char** why);
  void ReleaseWorkArrays();
  // Null when the bytes from f's position to its end can hold `numbers`
  // numbers (each at least one character and a separator, the last without
  // one); else why not - the line of f's position, the count claimed (what,
  // count) and the bytes left - kept in why_ until the next call.
  const char* CountFits(FILE* f, const char* what, long long count, long long numbers);
  // "<what> <count> is beyond the limit of <limit>" ("... is negative"
  // below 0), kept in why_ until the next call: a count the data model
  // cannot hold, refused with the count and its limit.
  const char* BeyondLimit(const char* what, long long count, long long limit);
  // Null when the last scan of the shared scanner (scan_stream, scan_line1,
  // ...) took its integers; else "line N: <field> <number as written> is
  // beyond the range of an integer ..." or "... is not an integer", kept in
  // why_ until the next call.
  const char* RefusedInteger(FILE* f, const char* field);
  // Null when the file holds no zero byte; else "line N holds a zero byte
  // ...", kept in why_ until the next call. The readers scan over line ends,
  // and a value or name would end at the zero byte: the file is checked
  // whole before it is read.
  const char* ZeroByte(FILE* f);
  // fVersion and iVerCode from a version line ("ver 4.00 0").
  void ScanVersionLine(const char* line);
  std::string why_;
};

// Appends a component list read from the open file (count line, then N rows
// of two integers when version < 4, else nine, each followed by the name:
// the rest of the line, trimmed, at most 200 characters); offset is added
// to c1 and c2. Returns the number of rows read (N for a whole list); 0 when
// the list is empty (N below 1 or the file ends on the count line). Reading
// stops early at the end of the file. An integer beyond the range of an int
// or written with a fraction refuses the list: -1, and *why (when given)
// names its line and field with the number as written.
int read_grid_parts(FILE* f, std::vector<GridPart>& parts, int offset, float version,
                    std::string* why = nullptr);
// The same from a text stream; the name is the rest of the line as it
// stands (blanks kept, a CR of a CR LF end removed).
int read_grid_parts_stream(std::istream& in, std::vector<GridPart>& parts, int offset, float version);

// " %5llu" with the number of components, then one row per component:
// nine integers "%5d" (two when version < 4, as the readers take them) and
// the name.
void write_grid_parts(FILE* f, const std::vector<GridPart>& parts, float version);

// Traced creation of a named array of n zero-filled values (n >= 0).
double* grid_create_doubles(const char* name, long long n);
int* grid_create_ints(const char* name, long long n);
