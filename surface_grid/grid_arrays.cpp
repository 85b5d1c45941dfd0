// GridArrays: the object, its traced arrays and the two grid-file readers.
#include "surface_grid/grid_arrays.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <unordered_map>

#include "foundation/memfun.h"
#include "foundation/paths.h"
#include "foundation/text_io.h"
#include "foundation/text_io_locale.h"
#include "foundation/text_numbers.h"

namespace {

// Version that Init puts in fVersion. A version line in a .INP or .DAT file replaces it, and
// ReadParts passes whichever value holds to read_grid_parts.
constexpr float kInitialVersion = 4.0f;
// Value iVerCode takes when a file has no version line: ReadInp rewinds to its first line, and
// ReadDatHeader finds its header on the first line.
constexpr int kNoVersionCode = 99;
// Panel coordinates are kept column by column: column 4 * k + j of a stride-n array holds
// coordinate k (x, y, z) of corner j. With n = 10 panels, the y of corner 2 of panel 3 sits at (4
// * 1 + 2) * 10 + 3 = 63.
constexpr int kCoordsPerPanel = 12;  // 3 coordinates of 4 corners
// iNeigh holds this many columns of stride iNpan, one per neighbour slot.
constexpr int kNeighbours = 8;
// iNnww is made with three columns of stride strips; ReadStripRows fills only the first two.
constexpr int kNnwwColumns = 3;

// Makes a value-initialised (zero) array of n elements, or of none when n is zero or negative. It
// logs the name, address, type and count to stderr so allocations can be traced.
template <class T>
T* create_tab(const char* name, const char* type, long long n) {
  T* tab = new T[n > 0 ? static_cast<size_t>(n) : 0]();
  std::cerr << " Creating object: " << name << " address = " << static_cast<const void*>(tab)
            << " typ: " << type << " size (type units) = " << n << std::endl;
  return tab;
}

// filename_date may return null; the date is then left empty. Either way the copy is bounded to
// kGridDateSize.
void copy_date(char* target, const char* path) {
  const char* date = filename_date(path);
  copy_bounded(target, date ? date : "", kGridDateSize);
}

// Prefix test: true when text begins with word.
bool starts_with(const char* text, const char* word) { return std::strncmp(text, word, std::strlen(word)) == 0; }

}  // namespace

// Traced allocations for the readers; each array is later freed through delete_tab under the same
// name.
double* grid_create_doubles(const char* name, long long n) { return create_tab<double>(name, "double", n); }
int* grid_create_ints(const char* name, long long n) { return create_tab<int>(name, "int", n); }

// Frees every array the object still holds.
GridArrays::~GridArrays() { Release(); }

// Sets the strip and entry capacities that NotSetUp checks to their largest allowed values, and
// empties the lists. The result column pointers are nulled, not deleted. Always returns 0.
int GridArrays::Init() {
  iMaxStrips = kGridMaxStrips;
  iMaxEntries = kGridMaxEntries;
  vPanels.clear();
  vPoints.clear();
  vParts.clear();
  for (auto& column : pdWyniki) column = nullptr;
  fVersion = kInitialVersion;
  return 0;
}

// Frees the grid, the wake, the work and the result arrays. It zeroes the wake strides, the layout
// flags and every count, so each reader starts from nothing.
void GridArrays::Release() {
  delete_tab(dX, "dX");
  delete_tab(dXw, "dXw");
  delete_tab(dXkw, "dXkw");
  delete_tab(iNeigh, "iNeigh");
  delete_tab(iNkw, "iNkw");
  delete_tab(iKw, "iKw");
  delete_tab(iNnww, "iNnww");
  delete_tab(iIpas, "iIpas");
  delete_tab(iNpas, "iNpas");
  wake_strips_ = wake_entries_ = 0;
  pm_grid_layout_ = pm_strip_layout_ = false;
  ReleaseWorkArrays();
  for (auto& column : pdWyniki) delete_tab(column, "pdWyniki[i]");
  nwyn = mwyn = 0;
  vParts.clear();
  vPoints.clear();
  vPanels.clear();
  iNpan = iNpanList = iNwake = iNstrips = iNlines = 0;
}

