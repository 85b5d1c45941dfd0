// GridPanel: centre, area, degenerate-corner code, mirror images, printing,
// and corner references that follow the panel through copies.
#include "surface_grid/grid_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds a VECTOR3 from three numbers, so that each case below stays on one line.
VECTOR3 v(double x, double y, double z) { return VECTOR3{x, y, z}; }

// The corners go through SetCorners, which also fills vCentre; the name, indices and degenerate
// code keep their defaults.
GridPanel panel_of(const VECTOR3& a, const VECTOR3& b, const VECTOR3& c, const VECTOR3& d) {
  GridPanel p;
  p.SetCorners(a, b, c, d);
  return p;
}

// What a print call writes, through a memory stream.
template <class F>
std::string printed(F print) {
  char* text = nullptr;
  size_t size = 0;
  // open_memstream hands back its buffer and length only once the stream is flushed or closed, so
  // out is built after fclose, and the buffer is then released with free.
  FILE* f = open_memstream(&text, &size);
  print(f);
  std::fclose(f);
  std::string out(text, size);
  free(text);
  return out;
}

// Compares bit for bit, so the expected values used with it are exact in binary, such as 0.5 or
// 13/4.
void expect_same(const VECTOR3& a, const VECTOR3& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

TEST(GridPanel, UnitSquareHasAreaOneAndCentreInTheMiddle) {
  GridPanel p = panel_of(v(0, 0, 0), v(1, 0, 0), v(1, 1, 0), v(0, 1, 0));
  EXPECT_DOUBLE_EQ(p.Area(), 1.0);
  expect_same(p.vCentre, v(0.5, 0.5, 0));
}

struct AREA_CASE {
  const char* what;
  VECTOR3 c[4];
  double area;
};

// Each case lists the corners in order 1 to 4; a repeated corner turns the panel into a triangle.
TEST(GridPanel, AreaOfShapes) {
  const double tiny = 1e-6;  // cross products of order 1e-12: below the threshold
  const AREA_CASE cases[] = {
      {"rectangle 2 x 3 in the y-z plane", {v(0, 0, 0), v(0, 2, 0), v(0, 2, 3), v(0, 0, 3)}, 2.0 * 3.0},
      {"trapezoid, sides 2 and 4, height 3", {v(0, 0, 0), v(4, 0, 0), v(3, 3, 0), v(1, 3, 0)}, 0.5 * (2 + 4) * 3},
      {"corners 3 and 4 equal: the remaining right triangle", {v(0, 0, 0), v(2, 0, 0), v(2, 2, 0), v(2, 2, 0)},
       0.5 * 2 * 2},
      {"four equal corners", {v(1, 2, 3), v(1, 2, 3), v(1, 2, 3), v(1, 2, 3)}, 0.0},
      {"a square of side 1e-6", {v(0, 0, 0), v(tiny, 0, 0), v(tiny, tiny, 0), v(0, tiny, 0)}, 0.0},
  };
  for (const auto& c : cases) {
    GridPanel p = panel_of(c.c[0], c.c[1], c.c[2], c.c[3]);
    EXPECT_NEAR(p.Area(), c.area, 1e-12) << c.what;
  }
}

// Equal corners 1 and 2 give 2, equal corners 2 and 3 give 3, equal corners 3 and 4 or 4 and 1
// give 4, and no equal corners give 0.
TEST(GridPanel, DegenerateCornerCode) {
  struct CASE {
    int vert[4];
    int code;
  } const cases[] = {
      {{5, 5, 7, 8}, 2}, {{5, 6, 7, 5}, 4}, {{5, 6, 6, 8}, 3}, {{5, 6, 7, 7}, 4}, {{5, 6, 7, 8}, 0},
      {{5, 5, 5, 5}, 2},  // the first test that holds decides
  };
  for (const auto& c : cases) {
    GridPanel p;
    for (int j = 0; j < 4; ++j) p.iVert[j] = c.vert[j];
    EXPECT_EQ(p.UpdateDegenerate(), c.code) << c.vert[0] << c.vert[1] << c.vert[2] << c.vert[3];
    EXPECT_EQ(p.iDegenerate, c.code);
  }
}

TEST(GridPanel, MirrorIsTheImageInTheXzPlaneAndTwiceIsIdentity) {
  const VECTOR3 c[4] = {v(1, 2, 3), v(4, 5.5, 6), v(7, 8, -9), v(-1, 0.25, 2)};
  GridPanel p = panel_of(c[0], c[1], c[2], c[3]);
  p.Mirror();
  // Corners 4, 3, 2, 1 with y negated: the same circulation seen in the mirror.
  for (int j = 0; j < 4; ++j) expect_same(p.vCorner[j], v(c[3 - j].x, -c[3 - j].y, c[3 - j].z));
  // The centre is recomputed from the mirrored corners, for example x = (1 + 4 + 7 - 1) / 4 =
  // 2.75, with y negated.
  expect_same(p.vCentre, v((1 + 4 + 7 - 1) / 4.0, -(2 + 5.5 + 8 + 0.25) / 4.0, (3 + 6 - 9 + 2) / 4.0));
  p.Mirror();
  for (int j = 0; j < 4; ++j) expect_same(p.vCorner[j], c[j]);
}

TEST(GridPanel, WriteMirroredPrintsTheMirrorImageWithoutChangingThePanel) {
  GridPanel p = panel_of(v(1.5, 2, 3), v(4, -5.125, 6), v(7, 8, -9.75), v(-1, 0.25, 2));
  GridPanel image = p;
  image.Mirror();
  const std::string mirrored = printed([&](FILE* f) { p.WriteMirrored(f); });
  EXPECT_EQ(mirrored, printed([&](FILE* f) { image.WriteCorners(f); }));
  EXPECT_EQ(p.vCorner[0].y, 2.0);
  // Four rows "% 12.7f % 12.7f % 12.7f" back to back, no line end.
  char expected[64];
  // The first printed row is original corner 4, (-1, 0.25, 2), mirrored, because Mirror reverses
  // the corner order.
  std::snprintf(expected, sizeof expected, "% 12.7f % 12.7f % 12.7f", -1.0, -0.25, 2.0);
  EXPECT_EQ(mirrored.compare(0, std::string(expected).size(), expected), 0) << mirrored;
  // Each row is three 12-wide fields joined by single-space separators, 38 bytes, so the four rows
  // make 152.
  EXPECT_EQ(mirrored.size(), 4u * (3u * 12u + 2u));
  EXPECT_EQ(mirrored.find('\n'), std::string::npos);
}

TEST(GridPanel, WriteVerticesPrintsFourIndices) {
  GridPanel p;
  p.iVert[0] = 0;
  p.iVert[1] = 12;
  p.iVert[2] = 7;
  p.iVert[3] = 3;
  EXPECT_EQ(printed([&](FILE* f) { p.WriteVertices(f); }), "0 12 7 3");
}

TEST(GridPanel, SetCornersKeepsNameAndIndicesAssignClearsThem) {
  GridPanel p;
  std::snprintf(p.cName, sizeof p.cName, "rudder");
  p.iVert[2] = 9;
  p.iDegenerate = 3;
  // SetCorners replaces only the corners and the centre; the name, vertex index and degenerate
  // code set above survive.
  p.SetCorners(v(0, 0, 0), v(2, 0, 0), v(2, 2, 0), v(0, 2, 0));
  EXPECT_STREQ(p.cName, "rudder");
  EXPECT_EQ(p.iVert[2], 9);
  EXPECT_EQ(p.iDegenerate, 3);
  expect_same(p.vCentre, v(1, 1, 0));
  // Assign, unlike SetCorners, also resets the name, the indices and the degenerate code to empty
  // and zero.
  p.Assign(v(0, 0, 0), v(4, 0, 0), v(4, 4, 0), v(0, 4, 0));
  EXPECT_STREQ(p.cName, "");
  EXPECT_EQ(p.iVert[2], 0);
  EXPECT_EQ(p.iDegenerate, 0);
  expect_same(p.vCentre, v(2, 2, 0));
}

TEST(GridPanel, FlatAndMirroredCornerSetters) {
  GridPanel flat, mirrored;
  // Flat zeroes every y; Mirrored negates y but, unlike Mirror, keeps the corners in the given
  // order, so its centre y is -(2 + 5 + 8 + 1) / 4 = -4.
  flat.SetCornersFlat(v(1, 2, 3), v(4, 5, 6), v(7, 8, 9), v(1, 1, 1));
  mirrored.SetCornersMirrored(v(1, 2, 3), v(4, 5, 6), v(7, 8, 9), v(1, 1, 1));
  const double x[4] = {1, 4, 7, 1}, y[4] = {2, 5, 8, 1}, z[4] = {3, 6, 9, 1};
  for (int j = 0; j < 4; ++j) {
    expect_same(flat.vCorner[j], v(x[j], 0, z[j]));
    expect_same(mirrored.vCorner[j], v(x[j], -y[j], z[j]));
  }
  expect_same(flat.vCentre, v(13 / 4.0, 0, 19 / 4.0));
  expect_same(mirrored.vCentre, v(13 / 4.0, -16 / 4.0, 19 / 4.0));
}

TEST(GridPanel, CornerReferencesFollowCopiesAndListGrowth) {
  std::vector<GridPanel> list;
  // A hundred push_backs make the vector reallocate, so each moved panel must have re-pointed
  // pCorner at its own vCorner.
  for (int i = 0; i < 100; ++i) list.push_back(panel_of(v(i, 0, 0), v(i, 1, 0), v(i, 1, 1), v(i, 0, 1)));
  for (const auto& p : list) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(p.pCorner[j], &p.vCorner[j]);
  }
  // Copy construction and copy assignment must not carry over the source's pointers; reading
  // corner 3 through assigned's pCorner shows that it points at the copied data of list[7].
  GridPanel copy(list[3]);
  GridPanel assigned;
  assigned = list[7];
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(copy.pCorner[j], &copy.vCorner[j]);
    EXPECT_EQ(assigned.pCorner[j], &assigned.vCorner[j]);
  }
  EXPECT_EQ(assigned.pCorner[2]->x, 7.0);
  // erase shifts every later panel down one slot by assignment, so list[0] now holds the panel at
  // x = 1, with pointers into itself.
  list.erase(list.begin());
  EXPECT_EQ(list[0].pCorner[0], &list[0].vCorner[0]);
  EXPECT_EQ(list[0].pCorner[0]->x, 1.0);
}

TEST(GridPanel, PanelNameIsBoundedByItsBuffer) {
  char name[GridPanel::kNameSize];
  EXPECT_EQ(make_panel_name(name, sizeof name, "wing", "left", 12), 12);
  EXPECT_STREQ(name, "wing_left_12");
  char small[8];
  // The return is the untruncated length of "fuselage_top_3", 14, while the 8-byte buffer keeps 7
  // characters and the terminator.
  EXPECT_EQ(make_panel_name(small, sizeof small, "fuselage", "top", 3), 14);
  EXPECT_STREQ(small, "fuselag");
}

}  // namespace
