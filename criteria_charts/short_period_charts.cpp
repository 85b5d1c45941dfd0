// Short-period criteria charts: ESDU 92006, ICAO, CAP and MIL-F-8785C.
#include "criteria_charts/short_period_charts.h"

#include <limits>

namespace {

// The not-identified text that every chart in this file stores under cDynRes in its SetTitles.
const char kNotIdentifiedSP[] = "Not identified Short Period Mode";
// The ESDU contours' extremes, which the texts naming one direction of the
// regions outside them keep beyond: the lowest damping ratio and the lowest
// frequency [rad/s] of the unacceptable contour, the highest damping ratio
// and the highest frequency of the acceptable contour.
constexpr double kEsduLeastDamping = 0.241, kEsduLeastFrequency = 1.4998;
constexpr double kEsduMostDamping = 1.735, kEsduMostFrequency = 4.95;
// Fills the bound slots of a LinesWithin call that its text does not use. Each of the four ESDU
// calls sets exactly one slot to one of the extremes above, and each call uses a different slot.
constexpr double kOpen = std::numeric_limits<double>::quiet_NaN();
// A point inside the Level 1 box of the CAP chart (damping ratio, CAP).
constexpr double kLevel1Damping = 0.7, kLevel1Cap = 0.6;

// X/Y mapper for the ESDU chart: damping ratio goes on X and undamped natural frequency on Y. The
// fourth output is not written.
void mode_xy_damping_frequency(const STB_CHART_POINT& c, double& x, double& y, double&) {
  x = c.dDampR;
  y = c.dUFreq;
}

}  // namespace

// ------------------------------------------------------------ SC_SP_ESDU

SC_SP_ESDU::SC_SP_ESDU(CHART_WINDOW* window) : TARN_GRAPH(window) {
  // These qualified calls bind to this class's own versions without virtual dispatch, so titles
  // and curves are in place once the constructor returns. Every constructor in this file does the
  // same.
  SC_SP_ESDU::SetTitles();
  SC_SP_ESDU::SetBoundaries();
}

void SC_SP_ESDU::SetTitles() {
  SetText(cTitle, "ESDU Short Period Opinion Contours, ESDU 92006");
  SetText(cXlabel, "Damping Ratio [-]");
  SetText(cYlabel, "Undamped Natural Frequency [rad/s]");
  SetText(cDynRes, kNotIdentifiedSP);
}