// Frees only the solver work arrays; the grid geometry, wake arrays and counts stay.
void GridArrays::ReleaseWorkArrays() {
  delete_tab(dXp, "dXp");
  delete_tab(dYp, "dYp");
  delete_tab(dZp, "dZp");
  delete_tab(dQx, "dQx");
  delete_tab(dQy, "dQy");
  delete_tab(dQz, "dQz");
  delete_tab(dSig, "dSig");
  delete_tab(dSss, "dSss");
  delete_tab(dX0, "dX0");
  delete_tab(dY0, "dY0");
  delete_tab(dZ0, "dZ0");
  delete_tab(dAlf1, "dAlf1");
  delete_tab(dAlf2, "dAlf2");
  delete_tab(dAlf3, "dAlf3");
  delete_tab(dBet1, "dBet1");
  delete_tab(dBet2, "dBet2");
  delete_tab(dBet3, "dBet3");
  delete_tab(dGam1, "dGam1");
  delete_tab(dGam2, "dGam2");
  delete_tab(dGam3, "dGam3");
  delete_tab(dAi, "dAi");
  delete_tab(dRhs, "dRhs");
  delete_tab(dRh, "dRh");
  delete_tab(IPIV, "IPIV");
  delete_tab(dVVVV, "dVVVV");
  delete_tab(dVxd, "dVxd");
  delete_tab(dVyd, "dVyd");
  delete_tab(dVzd, "dVzd");
  delete_tab(dSs_rzut, "dSs_rzut");
  delete_tab(dCpp, "dCpp");
  delete_tab(dVv2, "dVv2");
  delete_tab(dMach, "dMach");
  delete_tab(dCxi, "dCxi");
  delete_tab(dCzi, "dCzi");
  delete_tab(dCpr, "dCpr");
  delete_tab(dSs_cpr0, "dSs_cpr0");
  delete_tab(dSs_cpr, "dSs_cpr");
  delete_tab(dCmr, "dCmr");
  delete_tab(dCay, "dCay");
  delete_tab(dCxr, "dCxr");
  delete_tab(dCyr, "dCyr");
  delete_tab(dCzr, "dCzr");
  delete_tab(dZzz, "dZzz");
  delete_tab(dObr, "dObr");
  delete_tab(dCpb, "dCpb");
}

// ------------------------------------------------------------ reader steps

void GridArrays::ResetInp() {
  // Drops what a .INP read builds (panel coordinates, neighbours, trailing edges, points and
  // panels). ReadInp calls it before reading and RefuseInp calls it after a refusal. The .DAT wake
  // arrays stay.
  pm_grid_layout_ = false;
  delete_tab(dX, "dX");
  delete_tab(iNeigh, "iNeigh");
  delete_tab(dXkw, "dXkw");
  delete_tab(iNkw, "iNkw");
  delete_tab(iKw, "iKw");
  vPoints.clear();
  vPanels.clear();
}

// Drops what a .DAT read builds. Zeroing the wake strides makes ReadDatTables refuse until
// CreateWakeArrays runs again.
void GridArrays::ResetDat() {
  pm_grid_layout_ = pm_strip_layout_ = false;
  delete_tab(dX, "dX");
  delete_tab(iNeigh, "iNeigh");
  delete_tab(dXw, "dXw");
  delete_tab(iNnww, "iNnww");
  delete_tab(iIpas, "iIpas");
  delete_tab(iNpas, "iNpas");
  wake_strips_ = wake_entries_ = 0;
}

// Null when both capacities lie in 1..max. Otherwise each reader refuses before allocating,
// because the wake and trailing-edge arrays are sized from these capacities.
const char* GridArrays::NotSetUp() const {
  if (iMaxStrips >= 1 && iMaxStrips <= kGridMaxStrips && iMaxEntries >= 1 && iMaxEntries <= kGridMaxEntries)
    return nullptr;
  return "the grid is not set up (no strip and entry capacities)";
}

// Empties the panel geometry and both panel counts; the readers use it after every failure.
void GridArrays::DropPanels() {
  pm_grid_layout_ = false;
  delete_tab(dX, "dX");
  delete_tab(iNeigh, "iNeigh");
  iNpan = 0;
  iNpanList = 0;
  vPoints.clear();
  vPanels.clear();
}

// scan_number_fault is empty after a good integer scan. Otherwise the fault is joined with the
// current line number into why_. The returned pointer stays valid until why_ is written again.
const char* GridArrays::RefusedInteger(FILE* f, const char* field) {
  if (!*scan_number_fault()) return nullptr;
  why_ = "line " + std::to_string(last_line_number(f)) + ": " + field + " " + scan_number_fault();
  return why_.c_str();
}

// zero_byte_line gives 0 when the file holds no zero byte.
const char* GridArrays::ZeroByte(FILE* f) {
  const int line = zero_byte_line(f);
  if (line == 0) return nullptr;
  why_ = "line " + std::to_string(line) + " holds a zero byte: a value or name would be cut there";
  return why_.c_str();
}

// Skips the first word, reads the version, and reads the code from what follows via the %n offset.
// For "ver 4.5 3" this gives fVersion 4.5 and iVerCode 3. When the version does not parse, both
// keep their values.
void GridArrays::ScanVersionLine(const char* line) {
  int used = 0;
  if (std::sscanf(line, " %*s %f%n", &fVersion, &used) == 1) scan_text(line + used, "%d", &iVerCode);
}

