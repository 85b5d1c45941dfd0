// GridArrays writers: ".INP" files of the "PANELS" and "POINTS" layouts,
// ".DAT" files, and the component list. Numbers are written with '.'
// decimals whatever the process locale.
#include <cstdio>
#include <functional>
#include <string>

#include "foundation/paths.h"
#include "foundation/text_io_locale.h"
#include "surface_grid/grid_arrays.h"

namespace {

constexpr float kNineIntegerVersion = 4.0f;

}  // namespace

// Writes the component count line, then one row per part whose integer count follows the version:
// two below kNineIntegerVersion, nine from it on, the same threshold read_grid_parts uses, so the
// file must be read with the version it was written with; the name ends the row after one blank.
void write_grid_parts(FILE* f, const std::vector<GridPart>& parts, float version) {
  C_NUMERIC_SCOPE c_numbers;
  // The size is cast to unsigned long long so that it matches %llu on every platform.
  std::fprintf(f, " %5llu\n", static_cast<unsigned long long>(parts.size()));
  for (const GridPart& p : parts) {
    if (version < kNineIntegerVersion) {
      std::fprintf(f, "%5d %5d %s\n", p.c1, p.c2, p.cName.c_str());
    } else {
      std::fprintf(f, "%5d %5d %5d %5d %5d %5d %5d %5d %5d %s\n", p.c1, p.c2, p.c3, p.c4, p.c5, p.c6, p.c7, p.c8,
                   p.c9, p.cName.c_str());
    }
  }
}

// The row layout follows the object's own fVersion, which the ".INP" and ".DAT" headers also
// print.
void GridArrays::WriteParts(FILE* f) const { write_grid_parts(f, vParts, fVersion); }

// What an ".INP" writer reads must be there: the trailing-edge arrays for
// iNlines lines, and (POINTS) every vertex index inside the point list.
int GridArrays::CheckInpWritable(const char* path, bool points) const {
  // Only the first reason found is reported; the loops stop once why is set.
  const char* why = nullptr;
  if (iNlines > 0 && (!dXkw || !iNkw || !iKw)) why = "no trailing-edge arrays";
  for (int s = 0; !why && s < iNlines; ++s) {
    // WriteTrailingEdges reads dXkw and iNkw with a stride of iMaxEntries per line, so a count
    // above it would read into the next line's entries.
    if (iKw[s] > iMaxEntries) why = "too many points on a trailing-edge line";
  }
  if (points && !why) {
    const int m = static_cast<int>(vPoints.size());
    for (const GridPanel& p : vPanels)
      for (int v : p.iVert)
        if (v < 0 || v >= m) why = "vertex index outside the point list";
  }
  // The message goes to stderr only; *why of the caller is not set on this refusal.
  if (!why) return 0;
  std::fprintf(stderr, "[.INP] file not written (%s): %s\n", path ? path : "", why);
  return kGridFormatError;
}

void GridArrays::WriteTrailingEdges(FILE* f) const {
  std::fprintf(f, "%d\n", iNlines);
  // The products below are taken in long long so that large strides cannot overflow int.
  const long long entries = iMaxEntries, lines = iNlines;
  for (int s = 0; s < iNlines; ++s) {
    // iKw holds three rows of iNlines entries (b * lines + s); the first row is also the point
    // count that the loop below uses.
    for (int b = 0; b < 3; ++b) std::fprintf(f, "%d ", iKw[b * lines + s]);
    std::fprintf(f, "\n");
    for (int p = 0; p < iKw[s]; ++p) {
      for (int c = 0; c < 3; ++c) std::fprintf(f, "%12.7f ", dXkw[(3 * s + c) * entries + p] * dScale);
      std::fprintf(f, "%d\n", iNkw[s * entries + p]);
    }
  }
}

namespace {

// Saves the grid file at path whole (save_file_whole); 0, or kGridOpenError
// after "<kind> file not written (<path>): <reason>" with *why (when given)
// := "<path>: <reason>".
int save_grid_file(const char* kind, const char* path, const std::function<void(FILE*)>& body, std::string* why) {
  const std::string reason = save_file_whole(path, body);
  // save_file_whole reports success with an empty reason.
  if (reason.empty()) return 0;
  std::fprintf(stderr, "%s file not written (%s): %s\n", kind, path ? path : "", reason.c_str());
  if (why) *why = std::string(path ? path : "") + ": " + reason;
  return kGridOpenError;
}

}  // namespace

int GridArrays::WriteInpPanels(const char* path, int scaled, std::string* why) {
  // The check runs before save_grid_file, so a refused grid creates no file.
  if (CheckInpWritable(path, false) != 0) return kGridFormatError;
  return save_grid_file("[.INP]", path, [this, scaled](FILE* f) { WriteInpPanelsTo(f, scaled); }, why);
}

void GridArrays::WriteInpPanelsTo(FILE* f, int scaled) const {
  C_NUMERIC_SCOPE c_numbers;
  std::fprintf(f, "PANELS\n");
  std::fprintf(f, "ver %5.2f %d\n", fVersion, iVerCode);
  // The last header value is 1.0 when scaled is nonzero and dScale otherwise, while the corners
  // below are multiplied by dScale in both cases.
  std::fprintf(f, "  %5d %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f\n", static_cast<int>(vPanels.size()), dHead[0],
               dHead[1], dHead[2], dHead[3], dHead[4], scaled ? 1.0 : dScale);
  // One work panel is reused; SetCorners overwrites its corners for each row.
  GridPanel work;
  for (size_t i = 0; i < vPanels.size(); ++i) {
    std::fprintf(f, "%5d ", static_cast<int>(i + 1));
    const VECTOR3* c = vPanels[i].vCorner;
    work.SetCorners(VECTOR3::MulScalar(c[0], dScale), VECTOR3::MulScalar(c[1], dScale),
                    VECTOR3::MulScalar(c[2], dScale), VECTOR3::MulScalar(c[3], dScale));
    work.WriteCorners(f);
    std::fprintf(f, "\n");
  }
  WriteTrailingEdges(f);
  WriteParts(f);
}