void SC_SP_ESDU::SetBoundaries() {
  // Each CURVE opens with a colour index, the field that SC_SP_MIL_DR's line helper names colour.
  // It matches the number Draw passes with the label of the region it bounds: 12 unacceptable, 2
  // acceptable, 10 satisfactory. The colour-12 pieces run from (0.346, 5.1738) through (0.242,
  // 3.5) and (0.5, 1.52) to (1.5, 2.2) and stay open. The four colour-2 pieces close on each other
  // at (0.32, 3.1), (1.0, 4.95), (1.7, 3.5) and (0.58, 1.92). The four colour-10 pieces close at
  // (0.44, 2.8), (0.6, 2.24), (1.09, 3.18) and (0.8, 3.74).
  SetCurves({
      CURVE{12, 2.5f, 0xFFFF,
            {0.242, 0.246, 0.256, 0.266, 0.276, 0.286, 0.306, 0.326, 0.346},
            {3.5, 3.8712, 4.1738, 4.4161, 4.6064, 4.7528, 4.9473, 5.0657, 5.1738}},
      CURVE{12, 2.5f, 0xFFFF,
            {0.242, 0.241, 0.246, 0.256, 0.266, 0.286, 0.306, 0.326, 0.356, 0.386, 0.426, 0.496},
            {3.5, 3.134, 2.8527, 2.4894, 2.3009, 2.0833, 1.9279, 1.8099, 1.6889, 1.6196, 1.5774, 1.5257}},
      CURVE{12, 2.5f, 0xFFFF,
            {0.5, 0.58, 0.66, 0.74, 0.82, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5},
            {1.52, 1.4998, 1.5109, 1.5446, 1.5928, 1.65, 1.7289, 1.8141, 1.9048, 2.0, 2.0987, 2.2}},
      CURVE{2, 2.5f, 0xFFFF,
            {0.32, 0.322, 0.33, 0.34, 0.35, 0.37, 0.42, 0.47, 0.52, 0.58},
            {3.1, 2.9, 2.75, 2.6158, 2.5, 2.3428, 2.128, 2.0, 1.95, 1.92}},
      CURVE{2, 2.5f, 0xFFFF,
            {0.32, 0.322, 0.33, 0.34, 0.36, 0.38, 0.4, 0.44, 0.48, 0.56, 0.64, 0.72, 0.8, 0.88, 0.96, 1.0},
            {3.1, 3.3, 3.5, 3.6962, 3.9008, 4.0816, 4.2, 4.3564, 4.4573, 4.6288, 4.7476, 4.8198, 4.9, 4.9366,
             4.9451, 4.95}},
      CURVE{2, 2.5f, 0xFFFF,
            {0.58, 0.66, 0.74, 0.82, 0.9, 0.98, 1.06, 1.14, 1.22, 1.3, 1.38, 1.46, 1.54, 1.62, 1.7},
            {1.92, 1.9328, 1.9747, 2.0354, 2.1, 2.1788, 2.2653, 2.3576, 2.459, 2.5725, 2.6975, 2.831, 2.9715,
             3.1535, 3.5}},
      CURVE{2, 2.5f, 0xFFFF,
            {1.0, 1.08, 1.16, 1.24, 1.32, 1.4, 1.48, 1.56, 1.64, 1.72, 1.735, 1.7},
            {4.95, 4.9423, 4.9238, 4.8633, 4.781, 4.713, 4.6283, 4.4914, 4.2937, 4.0246, 3.8, 3.5}},
      CURVE{10, 2.5f, 0xFFFF,
            {0.44, 0.445, 0.46, 0.48, 0.52, 0.56, 0.6},
            {2.8, 2.6135, 2.47, 2.3506, 2.2873, 2.2532, 2.24}},
      CURVE{10, 2.5f, 0xFFFF,
            {0.44, 0.45, 0.47, 0.5, 0.54, 0.58, 0.63, 0.68, 0.74, 0.8},
            {2.8, 2.9388, 3.15, 3.35, 3.5069, 3.5921, 3.6546, 3.6975, 3.728, 3.74}},
      CURVE{10, 2.5f, 0xFFFF,
            {0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1.0, 1.07, 1.09},
            {2.24, 2.25, 2.27, 2.3011, 2.36, 2.4569, 2.56, 2.6452, 2.76, 2.95, 3.18}},
      CURVE{10, 2.5f, 0xFFFF,
            {0.8, 0.88, 0.96, 1.04, 1.08, 1.09},
            {3.74, 3.7247, 3.6489, 3.5306, 3.3484, 3.18}},
  });
  // The X axis (damping ratio) is logarithmic and Y is linear, which is why Draw's default X range
  // starts at 0.1 rather than 0.
  iLogX = 1;
  iLogY = 0;
}

void SC_SP_ESDU::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, MODE_SHORT_PERIOD, false, false, mode_xy_damping_frequency);
}

void SC_SP_ESDU::Draw() {
  if (!BeginDraw()) return;
  pWin->SetZeroLines(0);
  double xmin = 0.1, xmax = 4, ymin = 0, ymax = 6;
  // The defaults pass by reference through MergeRange before SetRanges fixes the axes. Boundaries
  // and labels are drawn only after that, so every position below is in data coordinates of the
  // final range.
  MergeRange(xmin, xmax, ymin, ymax);
  SetRanges(xmin, xmax, ymin, ymax);
  DrawBoundaries();
  // Each of these names the part of its region in one direction: too
  // little damping, too much, too low a frequency, too high a one.
  LinesWithin({"Excessive", "overshoot", "difficult to", "manoeuvre"}, 0.12, 3.5, kOpen, kEsduLeastDamping, kOpen,
              kOpen, 6, 13, 12);
  LinesWithin({"Response too", "sluggish"}, 2, 3.5, kEsduMostDamping, kOpen, kOpen, kOpen, 6, 13, 12);
  LinesWithin({"Excessive compensation", "required - difficult to trim"}, 0.45, 0.5, kOpen, kOpen, kOpen,
              kEsduLeastFrequency, 6, 13, 12);
  LinesWithin({"Too rapid an initial response -", "over sensitive tendency to PIO"}, 0.45, 5.6, kOpen, kOpen,
              kEsduMostFrequency, kOpen, 6, 13, 12);
  // Each label sits inside its region. (0.4, 1) lies under the unacceptable line's lowest
  // frequency, 1.4998. (0.55, 3) lies inside the colour-10 contour. (0.7, 4.3) lies inside the
  // colour-2 contour, below its 4.82 at damping 0.72. (0.32, 4.5) lies between the unacceptable
  // line (about 5.03 there) and the colour-2 contour.
  Text("UNACCEPTABLE", 0.4, 1, 12, 13, 15);
  Text("Poor", 0.32, 4.5, 6, 13, 14);
  Text("Satisfactory", 0.55, 3, 10, 13, 14);
  Text("Acceptable", 0.7, 4.3, 2, 13, 14);
  NotIdentified(0.3, 4);
}

