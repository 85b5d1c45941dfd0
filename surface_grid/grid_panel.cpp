// GridPanel: corners, centre, area, mirror images and printing.
#include "surface_grid/grid_panel.h"

#include <cstring>

#include "foundation/text_io_locale.h"

GridPanel::GridPanel() { Reset(); }

GridPanel::~GridPanel() { Reset(); }

GridPanel::GridPanel(const GridPanel& other)
    : iDegenerate(other.iDegenerate), vCentre(other.vCentre) {
  std::memcpy(cName, other.cName, sizeof cName);
  for (int j = 0; j < 4; ++j) {
    iVert[j] = other.iVert[j];
    vCorner[j] = other.vCorner[j];
  }
  // Re-pointing rather than copying pCorner keeps this copy's pointers off the corners of other,
  // which would dangle once other is destroyed.
  PointCorners();
}

GridPanel& GridPanel::operator=(const GridPanel& other) {
  if (this != &other) {
    std::memcpy(cName, other.cName, sizeof cName);
    iDegenerate = other.iDegenerate;
    for (int j = 0; j < 4; ++j) {
      iVert[j] = other.iVert[j];
      vCorner[j] = other.vCorner[j];
    }
    vCentre = other.vCentre;
  }
  // Runs on self-assignment too; it only rewrites the same four addresses.
  PointCorners();
  return *this;
}

void GridPanel::PointCorners() {
  for (int j = 0; j < 4; ++j) pCorner[j] = &vCorner[j];
}

void GridPanel::Reset() {
  for (int j = 0; j < 4; ++j) {
    vCorner[j].Zero();
    iVert[j] = 0;
  }
  vCentre.Zero();
  PointCorners();
  std::memset(cName, 0, sizeof cName);
  iDegenerate = 0;
}

void GridPanel::UpdateCentre() {
  // Plain mean of the corners: (0,0,0), (2,0,0), (2,2,0) and (0,2,0) give a centre of (1,1,0).
  VECTOR3 sum = VECTOR3::Add(VECTOR3::Add(vCorner[0], vCorner[1]), VECTOR3::Add(vCorner[2], vCorner[3]));
  vCentre = VECTOR3::MulScalar(sum, 0.25);
}

void GridPanel::SetCorners(const VECTOR3& c1, const VECTOR3& c2, const VECTOR3& c3, const VECTOR3& c4) {
  vCorner[0] = c1;
  vCorner[1] = c2;
  vCorner[2] = c3;
  vCorner[3] = c4;
  UpdateCentre();
}

void GridPanel::Assign(VECTOR3 c1, VECTOR3 c2, VECTOR3 c3, VECTOR3 c4) {
  // Reset clears the name, iVert and iDegenerate first, which SetCorners alone would keep.
  Reset();
  SetCorners(c1, c2, c3, c4);
}

void GridPanel::SetCornersFlat(VECTOR3 c1, VECTOR3 c2, VECTOR3 c3, VECTOR3 c4) {
  SetCorners(c1, c2, c3, c4);
  for (auto& c : vCorner) c.y = 0.0;
  // SetCorners computed the centre from the unflattened y values, so the centre is computed again
  // here.
  UpdateCentre();
}

void GridPanel::SetCornersMirrored(VECTOR3 c1, VECTOR3 c2, VECTOR3 c3, VECTOR3 c4) {
  SetCorners(c1, c2, c3, c4);
  for (auto& c : vCorner) c.y = -c.y;
  UpdateCentre();
}

void GridPanel::Mirror() {
  VECTOR3 c1 = vCorner[0], c2 = vCorner[1];
  vCorner[0] = vCorner[3];
  vCorner[3] = c1;
  vCorner[1] = vCorner[2];
  vCorner[2] = c2;
  for (auto& c : vCorner) c.y = -c.y;
  UpdateCentre();
}

double GridPanel::Area() const {
  const VECTOR3 a = VECTOR3::Cross(VECTOR3::Sub(vCorner[0], vCorner[1]), VECTOR3::Sub(vCorner[2], vCorner[1]));
  const VECTOR3 b = VECTOR3::Cross(VECTOR3::Sub(vCorner[0], vCorner[3]), VECTOR3::Sub(vCorner[2], vCorner[3]));
  VECTOR3 la = a, lb = b;
  // Normalize works on the copies la and lb, and its results are summed as the two cross-product
  // lengths. For the unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) both are 1, so s is 2 and the
  // area is 1.
  const double s = la.Normalize() + lb.Normalize();
  return s < kAreaEpsilon ? 0.0 : 0.5 * s;
}

int GridPanel::UpdateDegenerate() {
  const int* i = iVert;
  // The first matching test wins: iVert {5,5,6,6} gives 2 although corners 3 and 4 coincide too.
  if (i[0] == i[1]) {
    iDegenerate = 2;
  } else if (i[0] == i[3]) {
    iDegenerate = 4;
  } else if (i[1] == i[2]) {
    iDegenerate = 3;
  } else if (i[2] == i[3]) {
    iDegenerate = 4;
  } else {
    iDegenerate = 0;
  }
  return iDegenerate;
}

void GridPanel::WriteCorners(FILE* file) const {
  C_NUMERIC_SCOPE c_numbers;
  for (const auto& c : vCorner) c.FPrintRow(file);
}

void GridPanel::WriteVertices(FILE* file) const {
  std::fprintf(file, "%d %d %d %d", iVert[0], iVert[1], iVert[2], iVert[3]);
}

void GridPanel::WriteMirrored(FILE* file) const {
  C_NUMERIC_SCOPE c_numbers;
  for (int j = 3; j >= 0; --j) vCorner[j].FPrintRowMirror(file);
}

int make_panel_name(char* buffer, size_t size, const char* first, const char* second, int number) {
  // A null first or second part prints as empty: ("wing", nullptr, 3) gives "wing__3".
  return std::snprintf(buffer, size, "%s_%s_%i", first ? first : "", second ? second : "", number);
}
