// GridPanel: one quadrilateral panel of the aircraft's surface grid - four
// corners in the order the panel is circulated, their centre, the corners'
// positions in the grid's point list and a name. Coordinates are doubles in
// the units of the grid file. GridArrays keeps its panels as a list of these
// values; the grid writers set and print panels through it. The geometric
// helpers (area, mirror image in the plane y = 0, flattening onto it) and
// the degenerate-corner test are offered for grid tools.
#pragma once

#include <cstddef>
#include <cstdio>

#include "foundation/vector3.h"

class GridPanel {
 public:
  static constexpr int kNameSize = 256;
  // Below this total cross-product length a panel has no area.
  static constexpr double kAreaEpsilon = 1e-9;

  GridPanel();
  ~GridPanel();
  // Copies keep pCorner on their own corners.
  GridPanel(const GridPanel& other);
  GridPanel& operator=(const GridPanel& other);

  // Corners and centre zero, name empty, iDegenerate and iVert 0.
  void Reset();
  // vCentre = mean of the four corners.
  void UpdateCentre();
  // Corners 1 to 4 and the centre; name, iDegenerate and iVert stay.
  void SetCorners(const VECTOR3& c1, const VECTOR3& c2, const VECTOR3& c3, const VECTOR3& c4);
  // Reset, then the corners and the centre.
  void Assign(VECTOR3 c1, VECTOR3 c2, VECTOR3 c3, VECTOR3 c4);
  // The corners projected onto the plane y = 0.
  void SetCornersFlat(VECTOR3 c1, VECTOR3 c2, VECTOR3 c3, VECTOR3 c4);
  // The corners with y negated, order kept.
  void SetCornersMirrored(VECTOR3 c1, VECTOR3 c2, VECTOR3 c3, VECTOR3 c4);
  // The mirror image in the plane y = 0, circulating the same way (corners
  // 1-4 and 2-3 exchanged, y negated).
  void Mirror();
  // Half the summed cross-product lengths of triangles (1, 2, 3) and
  // (1, 4, 3); 0 below kAreaEpsilon.
  double Area() const;
  // 2 when iVert 1 = 2, else 4 when 1 = 4, else 3 when 2 = 3, else 4 when
  // 3 = 4, else 0; stored in iDegenerate.
  int UpdateDegenerate();

  // Corners 1 to 4, "% 12.7f % 12.7f % 12.7f" each; no line end.
  void WriteCorners(FILE* file) const;
  // "%d %d %d %d" of iVert; no line end.
  void WriteVertices(FILE* file) const;
  // The mirror image's corners (4, 3, 2, 1 with y negated) as WriteCorners
  // would write them; the panel is not changed.
  void WriteMirrored(FILE* file) const;

  char cName[kNameSize] = {};
  int iDegenerate = 0;
  int iVert[4] = {};
  VECTOR3 vCorner[4];
  VECTOR3 vCentre;
  VECTOR3* pCorner[4] = {};

 private:
  void PointCorners();
};

// "first_second_number" into buffer[size] (cut to fit, always terminated);
// returns what snprintf returns.
int make_panel_name(char* buffer, size_t size, const char* first, const char* second, int number);
