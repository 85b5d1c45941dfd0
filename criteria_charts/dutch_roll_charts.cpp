// MIL-F-8785C Dutch roll charts.
#include "criteria_charts/dutch_roll_charts.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kClassI = 0, kClassII = 1, kClassIII = 2, kClassIV = 3;

// The boundaries as drawn: Level 3's three lines, then Level 1's, then
// Level 2's; each level's minimum damping ratio, minimum frequency and
// minimum zeta x omega, in that order.
enum DR_LINE : int {
  // Boundary indices as LineText and LineLines take them: level k's damping, frequency and zeta x
  // omega curves are 3k, 3k+1 and 3k+2. This matches Draw, which draws Level 3 first and then
  // Levels 1 and 2, each in SetLevel's order.
  kDamp3 = 0, kFreq3, kProduct3,
  kDamp1, kFreq1, kProduct1,
  kDamp2, kFreq2, kProduct2
};

// Appends phase to the title already in title, within the kTextSize bytes left after it; a phase
// that does not fit is cut short by snprintf. For example, "Minimum Dutch Roll MIL-F-8785C, " plus
// "Phase A". The title must already be a terminated string shorter than kTextSize.
void append_title(char* title, const char* phase) {
  const size_t used = std::strlen(title);
  std::snprintf(title + used, TARN_GRAPH::kTextSize - used, "%s", phase);
}

}  // namespace

// iNoHyp must be set before SetBoundaries, which sizes every point array from it. The subclass
// constructors then append their phase to the title written here.
SC_DR_MIL_MAIN::SC_DR_MIL_MAIN(CHART_WINDOW* window) : TARN_GRAPH(window) {
  iNoHyp = kNoHyp;
  SC_DR_MIL_MAIN::SetTitles();
  SC_DR_MIL_MAIN::SetBoundaries();
}

// Hands each level array and colour array to trace_release, passing the array's name with it;
// empty vectors are skipped.
SC_DR_MIL_MAIN::~SC_DR_MIL_MAIN() {
  const char* names[] = {"dXL1", "dXL2", "dXL3", "dYL1", "dYL2", "dYL3"};
  std::vector<double>* arrays[] = {&dXL1, &dXL2, &dXL3, &dYL1, &dYL2, &dYL3};
  for (int i = 0; i < 6; ++i) {
    if (!arrays[i]->empty()) trace_release(names[i], arrays[i]->data());
  }
  trace_release("iCL1", iCL1);
  trace_release("iCL2", iCL2);
  trace_release("iCL3", iCL3);
}

void SC_DR_MIL_MAIN::SetTitles() {
  SetText(cTitle, "Minimum Dutch Roll MIL-F-8785C, ");
  SetText(cXlabel, "Undamped Natural Frequency [rad/s]");
  SetText(cYlabel, "Damping Ratio [-]");
  SetText(cDynRes, "Not identified Dutch Roll Mode");
}

// Each level holds n = iNoHyp + 4 = 154 points: 2 for the damping line, 2 for the frequency line
// and iNoHyp for the zeta x omega curve, which is why iNoD is {2, 2, iNoHyp}. The two straight
// lines are thin and dashed (0xF00F); the curve is solid and wider. Per level the colours differ
// only in the product curve: 2 for Level 1, 10 for Level 2 and 12 for Level 3.
void SC_DR_MIL_MAIN::SetBoundaries() {
  const int n = iNoHyp + 4;
  ClearCurves();
  iNoCurves = 3;
  iNoD = {2, 2, iNoHyp};
  iNoDTot = n;
  dX.assign(n, 0.0);
  dY.assign(n, 0.0);
  for (std::vector<double>* v : {&dXL1, &dXL2, &dXL3, &dYL1, &dYL2, &dYL3}) v->assign(n, 0.0);
  iLogX = iLogY = 0;
  iC = {4, 4, 4};
  fW = {1.0f, 1.0f, 2.5f};
  iS = {0xF00F, 0xF00F, 0xFFFF};
  iCen = {0, 0, 0};
  const int l1[3] = {12, 12, 2}, l2[3] = {12, 12, 10}, l3[3] = {12, 12, 12};
  std::memcpy(iCL1, l1, sizeof iCL1);
  std::memcpy(iCL2, l2, sizeof iCL2);
  std::memcpy(iCL3, l3, sizeof iCL3);
}

// Dutch roll records only; each point is plotted at its undamped natural frequency against its
// damping ratio.
void SC_DR_MIL_MAIN::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, MODE_DUTCH_ROLL, false, false,
           [](const STB_CHART_POINT& c, double& x, double& y, double&) {
             x = c.dUFreq;
             y = c.dDampR;
           });
}