// A claim whose rows hold at least `numbers` numbers needs at least 2 * numbers - 1 bytes: one
// digit each, with single separators between them. For numbers = 13 that is 25 bytes. The file
// position is restored in every outcome that returns null.
const char* GridArrays::CountFits(FILE* f, const char* what, long long count, long long numbers) {
  if (numbers <= 0) return nullptr;
  const long here = std::ftell(f);
  long long left = 0;
  if (here >= 0 && std::fseek(f, 0, SEEK_END) == 0) {
    const long end = std::ftell(f);
    left = end > here ? end - here : 0;
  }
  // When the position cannot be told, the claim is let through unchecked.
  if (here < 0 || 2 * numbers - 1 <= left) {
    if (here >= 0) std::fseek(f, here, SEEK_SET);
    return nullptr;
  }
  // The line of the claim: one more than the line ends before f's position,
  // not counting the end of the claim's own line when it was read whole.
  long line = 1;
  std::rewind(f);
  for (long i = 0; i + 1 < here; ++i) {
    const int c = std::fgetc(f);
    if (c == EOF) break;
    if (c == '\n') ++line;
  }
  std::fseek(f, here, SEEK_SET);
  char text[200];
  std::snprintf(text, sizeof text, "line %ld: %lld %s claimed, more than the %lld bytes after it can hold", line,
                count, what, left);
  why_ = text;
  return why_.c_str();
}

// Builds e.g. "panel count -2 is negative" or "strip count 900 is beyond the limit of 500" into
// why_.
const char* GridArrays::BeyondLimit(const char* what, long long count, long long limit) {
  why_ = std::string(what) + " " + std::to_string(count) +
         (count < 0 ? std::string(" is negative") : " is beyond the limit of " + std::to_string(limit));
  return why_.c_str();
}

// Closes f, logs the reason and drops everything a .INP read builds, so a refused file leaves no
// half-filled panels or trailing edges.
int GridArrays::RefuseInp(FILE* f, const char* path, const char* why) {
  if (f) std::fclose(f);
  std::fprintf(stderr, "[.INP] file format error (%s): %s\n", path, why ? why : "unreadable");
  ResetInp();
  DropPanels();
  iNlines = 0;
  return kGridFormatError;
}

// The .DAT counterpart: closes f, logs, drops the .DAT arrays and the panels, and zeroes the wake
// and strip counts.
int GridArrays::RefuseDat(FILE* f, const char* path, const char* why) {
  if (f) std::fclose(f);
  std::fprintf(stderr, "[.DAT] file format error (%s): %s\n", path, why ? why : "unreadable");
  ResetDat();
  DropPanels();
  iNwake = iNstrips = 0;
  return kGridFormatError;
}

