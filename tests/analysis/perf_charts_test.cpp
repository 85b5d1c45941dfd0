// The curves the envelope, range and turn charts build from their rows,
// checked without a display (no chart panel attached).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/tabs/envelope_graph.h"
#include "analysis/tabs/range_graph.h"
#include "analysis/tabs/turn_graph.h"
#include "analysis/tabs/turn_tab.h"
#include "foundation/units.h"

namespace {

using units::kRadToDeg;

// Range rows: set s, altitude j, point k; point 1 of altitude 1 has no data.
std::vector<RANGE_POINT> range_rows(int sets, int alts, int points) {
  std::vector<RANGE_POINT> rows;
  for (int s = 0; s < sets; ++s)
    for (int j = 0; j < alts; ++j)
      for (int k = 0; k < points; ++k) {
        RANGE_POINT r;
        r.dTAS = 50.0 + 10 * k;
        r.dEAS = 45.0 + 10 * k;
        r.dIAS = 46.0 + 10 * k;
        r.dMach = r.dTAS / 340.0;
        r.dH = 1000.0 * j;
        for (int m = 0; m < 3; ++m) {
          r.dRange[m] = 100.0 * (m + 1) + k + 1000 * s;
          r.dEndur[m] = 1.0 * (m + 1) + 0.1 * k + 10 * s;
        }
        r.iNoData = (j == 1 && k == 1) ? 1 : 0;
        rows.push_back(r);
      }
  return rows;
}

TEST(RangeChart, CurvesByKindUnitAndMethod) {
  const std::vector<RANGE_POINT> rows = range_rows(2, 2, 3);
  const struct {
    int x_kind, unit, y_kind, method;
    double x0, y0;  // first point of curve 0
  } cases[] = {
      {1, 0, 0, 0, 50.0 * 3.6, 100.0},              // TAS km/h, range CL const
      {1, 1, 1, 2, 50.0, 3.0},                      // TAS m/s, endurance V const
      {2, 2, 0, 1, 45.0 * 1.9438444924406046, 200.0},  // EAS knots
      {3, 1, 0, 0, 46.0, 100.0},                    // IAS (calibrated) m/s
      {0, 0, 1, 0, 50.0 / 340.0, 1.0},              // Mach: no factor
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x_kind * 10 + c.unit);
    RANGE_GRAPH g(nullptr);
    g.SetCurves(rows.data(), 3, 2, 2, c.x_kind, c.y_kind, c.method, c.unit);
    ASSERT_EQ(g.iCurves, 4);
    EXPECT_DOUBLE_EQ(g.Xwyn[0][0], c.x0);
    EXPECT_DOUBLE_EQ(g.Ywyn[0][0], c.y0);
    EXPECT_EQ(g.N[0], 3);
    EXPECT_EQ(g.N[1], 2);  // the row without data is left out
    EXPECT_EQ(g.N[3], 2);
  }
  RANGE_GRAPH g(nullptr);
  g.SetCurves(rows.data(), 3, 2, 2, 1, 0, 0, 1);
  EXPECT_STREQ(g.cTekst[0], "H =     0 m 1st");
  EXPECT_STREQ(g.cTekst[3], "H =  1000 m 2nd");
  EXPECT_DOUBLE_EQ(g.Ywyn[2][0], 1100.0);  // second set's rows follow the first's
  const int colours[4] = {1, 2, 1, 2}, styles[4] = {0, 0, 1, 1};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(g.iColor[c], colours[c]);
    EXPECT_EQ(g.iCentr[c], styles[c]);
    EXPECT_EQ(g.iStyl[c], 0xFFFF);
  }
  RANGE_GRAPH one(nullptr);
  one.SetCurves(rows.data(), 3, 2, 1, 1, 0, 0, 1);
  EXPECT_STREQ(one.cTekst[1], "H =  1000 m");
  RANGE_GRAPH none(nullptr);
  none.SetCurves(rows.data(), 3, 0, 1, 1, 0, 0, 1);
  EXPECT_EQ(none.iCurves, 0);
}

