// Lateral criteria charts against airspeed and the roll-rate pilot-opinion
// chart.
#include "criteria_charts/lateral_charts.h"

#include "foundation/units.h"

#include <cmath>

using units::kDegToRad;

namespace {

// The iClass index of Class III; Class II is tested as the literal 1 in SC_R_MIL_A.
constexpr int kClassIII = 2;

}  // namespace

// --------------------------------------------------------- LATERAL_CHART

void LATERAL_CHART::SetLevelLines(std::initializer_list<double> ys, std::initializer_list<int> colours) {
  // Replaces every curve with one solid horizontal line per y, running from x = 0 to 1000. Colours
  // are paired with the y values in order; a line left without a colour gets 0, and extra colours
  // are ignored.
  ClearCurves();
  auto c = colours.begin();
  for (double y : ys) {
    const double x[2] = {0, 1000}, v[2] = {y, y};
    AddCurve(c != colours.end() ? *c++ : 0, 2.5f, 0xFFFF, x, v, 2);
  }
  iLogX = iLogY = 0;
}

// Nothing is drawn without a bound window. The speed default and the chart's own DefaultY go
// through SpeedRange to give the axis ranges. Labels gets xmin so its texts keep a fixed offset
// from the left edge whatever range results. The note's x is given in m/s by NotePosition and
// passes through speed_value and Pick before NotIdentified.
void LATERAL_CHART::Draw() {
  if (!iWinSet || !pWin) return;
  BeforeDraw();
  if (!BeginSpeedDraw()) return;
  double x0, x1, y0, y1, xmin, xmax, ymin, ymax;
  DefaultSpeedRange(x0, x1);
  DefaultY(y0, y1);
  SpeedRange(x0, x1, y0, y1, xmin, xmax, ymin, ymax);
  SetRanges(xmin, xmax, ymin, ymax);
  DrawBoundaries();
  Labels(xmin);
  double note_x, note_y;
  NotePosition(note_x, note_y);
  NotIdentified(Pick(speed_value(note_x, 0.2)), note_y);
}

// --------------------------------------------------------------- SC_DR_CS

SC_DR_CS::SC_DR_CS(CHART_WINDOW* window) : LATERAL_CHART(window) {
  SC_DR_CS::SetTitles();
  SC_DR_CS::SetBoundaries();
}

void SC_DR_CS::SetTitles() {
  SetText(cTitle, "CS-23 ( JAR 23 ) Dutch Roll");
  SetText(cXlabel, "V [m/s]");
  SetText(cYlabel, "-xsi/eta");
  SetText(cDynRes, "Not identified Dutch Roll Mode");
}

// A single acceptability line at -xsi/eta = 0.0523.
void SC_DR_CS::SetBoundaries() { SetLevelLines({0.0523}, {12}); }

// A root of Re -0.2 and Im 1.5 plots at 0.2/1.5 = 0.133, above the 0.0523 line.
void SC_DR_CS::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, MODE_DUTCH_ROLL, true, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             x = c.dTAS;
             // A real root has no |Im|: no ratio and no position.
             y = c.dIm != 0 ? -c.dRe / std::fabs(c.dIm) : std::nan("");
           });
}

void SC_DR_CS::DefaultY(double& low, double& high) const {
  low = 0;
  high = 0.5;
}

void SC_DR_CS::NotePosition(double& x_ms, double& y) const {
  x_ms = 65;
  y = 0.3;
}

void SC_DR_CS::Labels(double xmin) {
  // The label at 0.06 sits just above the line; UNACCEPTABLE at 0.02 sits in the region below it.
  LineText("-xsi/eta=0.0523", xmin + LevelOffset(), 0.06, 0, 12, 0, -1);
  Text("UNACCEPTABLE", xmin + SmallOffset(), 0.02, 12, 13, 16);
}

// ---------------------------------------------------------- SC_R_MIL_MAIN

SC_R_MIL_MAIN::SC_R_MIL_MAIN(CHART_WINDOW* window) : LATERAL_CHART(window) {
  SC_R_MIL_MAIN::SetTitles();
  SC_R_MIL_MAIN::SetBoundaries();
}

// The title is left blank here; each phase constructor writes its own.
void SC_R_MIL_MAIN::SetTitles() {
  SetText(cTitle, " ");
  SetText(cXlabel, "V [m/s]");
  SetText(cYlabel, "Time Constant [s]");
  SetText(cDynRes, "Not identified Roll mode");
}