// Rows first .. first + count - 1 of a panel-coordinate array of the given
// stride: each row a number (dropped) and twelve coordinates, corner by
// corner. A number that does not parse leaves its zero; a row number
// beyond the range of an int or with a fraction refuses the rows.
int GridArrays::ReadPanelRows(FILE* f, double* x, int stride, int first, int count, const char** why) {
  // stride is the column length of x, which may exceed count: iNpan for dX, all wake slots for
  // dXw.
  const long long s = stride;
  for (int i = first; i < first + count; ++i) {
    if (std::feof(f)) break;  // the rest stays zero, as a failed read leaves it
    double v[kCoordsPerPanel] = {};
    int number = 0;
    // Only the row number goes through scan_stream, so an out-of-range or fractional number sets
    // the fault. The coordinates use plain fscanf.
    if (scan_stream(f, "%d", &number) == 1) {
      std::fscanf(f, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                  &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
    } else if (const char* fault = RefusedInteger(f, "panel number")) {
      *why = fault;
      return kGridFormatError;
    }
    for (int j = 0; j < 4; ++j) {
      // Scatters corner j's coordinate k into column 4 * k + j; e.g. the z of corner 2 goes to
      // column 10.
      for (int k = 0; k < 3; ++k) x[(4 * k + j) * s + i] = v[3 * j + k];
    }
  }
  return 0;
}

int GridArrays::ReadPanelsBody(FILE* f, const char** why) {
  C_NUMERIC_SCOPE c_numbers;
  int n = 0;
  // Header: panel count, five head values and the scale.
  double head[5] = {}, scale = 0.0;
  if (scan_stream(f, " %d %lf %lf %lf %lf %lf %lf", &n, &head[0], &head[1], &head[2], &head[3], &head[4],
                  &scale) != 7) {
    const char* fault = RefusedInteger(f, "panel count");
    if (why) *why = fault ? fault : "the panel header does not parse";
    return kGridFormatError;
  }
  // The count is bounded before anything is allocated from it.
  if (n < 0 || n > kGridMaxPanels) {
    if (why) *why = BeyondLimit("panel count", n, kGridMaxPanels);
    return kGridFormatError;
  }
  // A panel row: its number and twelve coordinates.
  if (const char* too_many = CountFits(f, "panels", n, (1 + kCoordsPerPanel) * static_cast<long long>(n))) {
    if (why) *why = too_many;
    return kGridFormatError;
  }
  // Counts, head and scale are stored only after every header check passes.
  iNpan = static_cast<int>(n);
  std::memcpy(dHead, head, sizeof dHead);
  dScale = scale;
  // The .INP readers never fill iNeigh, so it stays zero after a .INP read.
  dX = grid_create_doubles("dX", kCoordsPerPanel * static_cast<long long>(iNpan));
  iNeigh = grid_create_ints("iNeigh", kNeighbours * static_cast<long long>(iNpan));
  const char* fault = nullptr;
  if (ReadPanelRows(f, dX, iNpan, 0, iNpan, &fault) != 0) {
    if (why) *why = fault;
    return kGridFormatError;
  }
  // CoordsToPanels builds vPanels from dX, then BuildPoints merges equal corners into vPoints.
  // BuildPoints needs both iNpanList and vPanels, so this order is required.
  iNpanList = iNpan;
  CoordsToPanels();
  BuildPoints();
  return 0;
}

// Header: panel count, point count, five head values and the scale. Points come first, then panels
// that name them by zero-based position.
int GridArrays::ReadPointsBody(FILE* f, const char** why) {
  C_NUMERIC_SCOPE c_numbers;
  int n = 0, m = 0;
  double head[5] = {}, scale = 0.0;
  const int got = scan_stream(f, " %d %d %lf %lf %lf %lf %lf %lf", &n, &m, &head[0], &head[1], &head[2], &head[3],
                              &head[4], &scale);
  if (got != 8) {
    // got == 0 means the first integer failed; any later integer failure is in the point count.
    const char* fault = RefusedInteger(f, got == 0 ? "panel count" : "point count");
    if (why) *why = fault ? fault : "the point header does not parse";
    return kGridFormatError;
  }
  if (n < 0 || n > kGridMaxPanels || m < 0 || m > kGridMaxPoints) {
    if (why)
      *why = n < 0 || n > kGridMaxPanels ? BeyondLimit("panel count", n, kGridMaxPanels)
                                         : BeyondLimit("point count", m, kGridMaxPoints);
    return kGridFormatError;
  }
  // A point row: its number and three coordinates; a panel row: its number
  // and four point positions.
  if (const char* too_many = CountFits(f, "panels and points", n + m, 4LL * m + 5LL * n)) {
    if (why) *why = too_many;
    return kGridFormatError;
  }
  iNpan = static_cast<int>(n);
  std::memcpy(dHead, head, sizeof dHead);
  dScale = scale;
  dX = grid_create_doubles("dX", kCoordsPerPanel * static_cast<long long>(iNpan));
  iNeigh = grid_create_ints("iNeigh", kNeighbours * static_cast<long long>(iNpan));
  iNpanList = iNpan;
  // vPoints is filled in file order, and a panel's iVert values index into it.
  vPoints.clear();
  vPoints.reserve(static_cast<size_t>(m));
  // Each row's number is dropped; one beyond the range of an int or with a
  // fraction refuses the file, as does such a point position.
  auto refused = [&](const char* field) {
    const char* fault = RefusedInteger(f, field);
    if (fault && why) *why = fault;
    return fault != nullptr;
  };
  int number = 0;
  for (int p = 0; p < m; ++p) {
    VECTOR3 point;
    scan_stream(f, "%d", &number);
    if (refused("point number")) return kGridFormatError;
    std::fscanf(f, "%lf %lf %lf", &point.x, &point.y, &point.z);
    vPoints.push_back(point);
  }
  vPanels.reserve(static_cast<size_t>(iNpan));
  for (int i = 0; i < iNpan; ++i) {
    GridPanel panel;
    scan_stream(f, "%d", &number);
    if (refused("panel number")) return kGridFormatError;
    scan_stream(f, "%d %d %d %d", &panel.iVert[0], &panel.iVert[1], &panel.iVert[2], &panel.iVert[3]);
    if (refused("point position of a panel")) return kGridFormatError;
    for (int v : panel.iVert) {
      // Every vertex must name one of the m points read, so PointsToCorners never meets an index
      // out of range.
      if (v < 0 || v >= m) {
        if (why) *why = "vertex index outside the point list";
        return kGridFormatError;
      }
    }
    vPanels.push_back(panel);
  }
  // Corners come from the points first, then dX from the corners: the reverse of the panel form's
  // path.
  PointsToCorners();
  CornersToCoords();
  return 0;
}

// Rebuilds vPanels from the dX columns (stride iNpan); iVert is left as GridPanel sets it until
// BuildPoints runs.
void GridArrays::CoordsToPanels() {
  vPanels.clear();
  vPanels.reserve(static_cast<size_t>(iNpan));
  const long long n = iNpan;
  for (int i = 0; i < iNpan; ++i) {
    VECTOR3 c[4];
    for (int j = 0; j < 4; ++j) c[j].Set(dX[j * n + i], dX[(4 + j) * n + i], dX[(8 + j) * n + i]);
    GridPanel panel;
    panel.vCorner[0] = c[0];
    panel.vCorner[1] = c[1];
    panel.vCorner[2] = c[2];
    panel.vCorner[3] = c[3];
    vPanels.push_back(panel);
  }
}

// Linear search, so cost grows with the point count for each corner. It returns the first equal
// point's index, or appends the corner and returns its new index.
void GridArrays::FindOrAddPoint(int& index, const VECTOR3& corner) {
  for (size_t p = 0; p < vPoints.size(); ++p) {
    if (vPoints[p].Equals(corner)) {
      index = static_cast<int>(p);
      return;
    }
  }
  vPoints.push_back(corner);
  index = static_cast<int>(vPoints.size() - 1);
}

namespace {

// Hash of a point's exact coordinates, consistent with VECTOR3::Equals: the
// two zeros hash alike (they compare equal); a NaN never equals anything,
// so it is never found and each one becomes a point of its own.
struct EXACT_POINT_HASH {
  static uint64_t Bits(double v) {
    // True for -0.0 as well, so both zeros get the bit pattern of +0.0 and land in the same
    // bucket.
    if (v == 0.0) v = 0.0;
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  }
  // Mixes the three coordinates' bit patterns; equal points, zeros included, always hash alike.
  size_t operator()(const VECTOR3& p) const {
    uint64_t h = Bits(p.x);
    h = (h ^ (h >> 29)) * 0xbf58476d1ce4e5b9ULL + Bits(p.y);
    h = (h ^ (h >> 31)) * 0x94d049bb133111ebULL + Bits(p.z);
    return static_cast<size_t>(h ^ (h >> 32));
  }
};

struct EXACT_POINT_EQUAL {
  bool operator()(const VECTOR3& a, const VECTOR3& b) const { return a.Equals(b); }
};

}  // namespace

// The same points in the same order as FindOrAddPoint corner by corner, in
// time linear in the corners: each distinct point is looked up by a hash of
// its exact coordinates.
void GridArrays::BuildPoints() {
  vPoints.clear();
  // Only panels that exist in both iNpanList and vPanels are visited.
  const int n = iNpanList < static_cast<int>(vPanels.size()) ? iNpanList : static_cast<int>(vPanels.size());
  std::unordered_map<VECTOR3, int, EXACT_POINT_HASH, EXACT_POINT_EQUAL> index_of;
  index_of.reserve(4 * static_cast<size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < 4; ++j) {
      const VECTOR3& corner = vPanels[i].vCorner[j];
      const auto found = index_of.find(corner);
      // A corner seen before reuses that point's index. Two panels sharing an edge give 4 + 2 = 6
      // points, not 8.
      if (found != index_of.end()) {
        vPanels[i].iVert[j] = found->second;
        continue;
      }
      vPoints.push_back(corner);
      const int index = static_cast<int>(vPoints.size() - 1);
      index_of.emplace(corner, index);
      vPanels[i].iVert[j] = index;
    }
  }
}