// Writes one level into the layout that SetBoundaries sizes. Points 0 to 1 are the horizontal
// damping line and points 2 to 3 the vertical frequency line, both reaching +-10, beyond the
// ranges the phases set. The rest is the curve y = product / x for x from 0.01 up, in steps of
// 10/iNoHyp; the 0.01 keeps the first x off zero. With product 0.35, x = 0.01 gives y = 35 and x =
// 0.0767 gives y = 4.57. A product of 0 lays that curve along y = 0.
void SC_DR_MIL_MAIN::SetLevel(std::vector<double>& x, std::vector<double>& y, double zeta, double omega,
                              double product) {
  x.assign(iNoHyp + 4, 0.0);
  y.assign(iNoHyp + 4, 0.0);
  x[0] = -10;
  y[0] = zeta;
  x[1] = 10;
  y[1] = zeta;
  x[2] = omega;
  y[2] = -10;
  x[3] = omega;
  y[3] = 10;
  for (int i = 0; i < iNoHyp; ++i) {
    x[4 + i] = i * (10.0 / iNoHyp) + 0.01;
    y[4 + i] = product / x[4 + i];
  }
}

// Walks the flat arrays curve by curve, advancing first by each iNoD count, so the curves start at
// 0, 2 and 4. Each gets its own colour, and the width, style and centring of that curve slot.
void SC_DR_MIL_MAIN::DrawLevel(const std::vector<double>& x, const std::vector<double>& y, const int* colours) {
  int first = 0;
  for (int c = 0; c < 3; ++c) {
    pWin->DrawBoundary(x.data() + first, y.data() + first, iNoD[c], colours[c], fW[c], iS[c], iCen[c]);
    first += iNoD[c];
  }
}

// SetPhaseLimits must run first, because it writes the level arrays and the default ranges used
// below. With data shown, the same range goes to this chart's GetDataRange and, if the companion
// pNext holds data, to its as well, so both sets share one range. Level 3 is drawn through
// pWin->Draw with its three curves at once. Levels 1 and 2 are then added curve by curve, and the
// labels come last.
void SC_DR_MIL_MAIN::Draw() {
  if (!BeginDraw()) return;
  SetPhaseLimits();
  pWin->SetZeroLines(0);
  if (iData == 1 && iShowData == 1) {
    GetDataRange(dXmin, dXmax, dYmin, dYmax, 1);
    if (pNext && pNext->iData) pNext->GetDataRange(dXmin, dXmax, dYmin, dYmax, 1);
  }
  double xmin = dXmin, xmax = dXmax, ymin = dYmin, ymax = dYmax;
  SetRanges(xmin, xmax, ymin, ymax);
  pWin->Draw(dXL3.data(), dYL3.data(), 3, iNoD.data(), iCL3, fW.data(), iS.data(), iCen.data());
  DrawLevel(dXL1, dYL1, iCL1);
  DrawLevel(dXL2, dYL2, iCL2);
  SetPhaseLines();
}

// ------------------------------------------------------------------ A

SC_DR_MIL_A::SC_DR_MIL_A(CHART_WINDOW* window) : SC_DR_MIL_MAIN(window) { append_title(cTitle, "Phase A"); }

void SC_DR_MIL_A::SetPhaseLimits() {
  const bool light = iClass == kClassI || iClass == kClassIV;
  SetLevel(dXL1, dYL1, 0.19, light ? 1.0 : 0.4, 0.35);
  SetLevel(dXL2, dYL2, 0.02, 0.4, 0.05);
  SetLevel(dXL3, dYL3, 0, 0.4, 0);
  dXmin = 0;
  dXmax = 3.0;
  dYmin = -0.02;
  dYmax = 0.3;
}

// A line's label is wanted on the side of the line where the level it
// names is met (above a minimum damping ratio or zeta x omega, right of a
// minimum frequency); the chart window keeps it on that side.
void SC_DR_MIL_A::SetPhaseLines() {
  // For Class II and III all three frequency lines coincide at 0.4, so one label suffices. For the
  // other classes Level 1's line at 1.0 gets its own label. Each label sits 0.03 right of its
  // line.
  if (iClass == kClassII || iClass == kClassIII) {
    LineLines({"Min.", "Freq."}, 0.43, 0.06, kFreq3, 12, 0, 14);
  } else {
    LineLines({"Min.", "Freq.", "Lev. 1"}, 1.03, 0.1, kFreq1, 12, 0, 14);
    LineLines({"Min.", "Freq.", "Level", "2 & 3"}, 0.43, 0.06, kFreq2, 12, 0, 14);
  }
  // The damping lines first: the zeta x omega texts have room further up.
  LineText("Min. Damp. - Level 1", 2.2, 0.192, kDamp1, 12, 0, 14);
  // Each damping label sits 0.002 above its line: 0.022 over 0.02, and 0.192 over Level 1's 0.19.
  LineText("Min. Damp. - Level 2", 2.2, 0.022, kDamp2, 12, 0, 14);
  LineText("Min. Damp. - Level 3", 2.2, 0.002, kDamp3, 12, 0, 14);
  // At x = 1.6 the Level 1 curve is at 0.35/1.6 = 0.219, so y = 0.24 lies above it. At x = 1.1
  // Level 2's curve is at 0.05/1.1 = 0.045, under its label at 0.06.
  LineLines({"Level 1", "zeta x omega = 0.35"}, 1.6, 0.24, kProduct1, 2, 1, 14);
  LineLines({"Level 2", "zeta x omega = 0.05"}, 1.1, 0.06, kProduct2, 10, 1, 14);
  LineText("Level 3 zeta x omega = 0.00", 1.1, 0.002, kProduct3, 12, 1, 14);
  NotIdentified(0.6, 0.15);
}