// ------------------------------------------------------------ SC_SP_ICAO

SC_SP_ICAO::SC_SP_ICAO(CHART_WINDOW* window) : TARN_GRAPH(window) {
  SC_SP_ICAO::SetTitles();
  SC_SP_ICAO::SetBoundaries();
}

void SC_SP_ICAO::SetTitles() {
  SetText(cTitle, "ICAO Criteria for Short Period Characteristics");
  SetText(cXlabel, "Period [s]");
  SetText(cYlabel, "Time to Half Amplitude [s]");
  SetText(cDynRes, kNotIdentifiedSP);
}

void SC_SP_ICAO::SetBoundaries() {
  // Boundary 0 (colour 10) and boundary 1 (colour 2) each rise from the origin to a plateau, 1.8
  // from 2.5 s and 1.2 from 2.75 s, then fall to 1.0 and 0.5 at 10 s. The colour-12 line levels
  // off at 0.15.
  SetCurves({CURVE{10, 2.5f, 0xFFFF, {0, 2.5, 4, 8, 10}, {0, 1.8, 1.8, 1.0, 1.0}},
             CURVE{2, 2.5f, 0xFFFF, {0, 2.75, 4, 7.5, 10}, {0, 1.2, 1.2, 0.5, 0.5}},
             CURVE{12, 2.5f, 0xFFFF, {0, 2.75, 10}, {0, 0.15, 0.15}}});
  iLogX = iLogY = 0;
}

void SC_SP_ICAO::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, MODE_SHORT_PERIOD, false, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             x = c.dPeriod;
             y = c.dTHalf;
           });
}

void SC_SP_ICAO::Draw() {
  if (!BeginDraw()) return;
  pWin->SetZeroLines(0);
  double xmin = 0.1, xmax = 10, ymin = 0, ymax = 2;
  MergeRange(xmin, xmax, ymin, ymax);
  SetRanges(xmin, xmax, ymin, ymax);
  DrawBoundaries();
  // A time to half amplitude of 0.06 lies under the colour-12 line's 0.15 plateau.
  Text("UNACCEPTABLE", 4, 0.06, 12, 0, -1);
  // The labels of the two rating curves (boundaries 1 and 0).
  LineText("Pilot Rating 3.5", 2.5, 1.22, 1, 2, 0, -1);
  LineText("Pilot Rating 6.5", 2.4, 1.82, 0, 10, 0, -1);
  // At a period of 6 s, boundary 1 is at 1.2 - 0.7 * 2 / 3.5 = 0.8, so text at 0.35 falls between
  // it and the 0.15 line.
  Lines({"SATISFACTORY", "for normal", "operation"}, 6, 0.35, 2, 0, -1);
  NotIdentified(3, 1.5);
}

// ------------------------------------------------------------- SC_SP_CAP

SC_SP_CAP::SC_SP_CAP(CHART_WINDOW* window) : TARN_GRAPH(window) {
  SC_SP_CAP::SetTitles();
  SC_SP_CAP::SetBoundaries();
}

void SC_SP_CAP::SetTitles() {
  SetText(cTitle, "Control Anticipation Parameter (CAP), Phase B");
  SetText(cXlabel, "Damping Ratio (SP)");
  SetText(cYlabel, "Control Anticipation Parameter (CAP)");
  SetText(cDynRes, kNotIdentifiedSP);
}