// Copies each panel's points into its corners. An index outside vPoints leaves that corner
// unchanged.
void GridArrays::PointsToCorners() {
  const int n = iNpanList < static_cast<int>(vPanels.size()) ? iNpanList : static_cast<int>(vPanels.size());
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < 4; ++j) {
      const int v = vPanels[i].iVert[j];
      if (v >= 0 && v < static_cast<int>(vPoints.size())) vPanels[i].vCorner[j] = vPoints[v];
    }
  }
}

void GridArrays::CornersToCoords() {
  // Without dX there is nowhere to write. The stride iNpan matches the layout ReadPanelRows fills.
  if (!dX) return;
  const int n = iNpan < static_cast<int>(vPanels.size()) ? iNpan : static_cast<int>(vPanels.size());
  const long long s = iNpan;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < 4; ++j) {
      const VECTOR3& c = vPanels[i].vCorner[j];
      dX[j * s + i] = c.x;
      dX[(4 + j) * s + i] = c.y;
      dX[(8 + j) * s + i] = c.z;
    }
  }
}

// Sizes the wake arrays from the capacities, not from a file's counts, and records the strides
// ReadDatTables later checks against. With 50 strips and 100 entries, dXw holds 12 * 5000 = 60000
// doubles.
void GridArrays::CreateWakeArrays() {
  const long long strips = iMaxStrips > 0 ? iMaxStrips : 0, entries = iMaxEntries > 0 ? iMaxEntries : 0;
  wake_strips_ = strips;
  wake_entries_ = entries;
  dXw = grid_create_doubles("dXw", kCoordsPerPanel * strips * entries);
  iNnww = grid_create_ints("iNnww", kNnwwColumns * strips);
  iIpas = grid_create_ints("iIpas", strips * entries);
  iNpas = grid_create_ints("iNpas", strips);
}