// Three lines of height 0 hold the places that SetLimits fills. Every x is zeroed, so the lines
// have no length until SetLimits has run.
void SC_R_MIL_MAIN::SetBoundaries() {
  SetLevelLines({0, 0, 0}, {10, 2, 12});
  for (double& x : dX) x = 0;
}

// Curve c occupies points 2c and 2c+1, the pair that SetLevelLines gives each line. For example,
// (1.4, 3.0, 10) gives dY = {1.4, 1.4, 3, 3, 10, 10}. The guard stops short if dX holds fewer than
// six points.
void SC_R_MIL_MAIN::SetLimits(double level1, double level2, double level3) {
  const double levels[3] = {level1, level2, level3};
  for (int c = 0; c < 3 && 2 * c + 1 < static_cast<int>(dX.size()); ++c) {
    dX[2 * c] = 0;
    dX[2 * c + 1] = 1000;
    dY[2 * c] = dY[2 * c + 1] = levels[c];
  }
}

// Roll mode records only: true airspeed against the time constant dTR.
void SC_R_MIL_MAIN::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, MODE_ROLL, true, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             x = c.dTAS;
             y = c.dTR;
           });
}

void SC_R_MIL_MAIN::DefaultY(double& low, double& high) const {
  low = 0;
  high = 13;
}

void SC_R_MIL_MAIN::NotePosition(double& x_ms, double& y) const {
  x_ms = 90;
  y = 5.0;
}

void SC_R_MIL_MAIN::Labels(double xmin) {
  // The limits are read back from the curves, with 0 for any curve missing. With limits 1.4, 3.0
  // and 10 the labels sit at 0.9, 3.15 and 10.1, and UNACCEPTABLE at 11.5.
  const double l1 = dY.size() > 0 ? dY[0] : 0, l2 = dY.size() > 2 ? dY[2] : 0, l3 = dY.size() > 4 ? dY[4] : 0;
  // The levels name their limits (boundaries 0 to 2): Level 1 below its
  // own, Level 2 and Level 3 just above theirs (the Level 1 limit lies
  // close below Level 2's, with no room for a label between the two).
  LineText("Level 1", xmin + LevelOffset(), l1 - 0.5, 0, 10, 0, -1);
  LineText("Level 2", xmin + LevelOffset(), 1.05 * l2, 1, 2, 0, -1);
  LineText("Level 3", xmin + LevelOffset(), 1.01 * l3, 2, 12, 0, -1);
  Text("UNACCEPTABLE", xmin + (iSpeedKind == 3 ? 0.01 : 1.0), 1.05 * l3 + 1.0, 12, 13, 16);
}

SC_R_MIL_A::SC_R_MIL_A(CHART_WINDOW* window) : SC_R_MIL_MAIN(window) {
  SetText(cTitle, "Roll mode time constant criteria, MIL-F-8785C, Phase A");
}

void SC_R_MIL_A::SetPhaseLimits() {
  // Class II and III, which are iClass 1 and 2.
  if (iClass == 1 || iClass == kClassIII) {
    SetLimits(1.4, 3.0, 10);
  } else {
    SetLimits(1.0, 1.4, 10);
  }
}

SC_R_MIL_B::SC_R_MIL_B(CHART_WINDOW* window) : SC_R_MIL_MAIN(window) {
  SetText(cTitle, "Roll mode time constant criteria, MIL-F-8785C, Phase B");
}

// Phase B uses these limits for every class.
void SC_R_MIL_B::SetPhaseLimits() { SetLimits(1.4, 3.0, 10); }

SC_R_MIL_C::SC_R_MIL_C(CHART_WINDOW* window) : SC_R_MIL_MAIN(window) {
  SetText(cTitle, "Roll mode time constant criteria, MIL-F-8785C, Phase C");
}

void SC_R_MIL_C::SetPhaseLimits() {
  if (iClass == kClassIII) {
    SetLimits(1.4, 3.0, 10);
  } else {
    SetLimits(1.0, 1.4, 10);
  }
}

// --------------------------------------------------------------- SC_S_MIL

SC_S_MIL::SC_S_MIL(bool phase_b, CHART_WINDOW* window) : LATERAL_CHART(window), phase_b_(phase_b) {
  SC_S_MIL::SetTitles();
  SC_S_MIL::SetBoundaries();
}

