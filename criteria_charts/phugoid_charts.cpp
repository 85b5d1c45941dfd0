// Phugoid criteria charts.
#include "criteria_charts/phugoid_charts.h"

namespace {

constexpr int kIcaoCurvePoints = 55;
// Period [s] of the ICAO boundary at 2 zeta omega = 0.0055 + 0.001 k.
const double kIcaoPeriod[kIcaoCurvePoints] = {
    80.0,    71.9726, 65.0,    58.98,   53.8102, 49.3882, 45.6117, 42.3785, 39.586,  37.132,  34.9161,
    32.8806, 31.0111, 29.2949, 27.7193, 26.2716, 24.9391, 23.7092, 22.5692, 21.5064, 20.5084, 19.5678,
    18.6825, 17.8506, 17.0701, 16.3392, 15.656,  15.0184, 14.4247, 13.8728, 13.3608, 12.8869, 12.4491,
    12.0455, 11.6742, 11.3332, 11.0206, 10.7346, 10.4731, 10.2343, 10.0163, 9.8171,  9.6348,  9.4675,
    9.3132,  9.1702,  9.0363,  8.9098,  8.7886,  8.6709,  8.5548,  8.4383,  8.3196,  8.1966,  8.0675};

// X and Y of a speed chart row: true airspeed and the given quantity.
void speed_point(const STB_CHART_POINT& c, double& x) { x = c.dTAS; }

}  // namespace

// ------------------------------------------------------------ SC_PH_ICAO

SC_PH_ICAO::SC_PH_ICAO(CHART_WINDOW* window) : TARN_GRAPH(window) {
  // The qualified calls run this class's own SetTitles and SetBoundaries, so the texts and limit
  // lines are set as soon as the chart is built.
  SC_PH_ICAO::SetTitles();
  SC_PH_ICAO::SetBoundaries();
}

void SC_PH_ICAO::SetTitles() {
  SetText(cTitle, "ICAO Recommended Phugoid Characteristics");
  SetText(cXlabel, "2 x zeta x omega [rad/s]");
  SetText(cYlabel, "Phugoid Period [s]");
  SetText(cDynRes, "Not identified Phugoid");
}

void SC_PH_ICAO::SetBoundaries() {
  // The green limit is built from the period table: x runs from 0.0055 at k = 0 to 0.0595 at k =
  // 54, so k = 10 gives the point (0.0155, 34.9161).
  CURVE green{2, 2.5f, 0xFFFF, {}, {}};
  for (int k = 0; k < kIcaoCurvePoints; ++k) {
    green.x.push_back(0.0055 + 0.001 * k);
    green.y.push_back(kIcaoPeriod[k]);
  }
  // The order fixes the boundary indices that Draw's texts refer to. Boundary 0 is the red step
  // line from (-0.025, 125) down to (-0.025, 15), across to (0, 15) and down to (0, 0). Boundary 1
  // is the green table curve.
  SetCurves({CURVE{12, 2.5f, 0xFFFF, {-0.025, -0.025, 0, 0}, {125, 15, 15, 0}}, green});
  iLogX = iLogY = 0;
}

void SC_PH_ICAO::FillData(const STAB_POINT* results, int rows, int per_row) {
  // This chart passes false where the two speed charts below pass true for the first flag. The
  // rest of the call matches theirs.
  FillRows(results, rows, per_row, MODE_PHUGOID, false, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             // X is twice the product of undamped frequency and damping ratio. For example, omega
             // 0.05 rad/s and zeta 0.2 give 0.02.
             x = 2 * c.dUFreq * c.dDampR;
             y = c.dPeriod;
           });
}

void SC_PH_ICAO::Draw() {
  if (!BeginDraw()) return;
  // Zero lines are switched off here; the result charts switch them on.
  pWin->SetZeroLines(0);
  // These defaults hold both limits (red up to 125 s, green from 0.0055 to 0.0595). They go
  // through MergeRange before they are set.
  double xmin = -0.04, xmax = 0.08, ymin = 0, ymax = 125;
  MergeRange(xmin, xmax, ymin, ymax);
  SetRanges(xmin, xmax, ymin, ymax);
  DrawBoundaries();
  // The texts name the sides of the two limits (boundary 0 the red one,
  // 1 the green curve): unacceptable left of and below the red limit,
  // acceptable for emergencies between the two, satisfactory beyond the
  // green curve. Where a limit has no room beside it, the legend names it.
  LineText("UNACCEPTABLE", -0.03, 5, 0, 12, 0, -1);
  LineLines({"ACCEPTABLE", "for emergency", "conditions"}, -0.019, 42, 0, 6, 0, -1);
  LineLines({"SATISFACTORY", "for normal", "operation"}, 0.025, 56, 1, 2, 0, -1);
  NotIdentified(-0.01, 100);
}

// ---------------------------------------------------------- SC_PH_MIL_DR