int GridArrays::ReadParts(FILE* f, const char** why) {
  vParts.clear();
  std::string fault;
  // A negative result refuses the file; the fault text is copied into why_ so the pointer outlives
  // fault.
  const int read = read_grid_parts(f, vParts, 0, fVersion, &fault);
  if (read < 0 && why) {
    why_ = fault;
    *why = why_.c_str();
  }
  return read;
}

// ----------------------------------------------------------------- .INP

int GridArrays::ReadTrailingEdges(FILE* f, const char** why) {
  C_NUMERIC_SCOPE c_numbers;
  int lines = 0;
  scan_line1(f, "%d", &lines);
  if (const char* fault = RefusedInteger(f, "trailing-edge line count")) {
    *why = fault;
    return kGridFormatError;
  }
  if (lines > kGridMaxLines) {
    *why = BeyondLimit("trailing-edge line count", lines, kGridMaxLines);
    return kGridFormatError;
  }
  // A line: its point count and two more numbers.
  if (const char* too_many = CountFits(f, "trailing-edge lines", lines, 3LL * lines)) {
    *why = too_many;
    return kGridFormatError;
  }
  // At least one line is made even for a count of zero or below, so the arrays are never empty.
  // The loop still reads only the count the file gives.
  iNlines = lines >= 1 ? lines : 1;
  const long long entries = iMaxEntries, count = iNlines;
  // dXkw has column 3 * s + c for coordinate c of line s, length entries. iNkw has row s of length
  // entries. iKw has three columns of stride count, and column 0 holds each line's point count.
  dXkw = grid_create_doubles("dXkw", 3 * entries * count);
  iNkw = grid_create_ints("iNkw", entries * count);
  iKw = grid_create_ints("iKw", 3 * count);
  for (int s = 0; s < lines; ++s) {
    for (int b = 0; b < 3; ++b) {
      scan_stream(f, "%d", &iKw[b * count + s]);
      if (const char* fault = RefusedInteger(f, b == 0 ? "trailing-edge point count" : "trailing-edge line value")) {
        *why = fault;
        return kGridFormatError;
      }
    }
    const int points = iKw[s];
    // A count equal to iMaxEntries still fits, since points go to slots 0 .. points - 1 of a row
    // of iMaxEntries.
    if (points > iMaxEntries) {
      *why = BeyondLimit("trailing-edge point count", points, iMaxEntries);
      return kGridFormatError;
    }
    // A point: three coordinates and its panel.
    if (const char* too_many = CountFits(f, "trailing-edge points", points, 4LL * points)) {
      *why = too_many;
      return kGridFormatError;
    }
    for (int p = 0; p < points; ++p) {
      double v[3] = {};
      std::fscanf(f, "%lf %lf %lf", &v[0], &v[1], &v[2]);
      for (int c = 0; c < 3; ++c) dXkw[(3 * s + c) * entries + p] = v[c];
      scan_stream(f, "%d", &iNkw[s * entries + p]);
      if (const char* fault = RefusedInteger(f, "panel of a trailing-edge point")) {
        *why = fault;
        return kGridFormatError;
      }
    }
  }
  return 0;
}

// A file that cannot be opened still clears what a .INP read would leave, so the object never
// mixes old and new grids.
int GridArrays::ReadInp(const char* path) {
  FILE* f = fopen_data_file(path);
  if (!f) {
    std::fprintf(stderr, "[.INP] file open error (%s)\n", path ? path : "");
    ResetInp();
    DropPanels();
    iNlines = 0;
    return kGridOpenError;
  }
  C_NUMERIC_SCOPE c_numbers;
  ResetInp();
  if (const char* why = NotSetUp()) return RefuseInp(f, path, why);
  if (const char* why = ZeroByte(f)) return RefuseInp(f, path, why);
  copy_date(cInpDate, path);
  char line[kGridFirstLineSize] = {};
  read_text_line(f, line, sizeof line);
  // The first line decides the form: "POINTS" takes the point body, "PANELS" the panel body. A
  // "ver" line holds only the version. Any other first line is rewound and read as the panel
  // header.
  const bool points = starts_with(line, "POINTS");
  // Clears any earlier scan fault, so RefusedInteger below judges only this file's version code.
  clear_scan_number_fault();
  if (starts_with(line, "PANELS") || points) {
    // The version follows on the next line after one word, then the code.
    if (std::fscanf(f, " %*s %f", &fVersion) == 1) scan_stream(f, "%d", &iVerCode);
  } else if (starts_with(line, "ver")) {
    ScanVersionLine(line);
  } else {
    std::rewind(f);
    iVerCode = kNoVersionCode;
  }
  if (const char* fault = RefusedInteger(f, "version code")) return RefuseInp(f, path, fault);
  const char* why = nullptr;
  // The body, then the trailing edges, then the parts: the file holds them in this order.
  if ((points ? ReadPointsBody(f, &why) : ReadPanelsBody(f, &why)) != 0) return RefuseInp(f, path, why);
  if (ReadTrailingEdges(f, &why) != 0) return RefuseInp(f, path, why);
  if (ReadParts(f, &why) < 0) return RefuseInp(f, path, why);
  std::fclose(f);
  return kGridReadOk;
}