void SC_S_MIL::SetTitles() {
  SetText(cTitle, phase_b_ ? "Spiral - Minimum T2, MIL-F-8785C, Phase B"
                           : "Spiral - Minimum T2, MIL-F-8785C, Phases: A and C");
  SetText(cXlabel, "V [m/s]");
  SetText(cYlabel, "T2 [s]");
  SetText(cDynRes, "Not identified Spiral");
}

// Besides the three level limits, a fourth line at 0 separates the negative values labelled
// STABLE.
void SC_S_MIL::SetBoundaries() { SetLevelLines({phase_b_ ? 20.0 : 12.0, 8, 4, 0}, {10, 2, 12, 10}); }

void SC_S_MIL::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, MODE_SPIRAL, true, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             x = c.dTAS;
             // The sign is reversed. A record with dTHalf = -15 plots at 15, above the Phase A and
             // C Level 1 line at 12. Any positive dTHalf falls below zero, into the STABLE region.
             y = -c.dTHalf;
           });
}

void SC_S_MIL::DefaultY(double& low, double& high) const {
  low = -10;
  // The lower bound of -10 keeps the STABLE region in view; the upper bound clears the Level 1
  // line, 30 for 20 in Phase B and 20 for 12 otherwise.
  high = phase_b_ ? 30 : 20;
}

void SC_S_MIL::NotePosition(double& x_ms, double& y) const {
  x_ms = 90;
  y = phase_b_ ? 10.0 : 5.0;
}

void SC_S_MIL::Labels(double xmin) {
  // The levels name their limits (boundaries 0 to 2), each just above it.
  LineText("Level 1", xmin + LevelOffset(), phase_b_ ? 20.25 : 12.25, 0, 10, 0, -1);
  LineText("Level 2", xmin + LevelOffset(), 8.25, 1, 2, 0, -1);
  LineText("Level 3", xmin + LevelOffset(), 4.25, 2, 12, 0, -1);
  Text("UNACCEPTABLE", xmin + SmallOffset(), 1.0, 12, 13, 16);
  // STABLE sits under the zero line, where positive dTHalf values plot.
  Text("STABLE", xmin + SmallOffset(), -5.0, 10, 13, 16);
}

// ----------------------------------------------------------- SC_RS_MIL_BC

SC_RS_MIL_BC::SC_RS_MIL_BC(CHART_WINDOW* window) : LATERAL_CHART(window) {
  SC_RS_MIL_BC::SetTitles();
  SC_RS_MIL_BC::SetBoundaries();
}

void SC_RS_MIL_BC::SetTitles() {
  SetText(cTitle, "Roll-Spiral Criteria, MIL-F-8785C, Phases: B and C");
  SetText(cXlabel, "V [m/s]");
  SetText(cYlabel, "zeta x omega [rad/s]");
  SetText(cDynRes, "Not identified Roll-spiral");
}

// Level limits of 0.5, 0.3 and 0.15 rad/s, in Level 1, 2, 3 order.
void SC_RS_MIL_BC::SetBoundaries() { SetLevelLines({0.5, 0.3, 0.15}, {10, 2, 12}); }

void SC_RS_MIL_BC::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, MODE_ROLL_SPIRAL, true, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             x = c.dTAS;
             // A pair with damping 0.4 and frequency 1.0 plots at 0.4, meeting Level 2 (0.3) but
             // not Level 1 (0.5).
             y = c.dDampR * c.dUFreq;
           });
}

void SC_RS_MIL_BC::DefaultY(double& low, double& high) const {
  low = 0;
  high = 1;
}

void SC_RS_MIL_BC::NotePosition(double& x_ms, double& y) const {
  x_ms = 90;
  y = 0.6;
}

void SC_RS_MIL_BC::Labels(double xmin) {
  // The levels name their limits (boundaries 0 to 2), each just above it.
  LineText("Level 1", xmin + LevelOffset(), 0.51, 0, 10, 0, -1);
  LineText("Level 2", xmin + LevelOffset(), 0.31, 1, 2, 0, -1);
  LineText("Level 3", xmin + LevelOffset(), 0.16, 2, 12, 0, -1);
  Text("UNACCEPTABLE", xmin + SmallOffset(), 0.05, 12, 13, 16);
}