SC_PH_MIL_DR::SC_PH_MIL_DR(CHART_WINDOW* window) : TARN_GRAPH(window) {
  SC_PH_MIL_DR::SetTitles();
  SC_PH_MIL_DR::SetBoundaries();
}

void SC_PH_MIL_DR::SetTitles() {
  SetText(cTitle, "Phugoid - Minimum damping ratio , MIL-F-8785C, Levels: 1 and 2");
  SetText(cXlabel, "V [m/s]");
  SetText(cYlabel, "Damping Ratio [-]");
  SetText(cDynRes, "Not identified Phugoid");
}

void SC_PH_MIL_DR::SetBoundaries() {
  // Level 2 lies at damping 0 and Level 1 at 0.04. Both span 0 to 1000 in X, so they cross any
  // speed range the axis takes.
  SetCurves({CURVE{12, 2.5f, 0xFFFF, {0, 1000}, {0, 0}}, CURVE{10, 2.5f, 0xFFFF, {0, 1000}, {0.04, 0.04}}});
  iLogX = iLogY = 0;
}

void SC_PH_MIL_DR::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, MODE_PHUGOID, true, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             // X is the true airspeed whatever the axis shows.
             speed_point(c, x);
             y = c.dDampR;
           });
}

void SC_PH_MIL_DR::Draw() {
  if (!BeginSpeedDraw()) return;
  double x0, x1, xmin, xmax, ymin, ymax;
  DefaultSpeedRange(x0, x1);
  // The Y defaults of -0.01 to 0.1 keep both limit lines, 0 and 0.04, inside the plot.
  SpeedRange(x0, x1, -0.01, 0.1, xmin, xmax, ymin, ymax);
  SetRanges(xmin, xmax, ymin, ymax);
  DrawBoundaries();
  // Labels start a fixed step from the left edge: 3 on a speed axis or 0.02 on a Mach axis,
  // whichever Pick selects.
  const double x = xmin + Pick(speed_value(3, 0.02));
  // The labels of the two limits (boundaries 0 and 1).
  LineText("LEVEL 2 - Min. Damp. Ratio", x, 0.001, 0, 12, 0, -1);
  // A Y of 0.041 puts the Level 1 text just above its 0.04 line, as 0.001 does for Level 2 over
  // the zero line.
  LineText("LEVEL 1 - Min. Damp. Ratio", x, 0.041, 1, 10, 0, -1);
  NotIdentified(Pick(speed_value(90, 0.2)), 0.06);
}

// ---------------------------------------------------------- SC_PH_MIL_T2

SC_PH_MIL_T2::SC_PH_MIL_T2(CHART_WINDOW* window) : TARN_GRAPH(window) {
  SC_PH_MIL_T2::SetTitles();
  SC_PH_MIL_T2::SetBoundaries();
}

void SC_PH_MIL_T2::SetTitles() {
  SetText(cTitle, "Phugoid - Minimum T2, MIL-F-8785C, Level 3");
  SetText(cXlabel, "V [m/s]");
  SetText(cYlabel, "T2 [s]");
  SetText(cDynRes, "Not identified Phugoid");
}

void SC_PH_MIL_T2::SetBoundaries() {
  // Boundary 0 lies at 0 and boundary 1 at 55 s, the Level 3 minimum that the label at y = 56
  // names.
  SetCurves({CURVE{10, 2.5f, 0xFFFF, {0, 1000}, {0, 0}}, CURVE{12, 2.5f, 0xFFFF, {0, 1000}, {55, 55}}});
  iLogX = iLogY = 0;
}

void SC_PH_MIL_T2::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, MODE_PHUGOID, true, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             speed_point(c, x);
             // The time to half amplitude is negated, so a divergent mode plots above zero. For
             // example, -60 s plots at 60, above the 55 line. A convergent mode plots below zero,
             // where the STABLE text sits.
             y = -c.dTHalf;
           });
}

void SC_PH_MIL_T2::Draw() {
  if (!BeginSpeedDraw()) return;
  double x0, x1, xmin, xmax, ymin, ymax;
  DefaultSpeedRange(x0, x1);
  // A Y range of -20 to 100 leaves room for the STABLE text at -10 and the ACCEPTABLE text at 70.
  SpeedRange(x0, x1, -20, 100, xmin, xmax, ymin, ymax);
  SetRanges(xmin, xmax, ymin, ymax);
  DrawBoundaries();
  const double level = xmin + Pick(speed_value(3, 0.02));
  const double small = xmin + Pick(speed_value(1, 0.01));
  LineText("Min. time to double amplitude", level, 56, 1, 12, 0, -1);
  // The texts sit in the bands the two lines make: 25 lies between 0 and 55, and 70 lies above 55.
  Text("UNACCEPTABLE", small, 25, 12, 13, 16);
  Text("ACCEPTABLE", small, 70, 2, 13, 16);
  Text("STABLE", small, -10, 10, 13, 16);
  NotIdentified(Pick(speed_value(90, 0.2)), 40);
}