void SC_SP_CAP::SetBoundaries() {
  // Boundary 0 (colour 10) is the closed Level 1 box: damping 0.35 to 1.3, CAP 0.085 to 3.6.
  // Boundary 1 is the Level 2 box: 0.25 to 2.0, CAP 0.038 to 10. Boundary 2 is the Level 3 line at
  // damping 0.15. Each box repeats its first corner to close.
  SetCurves({CURVE{10, 2.5f, 0xFFFF, {0.35, 0.35, 1.3, 1.3, 0.35}, {0.085, 3.6, 3.6, 0.085, 0.085}},
             CURVE{2, 2.5f, 0xFFFF, {0.25, 0.25, 2.0, 2.0, 0.25}, {0.038, 10, 10, 0.038, 0.038}},
             CURVE{12, 2.5f, 0xFFFF, {0.15, 0.15}, {0.01, 10}}});
  iLogX = iLogY = 1;
}

void SC_SP_CAP::FillData(const STAB_POINT* results, int rows, int per_row) {
  // CAP = omega^2 / (n/alpha); a zero load-factor gradient gives no finite
  // CAP, and such a point is left out of the picture and the ranges.
  FillRows(results, rows, per_row, MODE_SHORT_PERIOD, false, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             x = c.dDampR;
             // Example: a frequency of 3 rad/s and n/alpha of 15 give 9 / 15 = 0.6, which at
             // damping 0.7 is exactly the kLevel1 point.
             y = c.dNAlpha != 0 ? c.dUFreq * c.dUFreq / c.dNAlpha : std::numeric_limits<double>::quiet_NaN();
           });
}

void SC_SP_CAP::Draw() {
  if (!BeginDraw()) return;
  pWin->SetZeroLines(0);
  double xmin = 0.1, xmax = 5, ymin = 0.01, ymax = 10;
  MergeRange(xmin, xmax, ymin, ymax);
  SetRanges(xmin, xmax, ymin, ymax);
  DrawBoundaries();
  // The levels name their boundaries (the Level 1 and Level 2 boxes, the
  // Level 3 line), each on the side where the level is met: inside its box,
  // right of the Level 3 line. The Level 1 box is the region of normal
  // operation, wherever its label is wanted.
  LineText("LEVEL 3", 0.16, 0.02, 2, 12, 0, -1);
  LineText("LEVEL 2", 1.2, 0.045, 1, 2, 0, -1);
  LineText("LEVEL 1", 0.37, 3.0, 0, 10, 0, -1);
  LinesIn({"SATISFACTORY", "for normal", "operation"}, 6, 0.35, kLevel1Damping, kLevel1Cap, 2, 0, -1);
  NotIdentified(0.3, 0.75);
}

// ----------------------------------------------------------- SC_SP_MIL_F

SC_SP_MIL_F::SC_SP_MIL_F(PHASE phase, CHART_WINDOW* window) : TARN_GRAPH(window), phase_(phase) {
  SC_SP_MIL_F::SetTitles();
  SC_SP_MIL_F::SetBoundaries();
}

void SC_SP_MIL_F::SetTitles() {
  static const char* const kTitles[] = {"MIL-F-8785C Spec. Short Period C.A.P Evaluation, Phase A",
                                        "MIL-F-8785C Spec. Short Period C.A.P Evaluation, Phase B",
                                        "MIL-F-8785C Spec. Short Period C.A.P Evaluation, Phase C"};
  // phase_ indexes kTitles directly, so the enum values 0, 1 and 2 must stay in the same order as
  // the titles.
  SetText(cTitle, kTitles[phase_]);
  SetText(cXlabel, "n/alpha [1/rad]");
  SetText(cYlabel, "Undamped Natural Frequency [rad/s]");
  SetText(cDynRes, kNotIdentifiedSP);
}