// ---------------------------------------------------------------- SC_R_PO

SC_R_PO::SC_R_PO(CHART_WINDOW* window) : TARN_GRAPH(window) {
  // Built on TARN_GRAPH rather than LATERAL_CHART, since its x axis is the roll time constant, not
  // airspeed.
  SC_R_PO::SetTitles();
  SC_R_PO::SetBoundaries();
}

void SC_R_PO::SetTitles() {
  SetText(cTitle, "Pilot opinion Boundaries for Roll Rate Evaluation");
  SetText(cXlabel, "Roll Mode Time Constant [sec]");
  SetText(cYlabel, "Roll Acceleration [rad/s^2]");
  SetText(cDynRes, "Not identified Roll Mode");
}

void SC_R_PO::SetBoundaries() {
  // Each rate line is dashed, running from x = 0.1 to 0.3, with y1 = y0/3 in every call. They are
  // boundaries 0 to 5. The contours follow as pairs of curves, 6 to 7, 8 to 9 and 10 to 11,
  // coloured 6, 2 and 10 as their labels in Draw.
  auto rate = [](double y0, double y1) { return CURVE{5, 1.5f, 0xF00F, {0.1, 0.3}, {y0, y1}}; };
  SetCurves({
      rate(0.5236, 0.1745),
      rate(0.9599, 0.32),
      rate(1.7453, 0.5818),
      rate(5.2359, 1.7453),
      rate(10.4718, 3.4906),
      rate(15.7077, 5.2359),
      CURVE{6, 2.5f, 0xFFFF,
            {0.14, 0.22, 0.3, 0.38, 0.46, 0.54, 0.62, 0.7, 0.78, 0.86, 0.94, 1.02, 1.1,
             1.18, 1.26, 1.34, 1.42, 1.5, 1.58, 1.66, 1.74, 1.82, 1.9, 1.98, 2.0},
            {1.3, 0.9, 0.73, 0.6373, 0.5788, 0.5438, 0.5236, 0.51, 0.4964, 0.4844, 0.4772, 0.4746, 0.4746,
             0.4783, 0.4869, 0.4985, 0.5107, 0.525, 0.5441, 0.5701, 0.597, 0.6207, 0.6681, 0.7782, 0.82}},
      CURVE{6, 2.5f, 0xFFFF,
            {0.32, 0.4, 0.48, 0.56, 0.64, 0.72, 0.8, 0.88, 0.96, 1.04, 1.12,
             1.2, 1.28, 1.36, 1.44, 1.52, 1.6, 1.68, 1.76, 1.84, 1.92, 2.0},
            {4.6, 4.3515, 4.1494, 3.9785, 3.8235, 3.6691, 3.5, 3.3065, 3.1013, 2.9023, 2.7179,
             2.547, 2.3881, 2.2396, 2.0999, 1.9675, 1.8376, 1.6989, 1.5398, 1.3481, 1.1122, 0.82}},
      CURVE{2, 2.5f, 0xFFFF,
            {0.14, 0.18, 0.22, 0.24, 0.29, 0.34, 0.39, 0.44, 0.44, 0.54, 0.64, 0.74, 0.84, 0.94, 1.14,
             1.34, 1.54, 1.94, 2.34, 2.74, 3.14, 3.54, 3.94, 4.34, 4.94, 5.34, 5.74, 5.94, 6.0},
            {0.72, 0.5633, 0.4701, 0.4411, 0.4004, 0.3751, 0.3538, 0.3366, 0.3366, 0.3135, 0.3009, 0.2937,
             0.2872, 0.2794, 0.2674, 0.2626, 0.2633, 0.2732, 0.2842, 0.2955, 0.3113, 0.3328, 0.3565, 0.3796,
             0.4241, 0.4723, 0.5672, 0.6926, 0.75}},
      CURVE{2, 2.5f, 0xFFFF,
            {1.8, 2.1, 2.4, 2.7, 3.0, 3.3, 3.6, 3.9, 4.2, 4.5, 4.8, 5.1, 5.4, 5.7, 6.0},
            {4.0, 3.5961, 3.2287, 2.8969, 2.6, 2.3369, 2.1069, 1.909, 1.7416, 1.5943, 1.4511, 1.2961, 1.1225,
             0.9376, 0.75}},
      CURVE{10, 2.5f, 0xFFFF,
            {0.15, 0.2, 0.25, 0.35, 0.45, 0.55, 0.75, 0.95, 1.15, 1.65, 2.15, 2.65, 3.15,
             3.65, 4.15, 4.65, 5.15, 5.65, 6.15, 6.65, 7.15, 7.65, 8.15, 8.65, 9.15, 9.5},
            {0.35, 0.28, 0.24, 0.2038, 0.1807, 0.1722, 0.1623, 0.1558, 0.1532, 0.1522, 0.1568, 0.1645, 0.1721,
             0.1791, 0.1881, 0.2005, 0.214, 0.2281, 0.2459, 0.2697, 0.2996, 0.3344, 0.3714, 0.4359, 0.5238, 0.7}},
      CURVE{10, 2.5f, 0xFFFF,
            {3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 7.5, 8.0, 8.5, 9.0, 9.5},
            {4.3, 3.8271, 3.45, 3.1354, 2.85, 2.5687, 2.3, 2.0587, 1.85, 1.6717, 1.5, 1.3045, 1.05, 0.7}},
  });
  // Both axes are logarithmic.
  iLogX = iLogY = 1;
}