// ----------------------------------------------------------------- .DAT

// The wake rows and strip rows into the arrays CreateWakeArrays made, with
// the strides they were made for; a wake or strip count beyond them is
// refused.
int GridArrays::ReadDatTables(FILE* f, const char** why) {
  // w is the number of wake slots dXw was made for. iMaxEntries must not exceed the entry stride,
  // because ReadStripRows bounds entries by iMaxEntries while indexing with wake_entries_.
  const long long w = wake_strips_ * wake_entries_, strips = wake_strips_;
  if (!dXw || iNwake > w || iNstrips > strips || iMaxEntries > wake_entries_) {
    *why = "wake or strip count beyond the wake arrays";
    return kGridFormatError;
  }
  // The wake rows use dXw's full column length as stride, so they share dX's corner-by-corner
  // layout.
  if (ReadPanelRows(f, dXw, static_cast<int>(w), 0, iNwake, why) != 0) return kGridFormatError;
  if (ReadNeighbourRows(f, iNpan, iNpan, why) != 0) return kGridFormatError;
  return ReadStripRows(f, strips, iNstrips, iNpas, why);
}

// A row holds its number, two values into iNnww's first two columns, and its entry count c. Then c
// + 1 entries follow, with entry t going to column t of iIpas. For c = 3, entries t = 0..3 are
// read.
int GridArrays::ReadStripRows(FILE* f, long long stride, int count, int* entries, const char** why) {
  for (int s = 0; s < count; ++s) {
    int number = 0;
    scan_stream(f, "%d %d %d %d", &number, &iNnww[s], &iNnww[stride + s], &entries[s]);
    if (const char* fault = RefusedInteger(f, "strip row")) {
      *why = fault;
      return kGridFormatError;
    }
    const int c = entries[s];
    // Refusing c >= iMaxEntries keeps t <= iMaxEntries - 1, inside the columns CreateWakeArrays
    // made.
    if (c >= iMaxEntries) {
      // A strip of entry count c holds c + 1 entries.
      *why = BeyondLimit("strip entry count", c, iMaxEntries - 1);
      return kGridFormatError;
    }
    if (const char* too_many = CountFits(f, "strip entries", c, c + 1LL)) {
      *why = too_many;
      return kGridFormatError;
    }
    for (int t = 0; t <= c; ++t) {
      scan_stream(f, "%d", &iIpas[t * stride + s]);
      if (const char* fault = RefusedInteger(f, "strip entry")) {
        *why = fault;
        return kGridFormatError;
      }
    }
  }
  return 0;
}