TEST(RangeChart, AxisCaptions) {
  const struct {
    int kind, unit;
    const char* text;
  } cases[] = {{0, 2, "Mach"}, {1, 0, "TAS [km/h]"}, {2, 1, "EAS [m/s]"}, {3, 2, "IAS [knots]"}, {1, 7, "TAS [km/h]"}};
  for (const auto& c : cases) {
    char text[32];
    RANGE_GRAPH::XCaption(c.kind, c.unit, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(TurnChart, QuantitiesAndLegends) {
  std::vector<TURN_POINT> rows(2 * 3 * 4);
  for (size_t i = 0; i < rows.size(); ++i) {
    TURN_POINT& p = rows[i];
    const int curve = static_cast<int>(i / 4);
    p.dTAS = 200 + i;
    p.dMach = 0.2;
    p.dPhi = (30.0 + 15 * (curve % 3)) / kRadToDeg;
    p.dTheta = 0.1;
    p.dAlpha = 5.0;
    p.dRadius = 300.0 + i;
    p.dH = 500.0;
    p.iTrimFail = (i % 4 == 3) ? 1 : 0;
  }
  const struct {
    int y;
    double value;  // of row 0
  } cases[] = {{0, 300.0}, {7, 30.0}, {8, 0.1 * kRadToDeg}, {9, 5.0}};
  for (const auto& c : cases) {
    TURN_GRAPH g(nullptr);
    g.SetCurves(rows.data(), 4, 3, 2, 1, c.y, TURN_GRAPH::TABLE_FIXED_ROLL);
    ASSERT_EQ(g.iCurves, 6);
    EXPECT_NEAR(g.Ywyn[0][0], c.value, 1e-9) << c.y;
    EXPECT_EQ(g.N[0], 3);  // the failed row is left out
  }
  TURN_GRAPH g(nullptr);
  g.SetCurves(rows.data(), 4, 3, 2, 0, 0, TURN_GRAPH::TABLE_FIXED_ROLL);
  EXPECT_STREQ(g.cTekst[1], "Phi = 45.0 deg 1st");
  EXPECT_STREQ(g.cTekst[5], "Phi = 60.0 deg 2nd");
  EXPECT_DOUBLE_EQ(g.Xwyn[0][0], 0.2);
  EXPECT_EQ(g.iCentr[4], 1);
  TURN_GRAPH h(nullptr);
  h.SetCurves(rows.data(), 4, 3, 1, 1, 0, TURN_GRAPH::TABLE_MIN_RADIUS);
  EXPECT_STREQ(h.cTekst[0], "H =   500 m");
  EXPECT_STREQ(TURN_GRAPH::YItem(14), "thrust excess [N]");
}

// The note of the airspeeds without a turn: runs of consecutive airspeeds
// joined, one text when every curve misses the same ones, else each
// curve's by its altitude or roll angle (and set).
TEST(TurnChart, NoteNamesTheAirspeedsWithoutATurn) {
  // rows: curves of 5 airspeeds 0, 10, ... 40 m/s; '-' no turn, '+' a turn.
  auto table = [](const std::vector<std::string>& curves, int kind) {
    std::vector<TURN_POINT> rows;
    for (size_t c = 0; c < curves.size(); ++c)
      for (char k : curves[c]) {
        TURN_POINT p;
        p.iStatus = k == '-' ? -1 : 1;
        p.iTrimFail = k == '-' ? 1 : 0;
        p.dH = kind == TURN_GRAPH::TABLE_MIN_RADIUS ? 1000.0 * c : 500.0;
        p.dPhi = (30.0 + 15.0 * c) / kRadToDeg;
        rows.push_back(p);
      }
    return rows;
  };
  const struct {
    std::vector<std::string> curves;
    int per_set, sets, kind;
    const char* note;
  } cases[] = {
      {{"+++++", "+++++"}, 2, 1, TURN_GRAPH::TABLE_MIN_RADIUS, ""},
      {{"---++", "---++"}, 2, 1, TURN_GRAPH::TABLE_MIN_RADIUS, "No turn at 0-20 m/s"},
      {{"-+-+-"}, 1, 1, TURN_GRAPH::TABLE_MIN_RADIUS, "No turn at 0, 20, 40 m/s"},
      {{"--+++", "---++", "+++++"}, 3, 1, TURN_GRAPH::TABLE_MIN_RADIUS,
       "No turn: H = 0 m at 0-10 m/s; H = 1000 m at 0-20 m/s"},
      {{"-++++", "--+++", "-----"}, 3, 1, TURN_GRAPH::TABLE_FIXED_ROLL,
       "No turn: phi = 30 deg at 0 m/s; phi = 45 deg at 0-10 m/s; phi = 60 deg at 0-40 m/s"},
      {{"-++++", "--+++"}, 1, 2, TURN_GRAPH::TABLE_MIN_RADIUS, "No turn: H = 0 m (1st) at 0 m/s; H = 1000 m (2nd) at 0-10 m/s"},
  };
  for (const auto& c : cases) {
    const std::vector<TURN_POINT> rows = table(c.curves, c.kind);
    EXPECT_EQ(turn_gaps_text(rows, 5, c.per_set, c.sets, 0.0, 10.0, c.kind), c.note) << c.curves[0];
  }
  // A table shorter than its counts says nothing.
  EXPECT_EQ(turn_gaps_text(table({"-----"}, 2), 5, 2, 1, 0.0, 10.0, 2), "");
}

TEST(EnvelopeChart, BlocksAndCurvesByKind) {
  ENVELOPE_GRAPH g(nullptr);
  g.SetCurves(1);  // nothing before the first envelope
  EXPECT_EQ(g.pX[0], nullptr);
  g.AllocTables(3);
  for (int i = 0; i < 3; ++i) {
    g.VminTab[i] = ENVELOPE_POINT{30.0 + i, 29.0 + i, 0.0, 28.0 + i, 0.1 + i, 100.0 * i};
    g.VmaxTab[i] = ENVELOPE_POINT{80.0 + i, 79.0 + i, 0.0, 78.0 + i, 0.3 + i, 100.0 * i};
  }
  g.SetPointCount(5);  // held at the rows allocated
  ASSERT_EQ(g.n, 3);
  EXPECT_EQ(g.VminTab, nullptr);
  const struct {
    int kind;
    double lo, hi;  // first speeds of both curves
  } cases[] = {{0, 0.1, 0.3}, {1, 30.0, 80.0}, {2, 29.0, 79.0}, {3, 28.0, 78.0}};
  for (const auto& c : cases) {
    g.SetCurves(c.kind);
    EXPECT_DOUBLE_EQ(g.pX[0][0], c.lo);
    EXPECT_DOUBLE_EQ(g.pX[1][0], c.hi);
    EXPECT_DOUBLE_EQ(g.pY[0][2], 200.0);
    EXPECT_EQ(g.iCount[1], 3);
  }
}

}  // namespace