// Takes every record without FillRows or a mode filter. Row i is one altitude and starts at record
// i x per_row; the long cast keeps that product out of int range. The altitude in km comes from
// the row's first record. x is the roll time constant, and y is dOmxDotTR converted by kDegToRad.
// Null or empty input leaves iNoRows at 0 and returns before the arrays are filled.
void SC_R_PO::FillData(const STAB_POINT* results, int rows, int per_row) {
  pResults = results;
  iNoV = per_row;
  iNoH = rows;
  iNoTot = rows * per_row;
  iNoRows = 0;
  if (rows <= 0 || per_row <= 0 || !results) return;
  iNoRows = rows;
  iNoRD.assign(rows, per_row);
  dAlt_km.assign(rows, 0.0);
  dXR.assign(rows, std::vector<double>(per_row, 0.0));
  dYR.assign(rows, std::vector<double>(per_row, 0.0));
  for (int i = 0; i < rows; ++i) {
    const STAB_POINT* row = results + static_cast<long>(i) * per_row;
    dAlt_km[i] = row[0].dH / 1000.0;
    for (int j = 0; j < per_row; ++j) {
      dXR[i][j] = row[j].Roll.dTR;
      dYR[i][j] = row[j].Roll.dOmxDotTR * kDegToRad;
    }
  }
  iData = 1;
}

void SC_R_PO::Draw() {
  if (!BeginDraw()) return;
  pWin->SetZeroLines(0);
  // The defaults are the two decades 0.1 to 10 on both axes, passed through MergeRange. Their
  // lower bounds stay positive because the axes are logarithmic.
  double xmin = 0.1, xmax = 10, ymin = 0.1, ymax = 10;
  MergeRange(xmin, xmax, ymin, ymax);
  SetRanges(xmin, xmax, ymin, ymax);
  DrawBoundaries();
  // What the contour numbers are: a note of the chart, bound to no region.
  const char* const rating[2] = {"Cooper-Harper", "Pilot Assessment Rating"};
  // A chart note drawn at (0.6, 8.0), placed through NoteLinesAt rather than LineText.
  pWin->NoteLinesAt(2, rating, 0.6, 8.0, 6, 0, -1);
  // The ratings name the upper branches of their contours (boundaries 7,
  // 9 and 11), the roll rates their lines (boundaries 5 down to 0).
  LineText("3.5", 0.5, 4.5, 7, 6, 0, -1);
  LineText("5.0", 1.5, 4.5, 9, 2, 0, -1);
  LineText("6.5", 2.2, 4.5, 11, 10, 0, -1);
  LineText("90 deg/s", 0.22, 8.0, 5, 5, 13, 12);
  LineText("60 deg/s", 0.11, 6.0, 4, 5, 13, 12);
  LineText("30 deg/s", 0.11, 3.0, 3, 5, 13, 12);
  LineText("10 deg/s", 0.11, 0.97, 2, 5, 13, 12);
  LineText("5.5 deg/s", 0.11, 0.55, 1, 5, 13, 12);
  LineText("3.0 deg/s", 0.11, 0.29, 0, 5, 13, 12);
  NotIdentified(0.4, 2.0);
}