void SC_SP_MIL_F::SetBoundaries() {
  switch (phase_) {
    case PHASE_A:
      // In every phase, boundary 0 (colour 2) is Level 1 and boundary 1 (colour 10) is Level 2.
      // Phase A adds a colour-12 Level 3 segment from the Level 2 corner (2.5, 0.6) down to (1,
      // 0.38). Phase B's boundaries have no flat lower edge.
      SetCurves({CURVE{2, 2.5f, 0xF00F, {100, 3.5, 1, 1, 100}, {5.5, 1.0, 1, 1.75, 18}},
                 CURVE{10, 2.5f, 0xFFFF, {100, 2.5, 1, 1, 100}, {4.0, 0.6, 0.6, 3.2, 32.5}},
                 CURVE{12, 2.5f, 0xFFFF, {2.5, 1}, {0.6, 0.38}}});
      break;
    case PHASE_B:
      SetCurves({CURVE{2, 2.5f, 0xF00F, {100, 1, 1, 100}, {2.9, 0.3, 1.75, 18}},
                 CURVE{10, 2.5f, 0xFFFF, {100, 1, 1, 100}, {1.9, 0.2, 3.2, 32.5}}});
      break;
    case PHASE_C:
      // The slanted edges here are lines of constant CAP = frequency^2 / (n/alpha). For Level 1:
      // 2.68328^2 / 2 = 18.9737^2 / 100 = 3.6, and 0.7^2 / 3.0625 = 4.0^2 / 100 = 0.16. For Level
      // 2 the values are 10 and 0.096. The flat floors therefore end where they meet those lines:
      // 0.16 / 0.7^2 = 3.0625, and 0.096 / 0.4^2 = 1.6667.
      SetCurves({CURVE{2, 2.5f, 0xF00F, {100, 3.0625, 2, 2, 100}, {4.0, 0.7, 0.7, 2.68328, 18.9737}},
                 CURVE{10, 2.5f, 0xFFFF, {100, 1.6667, 1, 1, 100}, {3.0984, 0.4, 0.4, 3.16228, 31.6228}}});
      break;
  }
  iLogX = iLogY = 1;
}

void SC_SP_MIL_F::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, MODE_SHORT_PERIOD, false, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             x = c.dNAlpha;
             y = c.dUFreq;
           });
}

void SC_SP_MIL_F::Draw() {
  if (!BeginDraw()) return;
  pWin->SetZeroLines(0);
  double xmin = 1, xmax = 100, ymin = 0.1, ymax = 100;
  MergeRange(xmin, xmax, ymin, ymax);
  SetRanges(xmin, xmax, ymin, ymax);
  DrawBoundaries();
  switch (phase_) {
    // Each level names its limits: the Level 1 boundary (0), the Level 2
    // boundary (1) and the Level 3 limit (2), each on the side where the
    // level is met (inside its boundary, above the Level 3 limit).
    case PHASE_A:
      LineText("Level 1", 15, 2.8, 0, 2, 0, -1);
      LineText("Level 1", 15, 5.5, 0, 2, 0, -1);
      LineText("Level 2", 15, 10, 1, 10, 0, -1);
      LineText("Level 2", 1.3, 0.65, 1, 10, 0, -1);
      LineText("Level 2 & 3", 15, 1.75, 1, 10, 0, -1);
      LineText("Level 3", 1.1, 0.47, 2, 12, 0, -1);
      break;
    case PHASE_B:
      LineText("Level 1", 15, 1.5, 0, 2, 0, -1);
      LineText("Level 2", 15, 10, 1, 10, 0, -1);
      LineText("Level 2 & 3", 15, 0.85, 1, 10, 0, -1);
      break;
    case PHASE_C:
      LineText("Level 1", 15, 2, 0, 2, 0, -1);
      LineText("Level 2", 15, 10, 1, 10, 0, -1);
      // The Class II-L labels sit just right of each box's left edge: 2.15 against n/alpha 2 for
      // Level 1, and 1.05 against 1 for Level 2.
      LineLines({"Level 1", "Class II-L"}, 2.15, 1.5, 0, 2, 0, -1);
      LineLines({"Level 2", "Class II-L"}, 1.05, 1.5, 1, 10, 0, -1);
      break;
  }
  NotIdentified(3, 10);
}

// ---------------------------------------------------------- SC_SP_MIL_DR

SC_SP_MIL_DR::SC_SP_MIL_DR(bool phase_b, CHART_WINDOW* window) : TARN_GRAPH(window), phase_b_(phase_b) {
  SC_SP_MIL_DR::SetTitles();
  SC_SP_MIL_DR::SetBoundaries();
}

void SC_SP_MIL_DR::SetTitles() {
  SetText(cTitle, phase_b_ ? "Short Period - Damping ratio criteria, MIL-F-8785C, Phase B"
                           : "Short Period - Damping ratio criteria, MIL-F-8785C, Phases: A and C");
  SetText(cXlabel, "V [m/s]");
  SetText(cYlabel, "Damping ratio [-]");
  SetText(cDynRes, kNotIdentifiedSP);
}