// ------------------------------------------------------------------ B

SC_DR_MIL_B::SC_DR_MIL_B(CHART_WINDOW* window) : SC_DR_MIL_MAIN(window) { append_title(cTitle, "Phase B"); }

// Phase B uses one set of limits for every class. All three frequency lines lie at 0.4, so a
// single label goes on kFreq3.
void SC_DR_MIL_B::SetPhaseLimits() {
  SetLevel(dXL1, dYL1, 0.08, 0.4, 0.15);
  SetLevel(dXL2, dYL2, 0.02, 0.4, 0.05);
  SetLevel(dXL3, dYL3, 0, 0.4, 0);
  dXmin = 0;
  dXmax = 3.0;
  dYmin = -0.02;
  dYmax = 0.2;
}

// Each label on the side of its line where its level is met (Phase A).
void SC_DR_MIL_B::SetPhaseLines() {
  // At x = 1.0 the Level 1 curve is at 0.15, under the label at 0.16; Level 2's is at 0.05, under
  // 0.06.
  LineLines({"Level 1", "zeta x omega = 0.15"}, 1.0, 0.16, kProduct1, 2, 1, 14);
  LineLines({"Level 2", "zeta x omega = 0.05"}, 1.0, 0.06, kProduct2, 10, 1, 14);
  LineLines({"Min.", "Freq."}, 0.43, 0.05, kFreq3, 12, 0, 14);
  LineText("Level 3 zeta x omega = 0.00", 1.0, 0.002, kProduct3, 12, 1, 14);
  LineText("Min. Damp. - Level 1", 2.2, 0.082, kDamp1, 12, 0, 14);
  LineText("Min. Damp. - Level 2", 2.2, 0.022, kDamp2, 12, 0, 14);
  LineText("Min. Damp. - Level 3", 2.2, 0.002, kDamp3, 12, 0, 14);
  NotIdentified(0.6, 0.1);
}

// ------------------------------------------------------------------ C

SC_DR_MIL_C::SC_DR_MIL_C(CHART_WINDOW* window) : SC_DR_MIL_MAIN(window) { append_title(cTitle, "Phase C"); }

// In Phase C only Class III keeps the 0.4 rad/s frequency and takes a lower product of 0.10. The
// other classes need 1.0 rad/s and 0.15.
void SC_DR_MIL_C::SetPhaseLimits() {
  const bool heavy = iClass == kClassIII;
  SetLevel(dXL1, dYL1, 0.08, heavy ? 0.4 : 1.0, heavy ? 0.10 : 0.15);
  SetLevel(dXL2, dYL2, 0.02, 0.4, 0.05);
  SetLevel(dXL3, dYL3, 0, 0.4, 0);
  dXmin = 0;
  dXmax = 3.0;
  dYmin = -0.02;
  dYmax = 0.2;
}

void SC_DR_MIL_C::SetPhaseLines() {
  // The split follows SetPhaseLimits. For Class III the frequency lines coincide, and its Level 1
  // curve at 0.10/1.1 = 0.091 lies under the label at 0.105. Otherwise 0.15/1.4 = 0.107 lies under
  // 0.12.
  if (iClass != kClassIII) {
    LineLines({"Level 1", "zeta x omega = 0.15"}, 1.4, 0.12, kProduct1, 2, 1, 14);
    LineLines({"Min.", "Freq.", "Lev. 1"}, 1.03, 0.1, kFreq1, 12, 0, 14);
    LineLines({"Min.", "Freq.", "Level", "2 & 3"}, 0.43, 0.06, kFreq2, 12, 0, 14);
  } else {
    LineLines({"Level 1", "zeta x omega = 0.10"}, 1.1, 0.105, kProduct1, 2, 1, 14);
    LineLines({"Min.", "Freq."}, 0.43, 0.06, kFreq3, 12, 0, 14);
  }
  LineLines({"Level 2", "zeta x omega = 0.05"}, 1.1, 0.06, kProduct2, 10, 1, 14);
  LineText("Level 3 zeta x omega = 0.00", 1.1, 0.002, kProduct3, 12, 1, 14);
  LineText("Min. Damp. - Level 2", 2.2, 0.022, kDamp2, 12, 0, 14);
  LineText("Min. Damp. - Level 3", 2.2, 0.002, kDamp3, 12, 0, 14);
  LineText("Min. Damp. - Level 1", 2.2, 0.082, kDamp1, 12, 0, 14);
  NotIdentified(0.6, 0.15);
}