int GridArrays::ReadNeighbourRows(FILE* f, long long stride, int count, const char** why) {
  // Stops at end of file; rows not reached keep the zeros they were made with.
  for (int i = 0; i < count && !std::feof(f); ++i) {
    int number = 0;
    int v[kNeighbours] = {};
    scan_stream(f, "%d %d %d %d %d %d %d %d %d", &number, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    if (const char* fault = RefusedInteger(f, "neighbour row")) {
      *why = fault;
      return kGridFormatError;
    }
    for (int j = 0; j < kNeighbours; ++j) iNeigh[j * stride + i] = v[j];
  }
  return 0;
}

const char* GridArrays::ReadDatHeader(FILE* f, const char* path, long* n, long* strips, long* wake,
                                      double head[5]) {
  C_NUMERIC_SCOPE c_numbers;
  copy_date(cDatDate, path);
  char line[kGridFirstLineSize] = {};
  read_text_line(f, line, sizeof line);
  const char* const kHeader = " %d %d %d %lf %lf %lf %lf %lf";
  int got = 0;
  int counts[3] = {};
  clear_scan_number_fault();
  // After a "ver" line the header follows in the stream; otherwise the first line itself is the
  // header.
  if (starts_with(line, "ver")) {
    ScanVersionLine(line);
    if (const char* fault = RefusedInteger(f, "version code")) return fault;
    got = scan_stream(f, kHeader, &counts[0], &counts[1], &counts[2], &head[0], &head[1], &head[2], &head[3],
                      &head[4]);
  } else {
    got = scan_text(line, kHeader, &counts[0], &counts[1], &counts[2], &head[0], &head[1], &head[2], &head[3],
                    &head[4]);
    iVerCode = kNoVersionCode;
  }
  static const char* const kCountNames[3] = {"panel count", "strip count", "wake panel count"};
  // got counts the fields read before the failing one, and only the first three are integers. So
  // it names the count that failed: got = 1 is the strip count. A value of -1 falls back to the
  // first name.
  if (const char* fault = RefusedInteger(f, kCountNames[got >= 0 && got < 3 ? got : 0])) return fault;
  *n = counts[0];
  *strips = counts[1];
  *wake = counts[2];
  if (got != 8) return "the header does not parse";
  if (*n < 0 || *n > kGridMaxPanels) return BeyondLimit("panel count", *n, kGridMaxPanels);
  // Strips are bounded by iMaxStrips because the wake arrays are sized from that capacity.
  if (*strips < 0 || *strips > iMaxStrips) return BeyondLimit("strip count", *strips, iMaxStrips);
  if (*wake < 0 || *wake > kGridWakeCapacity) return BeyondLimit("wake panel count", *wake, kGridWakeCapacity);
  // Then the panel rows (number and twelve coordinates), the wake count, the
  // wake rows, the neighbour rows (number and eight neighbours) and the
  // strip rows (at least four numbers).
  const long long rows = 1 + kCoordsPerPanel, neighbours = 1 + kNeighbours;
  // Thirteen numbers per panel and per wake panel, nine per neighbour row, one for the wake count
  // and four per strip. For 10 panels, 5 wake panels and 2 strips that is 220 + 1 + 65 + 8 = 294
  // numbers, so 587 bytes.
  return CountFits(f, "panels, wake panels and strips", *n + *wake + *strips,
                   (rows + neighbours) * *n + 1 + rows * *wake + 4 * *strips);
}

int GridArrays::ReadDat(const char* path) {
  FILE* f = fopen_data_file(path);
  if (!f) {
    std::fprintf(stderr, "[.DAT] file open error (%s)\n", path ? path : "");
    ResetDat();
    DropPanels();
    iNwake = iNstrips = 0;
    return kGridOpenError;
  }
  C_NUMERIC_SCOPE c_numbers;
  ResetDat();
  if (const char* why = NotSetUp()) return RefuseDat(f, path, why);
  if (const char* why = ZeroByte(f)) return RefuseDat(f, path, why);
  long n = 0, strips = 0, wake = 0;
  double head[5] = {};
  if (const char* why = ReadDatHeader(f, path, &n, &strips, &wake, head)) return RefuseDat(f, path, why);
  // The counts are stored before the rows are read, since the row readers and ReadDatTables use
  // them.
  iNpan = static_cast<int>(n);
  iNstrips = static_cast<int>(strips);
  iNwake = static_cast<int>(wake);
  std::memcpy(dHead, head, sizeof dHead);
  iNpanList = iNpan;
  dX = grid_create_doubles("dX", kCoordsPerPanel * static_cast<long long>(iNpan));
  iNeigh = grid_create_ints("iNeigh", kNeighbours * static_cast<long long>(iNpan));
  const char* why = nullptr;
  if (ReadPanelRows(f, dX, iNpan, 0, iNpan, &why) != 0) return RefuseDat(f, path, why);
  // The count in front of the wake rows replaces the header's, so it is checked again before the
  // wake arrays are read.
  scan_line1(f, "%d", &iNwake);
  if (const char* fault = RefusedInteger(f, "wake panel count")) return RefuseDat(f, path, fault);
  if (iNwake < 0 || iNwake > kGridWakeCapacity)
    return RefuseDat(f, path, BeyondLimit("wake panel count", iNwake, kGridWakeCapacity));
  if (const char* too_many = CountFits(f, "wake panels", iNwake,
                                       (1 + kCoordsPerPanel) * static_cast<long long>(iNwake) +
                                           (1 + kNeighbours) * static_cast<long long>(iNpan) + 4LL * iNstrips))
    return RefuseDat(f, path, too_many);
  // Must run before ReadDatTables, which refuses without dXw and relies on the strides recorded
  // here.
  CreateWakeArrays();
  if (ReadDatTables(f, &why) != 0) return RefuseDat(f, path, why);
  if (ReadParts(f, &why) < 0) return RefuseDat(f, path, why);
  std::fclose(f);
  // The .DAT header has no scale field, so a full read sets it to 1; a refused read leaves dScale
  // as it was.
  dScale = 1.0;
  return kGridReadOk;
}