void SC_SP_MIL_DR::SetBoundaries() {
  // Every boundary is a horizontal line at one damping ratio, spanning airspeeds 0 to 1000.
  auto line = [](int colour, double zeta) { return CURVE{colour, 2.5f, 0xFFFF, {0, 1000}, {zeta, zeta}}; };
  // Phase B: boundaries 0 and 1 bound Level 1 at 0.3 and 2.0, boundary 2 is the Level 2 floor at
  // 0.2, and boundary 3 is Level 3 at 0.15. Phases A and C: Level 1 lies between 0.35 and 1.3,
  // Level 2 between 0.25 and 2.0 (boundaries 2 and 3), and Level 3 is at 0.15 (boundary 4).
  if (phase_b_) {
    SetCurves({line(10, 0.3), line(10, 2.0), line(2, 0.2), line(12, 0.15)});
  } else {
    SetCurves({line(10, 0.35), line(10, 1.3), line(2, 0.25), line(2, 2.0), line(12, 0.15)});
  }
  iLogX = iLogY = 0;
}

void SC_SP_MIL_DR::FillData(const STAB_POINT* results, int rows, int per_row) {
  // This is the only chart in the file that passes true as the first flag. X is dTAS and Y is the
  // damping ratio.
  FillRows(results, rows, per_row, MODE_SHORT_PERIOD, true, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             x = c.dTAS;
             y = c.dDampR;
           });
}

void SC_SP_MIL_DR::Draw() {
  if (!BeginSpeedDraw()) return;
  double x0, x1, xmin, xmax, ymin, ymax;
  DefaultSpeedRange(x0, x1);
  // The Y bounds passed are 0 and 2.5, which clears the highest limit of 2.0 where the 1.93 labels
  // sit.
  SpeedRange(x0, x1, 0, 2.5, xmin, xmax, ymin, ymax);
  SetRanges(xmin, xmax, ymin, ymax);
  DrawBoundaries();
  // All level labels use this one X offset from xmin, so they line up at the same airspeed
  // whatever range is shown. Only its last field depends on the phase.
  const SPEED_VALUE level{3, 10.8, 5.83153347, phase_b_ ? 0.02 : 0.01};
  // The labels just above or below a limit name it (boundaries in the
  // order of SetBoundaries); "Level 1" of Phases A and C names the band
  // between its limits.
  if (phase_b_) {
    // Each label sits on the level side of its limit: 0.32 above 0.3, 0.22 above 0.2, 0.17 above
    // 0.15, and 1.93 below 2.0.
    LineText("Level 1", xmin + Pick(level), 0.32, 0, 10, 0, 14);
    LineText("Level 2", xmin + Pick(level), 0.22, 2, 2, 0, 14);
    // The upper limit of both levels (boundary 1), named in one row.
    const char* const upper[2] = {"Level 1", ", Level 2"};
    const int upper_colours[2] = {10, 2};
    // The second piece has a larger offset of its own, so ", Level 2" follows "Level 1" in the
    // same row at 1.93.
    const double upper_x[2] = {xmin + Pick(level), xmin + Pick(SPEED_VALUE{15, 54, 29.15766735, 0.09})};
    pWin->LineTextPiecesAt(2, upper, upper_colours, upper_x, 1.93, 1, 0, 14);
    LineText("Level 3", xmin + Pick(level), 0.17, 3, 12, 0, 11);
    Text("UNACCEPTABLE", xmin + Pick(SPEED_VALUE{3, 3, 3, 0.02}), 0.02, 12, 13, 16);
  } else {
    // "Level 1" at 0.8 sits between its limits of 0.35 and 1.3. The two "Level 2" labels sit at
    // 0.27 above 0.25 and at 1.93 below 2.0, and "Level 3" sits at 0.17 above 0.15.
    Text("Level 1", xmin + Pick(level), 0.8, 10, 0, 14);
    LineText("Level 2", xmin + Pick(level), 0.27, 2, 2, 0, 14);
    LineText("Level 2", xmin + Pick(level), 1.93, 3, 2, 0, 14);
    LineText("Level 3", xmin + Pick(level), 0.17, 4, 12, 0, 14);
    Text("UNACCEPTABLE", xmin + Pick(level), 0.02, 12, 13, 16);
  }
  NotIdentified(Pick(speed_value(90, 0.2)), 1);
}