int GridArrays::WriteInpPoints(const char* path, int scaled, std::string* why) {
  // For POINTS every vertex index is checked against vPoints before writing.
  if (CheckInpWritable(path, true) != 0) return kGridFormatError;
  return save_grid_file("[.INP]", path, [this, scaled](FILE* f) { WriteInpPointsTo(f, scaled); }, why);
}

void GridArrays::WriteInpPointsTo(FILE* f, int scaled) const {
  C_NUMERIC_SCOPE c_numbers;
  std::fprintf(f, "POINTS\n");
  std::fprintf(f, "ver %5.2f %d\n", fVersion, iVerCode);
  std::fprintf(f, "  %5d %5d %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f\n", static_cast<int>(vPanels.size()),
               static_cast<int>(vPoints.size()), dHead[0], dHead[1], dHead[2], dHead[3], dHead[4],
               scaled ? 1.0 : dScale);
  for (size_t i = 0; i < vPoints.size(); ++i) {
    std::fprintf(f, "%5d ", static_cast<int>(i + 1));
    VECTOR3::MulScalar(vPoints[i], dScale).FPrintRow(f);
    std::fprintf(f, "\n");
  }
  for (size_t i = 0; i < vPanels.size(); ++i) {
    std::fprintf(f, "%5d ", static_cast<int>(i + 1));
    vPanels[i].WriteVertices(f);
    std::fprintf(f, "\n");
  }
  WriteTrailingEdges(f);
  WriteParts(f);
}

int GridArrays::WriteDat(const char* path, std::string* why) {
  const char* refusal = nullptr;
  // Only the first refusal in this chain is reported.
  if (pm_grid_layout_ || (pm_strip_layout_ && iNstrips > 0)) {
    refusal = "the arrays hold the panel-method layout";
  } else if (iNpan > 0 && (!dX || !iNeigh)) {
    refusal = "no panel arrays";
  } else if (iNwake > 0 && !dXw) {
    refusal = "no wake arrays";
  } else if (iNstrips > 0 && (!iNnww || !iNpas || !iIpas)) {
    refusal = "no strip arrays";
  } else if (iNwake > wake_strips_ * wake_entries_ || iNstrips > wake_strips_) {
    refusal = "wake or strip count beyond the arrays";
  }
  for (int s = 0; !refusal && s < iNstrips; ++s) {
    // The strip row writes iNpas[s] + 1 values (t from 0 to iNpas[s]), hence the strict bound.
    if (iNpas[s] >= iMaxEntries || iNpas[s] >= wake_entries_) refusal = "too many entries in a strip";
  }
  if (refusal) {
    std::fprintf(stderr, "[.DAT] file not written (%s): %s\n", path ? path : "", refusal);
    return kGridFormatError;
  }
  return save_grid_file("[.DAT]", path, [this](FILE* f) { WriteDatTo(f); }, why);
}

void GridArrays::WriteDatTo(FILE* f) const {
  C_NUMERIC_SCOPE c_numbers;
  // The version here uses %f, not the %5.2f of the ".INP" headers.
  std::fprintf(f, "ver %f %d\n", fVersion, iVerCode);
  std::fprintf(f, "  %5d %5d %5d %10.4f %10.4f %10.4f %10.4f %10.4f\n", iNpan, iNstrips, iNwake, dHead[0], dHead[1],
               dHead[2], dHead[3], dHead[4]);
  // x holds twelve rows of the given stride, one per corner and coordinate; a row is written
  // corner by corner, so corner 1, coordinate y (j 1, k 1) reads (4 * 1 + 1) * stride + i.
  auto row = [&](const double* x, long long stride, int i) {
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 3; ++k) std::fprintf(f, " %12.7f", x[(4 * k + j) * stride + i]);
    std::fprintf(f, "\n");
  };
  for (int i = 0; i < iNpan; ++i) {
    std::fprintf(f, " %4d", i + 1);
    row(dX, iNpan, i);
  }
  std::fprintf(f, " %d\n", iNwake);
  for (int i = 0; i < iNwake; ++i) {
    // Wake panels are numbered on after the iNpan surface panels.
    std::fprintf(f, " %4d", iNpan + i + 1);
    row(dXw, wake_strips_ * wake_entries_, i);
  }
  const long long n = iNpan, strips = wake_strips_;
  for (int i = 0; i < iNpan; ++i) {
    std::fprintf(f, "  %5d", i + 1);
    // iNeigh holds eight rows of iNpan entries.
    for (int j = 0; j < 8; ++j) std::fprintf(f, " %5d", iNeigh[j * n + i]);
    std::fprintf(f, "\n");
  }
  for (int s = 0; s < iNstrips; ++s) {
    std::fprintf(f, "  %5d", s + 1);
    // iNnww holds two rows of wake_strips_ entries; both are printed before the pass count.
    std::fprintf(f, " %5d %5d %5d", iNnww[s], iNnww[strips + s], iNpas[s]);
    for (int t = 0; t <= iNpas[s]; ++t) std::fprintf(f, " %5d", iIpas[t * strips + s]);
    std::fprintf(f, "\n");
  }
  // The component list always closes the ".DAT" file, as it does the ".INP" files.
  WriteParts(f);
}
