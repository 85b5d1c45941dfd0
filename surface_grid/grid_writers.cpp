// GridArrays writers: ".INP" files of the "PANELS" and "POINTS" layouts,
// ".DAT" files, and the component list. Numbers are written with '.'
// decimals whatever the process locale.
#include <cstdio>

#include "foundation/paths.h"
#include "foundation/text_io_locale.h"
#include "surface_grid/grid_arrays.h"

namespace {

constexpr float kNineIntegerVersion = 4.0f;

}  // namespace

void write_grid_parts(FILE* f, const std::vector<GridPart>& parts, float version) {
  C_NUMERIC_SCOPE c_numbers;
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

void GridArrays::WriteParts(FILE* f) const { write_grid_parts(f, vParts, fVersion); }

// What an ".INP" writer reads must be there: the trailing-edge arrays for
// iNlines lines, and (POINTS) every vertex index inside the point list.
int GridArrays::CheckInpWritable(const char* path, bool points) const {
  const char* why = nullptr;
  if (iNlines > 0 && (!dXkw || !iNkw || !iKw)) why = "no trailing-edge arrays";
  for (int s = 0; !why && s < iNlines; ++s) {
    if (iKw[s] > iMaxEntries) why = "too many points on a trailing-edge line";
  }
  if (points && !why) {
    const int m = static_cast<int>(vPoints.size());
    for (const GridPanel& p : vPanels)
      for (int v : p.iVert)
        if (v < 0 || v >= m) why = "vertex index outside the point list";
  }
  if (!why) return 0;
  std::fprintf(stderr, "[.INP] file not written (%s): %s\n", path ? path : "", why);
  return kGridFormatError;
}

void GridArrays::WriteTrailingEdges(FILE* f) const {
  std::fprintf(f, "%d\n", iNlines);
  const long long entries = iMaxEntries, lines = iNlines;
  for (int s = 0; s < iNlines; ++s) {
    for (int b = 0; b < 3; ++b) std::fprintf(f, "%d ", iKw[b * lines + s]);
    std::fprintf(f, "\n");
    for (int p = 0; p < iKw[s]; ++p) {
      for (int c = 0; c < 3; ++c) std::fprintf(f, "%12.7f ", dXkw[(3 * s + c) * entries + p] * dScale);
      std::fprintf(f, "%d\n", iNkw[s * entries + p]);
    }
  }
}

int GridArrays::WriteInpPanels(const char* path, int scaled) {
  if (CheckInpWritable(path, false) != 0) return kGridFormatError;
  FILE* f = fopen_utf8(path, "w");
  if (!f) {
    std::fprintf(stderr, "[.INP] file open error (%s)\n", path ? path : "");
    return kGridOpenError;
  }
  C_NUMERIC_SCOPE c_numbers;
  std::fprintf(f, "PANELS\n");
  std::fprintf(f, "ver %5.2f %d\n", fVersion, iVerCode);
  std::fprintf(f, "  %5d %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f\n", static_cast<int>(vPanels.size()), dHead[0],
               dHead[1], dHead[2], dHead[3], dHead[4], scaled ? 1.0 : dScale);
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
  std::fclose(f);
  return 0;
}

int GridArrays::WriteInpPoints(const char* path, int scaled) {
  if (CheckInpWritable(path, true) != 0) return kGridFormatError;
  FILE* f = fopen_utf8(path, "w");
  if (!f) {
    std::fprintf(stderr, "[.INP] file open error (%s)\n", path ? path : "");
    return kGridOpenError;
  }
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
  std::fclose(f);
  return 0;
}

int GridArrays::WriteDat(const char* path) {
  const char* why = nullptr;
  if (pm_grid_layout_ || (pm_strip_layout_ && iNstrips > 0)) {
    why = "the arrays hold the panel-method layout";
  } else if (iNpan > 0 && (!dX || !iNeigh)) {
    why = "no panel arrays";
  } else if (iNwake > 0 && !dXw) {
    why = "no wake arrays";
  } else if (iNstrips > 0 && (!iNnww || !iNpas || !iIpas)) {
    why = "no strip arrays";
  } else if (iNwake > kGridWakeCapacity || iNstrips > iMaxStrips) {
    why = "wake or strip count beyond the arrays";
  }
  for (int s = 0; !why && s < iNstrips; ++s) {
    if (iNpas[s] >= iMaxEntries) why = "too many entries in a strip";
  }
  if (why) {
    std::fprintf(stderr, "[.DAT] file not written (%s): %s\n", path ? path : "", why);
    return kGridFormatError;
  }
  FILE* f = fopen_utf8(path, "w");
  if (!f) {
    std::fprintf(stderr, "[.DAT] file open error (%s)\n", path ? path : "");
    return kGridOpenError;
  }
  C_NUMERIC_SCOPE c_numbers;
  std::fprintf(f, "ver %f %d\n", fVersion, iVerCode);
  std::fprintf(f, "  %5d %5d %5d %10.4f %10.4f %10.4f %10.4f %10.4f\n", iNpan, iNstrips, iNwake, dHead[0], dHead[1],
               dHead[2], dHead[3], dHead[4]);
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
    std::fprintf(f, " %4d", iNpan + i + 1);
    row(dXw, kGridWakeCapacity, i);
  }
  const long long n = iNpan, strips = iMaxStrips;
  for (int i = 0; i < iNpan; ++i) {
    std::fprintf(f, "  %5d", i + 1);
    for (int j = 0; j < 8; ++j) std::fprintf(f, " %5d", iNeigh[j * n + i]);
    std::fprintf(f, "\n");
  }
  for (int s = 0; s < iNstrips; ++s) {
    std::fprintf(f, "  %5d", s + 1);
    std::fprintf(f, " %5d %5d %5d", iNnww[s], iNnww[strips + s], iNpas[s]);
    for (int t = 0; t <= iNpas[s]; ++t) std::fprintf(f, " %5d", iIpas[t * strips + s]);
    std::fprintf(f, "\n");
  }
  WriteParts(f);
  std::fclose(f);
  return 0;
}
