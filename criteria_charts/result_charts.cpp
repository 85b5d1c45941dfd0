// Trim and mode-characteristics charts.
#include "criteria_charts/result_charts.h"

#include <cmath>
#include <cstdio>

namespace {

// The index is the mode code, 0 to 5, and code 0 names the unidentified mode.
const char* const kModeNames[] = {"Unidentified", "Phugoid", "Short Period", "Dutch Roll", "Roll", "Spiral"};

// A code outside 0 to 5 falls back to "Unidentified" instead of reading past the table.
const char* mode_name(int code) { return code >= 0 && code < 6 ? kModeNames[code] : kModeNames[0]; }

struct TRIM_TEXT {
  const char* name;
  const char* unit;
};
// The entry order matches trim_value's cases and the TRIM instance index: 0 is thrust and 6 is
// aileron.
const TRIM_TEXT kTrimTexts[TRIM::kTrimValues] = {
    {"Required thrust", " [N]"},      {"Angle of Attack", " [deg]"},   {"Elevator deflection", " [deg]"},
    {"Path Angle", " [deg]"},         {"Sideslip Angle", " [deg]"},    {"Rudder deflection", " [deg]"},
    {"Aileron deflection", " [deg]"}};

// An index outside 0 to 6 plots as 0.
double trim_value(const STB_CHART_POINT& c, int index) {
  switch (index) {
    case 0: return c.dThrust;
    case 1: return c.dAlpha;
    case 2: return c.dElev;
    case 3: return c.dPath;
    case 4: return c.dBeta;
    case 5: return c.dRud;
    case 6: return c.dAil;
    default: return 0;
  }
}

// Minimums start at 1e6 and maximums at -1e6, so the first data value replaces each of them in
// GetDataRange.
constexpr double kStart = 1e6;

}  // namespace

// ----------------------------------------------------------- RESULT_CHART

void RESULT_CHART::Draw() {
  // Without a window nothing is drawn, not even the defaults.
  if (!iWinSet || !pWin) return;
  SetSpeedLabel();
  SelectSpeedAxis();
  BeginDraw();
  pWin->SetZeroLines(1);
  double xmin, xmax, ymin, ymax;
  if (iData == 1) {
    xmin = kStart;
    xmax = -kStart;
    ymin = kStart;
    ymax = -kStart;
    GetDataRange(xmin, xmax, ymin, ymax, 1);
    // The next chart's range is merged in only when it holds data, so both sets fit the same axes.
    if (pNext && pNext->iData) pNext->GetDataRange(xmin, xmax, ymin, ymax, 1);
    // A single speed is widened on both sides by 10 or 0.1, whichever Pick selects. For example,
    // all points at 50 give 40 to 60.
    if (xmin == xmax) {
      const double widen = Pick(speed_value(10, 0.1));
      xmin -= widen;
      xmax += widen;
    }
    // The margin is 10% of the Y span. Flat data uses 10% of |ymin| instead, so all values at 2.0
    // give 1.8 to 2.2, while all zeros get no margin.
    const double margin = ymax != ymin ? 0.1 * (ymax - ymin) : 0.1 * std::fabs(ymin);
    ymin -= margin;
    ymax += margin;
  } else {
    // Without data the axes show 0 to 100 (0.8 on a Mach axis) by 0 to 50.
    xmin = 0;
    xmax = Pick(speed_value(100, 0.8));
    ymin = 0;
    ymax = 50;
  }
  SetRanges(xmin, xmax, ymin, ymax);
  DrawBoundaries();
  NotIdentified(Pick(speed_value(40, 0.2)), 25);
}

// ------------------------------------------------------------------- TRIM

TRIM::TRIM(int index, CHART_WINDOW* window) : RESULT_CHART(index, window) { TRIM::SetTitles(); }

void TRIM::SetTitles() {
  // An index outside the table falls back to the thrust texts.
  const TRIM_TEXT& t = kTrimTexts[iChartVar >= 0 && iChartVar < kTrimValues ? iChartVar : 0];
  SetText(cTitle, t.name);
  // The Y label joins name and unit, cut to kTextSize by snprintf. For example, index 1 gives
  // "Angle of Attack [deg]".
  std::snprintf(cYlabel, kTextSize, "%s%s", t.name, t.unit);
  SetText(cXlabel, "V [m/s]");
  SetText(cDynRes, "Not identified");
}

// The count restarts at zero and points whose trim failed are skipped. Each record is zeroed
// first, so the mode fields stay zero. out must have room for count records.
void TRIM::GatherTrimPoints(const STAB_POINT* points, int count, STB_CHART_POINT* out, int32_t& found) {
  found = 0;
  for (int i = 0; i < count; ++i) {
    const STAB_POINT& p = points[i];
    if (p.iTrimFail != 0) continue;
    STB_CHART_POINT& c = out[found++];
    c = STB_CHART_POINT{};
    c.dThrust = p.dThrust;
    c.dAlpha = p.dAlpha;
    c.dBeta = p.dBeta;
    c.dElev = p.dElev;
    c.dRud = p.dRud;
    c.dAil = p.dAil;
    c.dPath = p.dPath;
    c.dNAlpha = p.dNAlpha;
    c.dTAS = p.dTAS;
    c.dEAS = p.dEAS;
    c.dIAS = p.dCAS;
    c.dH = p.dH;
    c.dMach = p.dMach;
    c.dTR = p.Roll.dTR;
  }
}

void TRIM::FillData(const STAB_POINT* results, int rows, int per_row) {
  // The index is copied into the lambda by value.
  const int index = iChartVar;
  // Trims take the unidentified mode code and their own gather function, which ignores modes.
  FillRows(
      results, rows, per_row, MODE_UNIDENTIFIED, true, false,
      [index](const STB_CHART_POINT& c, double& x, double& y, double&) {
        x = c.dTAS;
        y = trim_value(c, index);
      },
      GatherTrimPoints);
  // Trims the engine cannot hold are plotted with the others and named here.
  if (!results || rows <= 0 || per_row <= 0) return;
  // Counted against every condition asked, as the batch run counts them.
  const int asked = rows * per_row;
  // Only converged trims count; a failed trim is not also counted as short of thrust.
  int short_of_thrust = 0;
  for (int i = 0; i < asked; ++i) {
    if (results[i].iTrimFail == 0 && results[i].iThrustShort != 0) ++short_of_thrust;
  }
  if (short_of_thrust == 0) return;
  // The line holds 160 bytes; snprintf cuts any longer text.
  char line[160];
  std::snprintf(line, sizeof line,
                "level flight not possible at %d of %d conditions (thrust below zero or above the engine's)\n",
                short_of_thrust, asked);
  // The note is appended to sGridNote rather than replacing it.
  sGridNote += line;
}

// --------------------------------------------------------------- STB_STAB

STB_STAB::STB_STAB(int mode, CHART_WINDOW* window) : RESULT_CHART(mode, window) {
  // ClearData here also sets iData to 0, so a new chart starts without data.
  STB_STAB::SetTitles();
  STB_STAB::ClearData();
}

// The destructor releases the second-Y rows through the same tracing as ClearData.
STB_STAB::~STB_STAB() { STB_STAB::ClearData(); }

void STB_STAB::SetTitles() {
  std::snprintf(cTitle, kTextSize, "Stability - %s", mode_name(iChartVar));
  SetText(cXlabel, "V [m/s]");
  SetText(cYlabel, "Undamped Nat. Freq. [rad/s] and Damping Ratio [-]");
  SetText(cDynRes, "Not identified");
}

void STB_STAB::SetData(const STAB_POINT* results, int rows, int per_row) {
  // Non-positive sizes return before ClearData, so the old data and legend stay.
  if (rows <= 0 || per_row <= 0) return;
  ClearData();
  FillData(results, rows, per_row);
  // The legend comes after the fill because it reads iNoRows and dAlt_km, which the fill sets.
  SetLegend();
}

void STB_STAB::FillData(const STAB_POINT* results, int rows, int per_row) {
  ClearData();
  iData = 0;
  // Each point carries two Y values: damping ratio in the first rows, natural frequency in dYR2.
  FillRows(results, rows, per_row, iChartVar, true, true, [](const STB_CHART_POINT& c, double& x, double& y, double& y2) {
    x = c.dTAS;
    y = c.dDampR;
    y2 = c.dUFreq;
  });
}

void STB_STAB::SetLegend() {
  // Each altitude gets two entries: damping names first, then frequency names. Three altitudes
  // give six, such as "D.R. H= 1.5 [km]" at 0 and "U.N.F H= 1.5 [km]" at 3.
  iNoLegend = 2 * iNoRows;
  cLegend.assign(iNoLegend, std::vector<char>(kLegendSize, '\0'));
  for (int i = 0; i < iNoRows; ++i) {
    std::snprintf(cLegend[i].data(), kLegendSize, "D.R. H=%4.1f [km]", dAlt_km[i]);
    std::snprintf(cLegend[iNoRows + i].data(), kLegendSize, "U.N.F H=%4.1f [km]", dAlt_km[i]);
  }
}

void STB_STAB::GetDataRange(double& xmin, double& xmax, double& ymin, double& ymax, int merge) {
  // Without data the ranges passed in stay unchanged, so merging an empty chart changes nothing.
  if (iData == 0) return;
  DataRangeTwoY(xmin, xmax, ymin, ymax, merge);
}

void STB_STAB::ClearData() {
  // The rows are released to the trace before they are cleared, while their storage still exists.
  if (!dYR2.empty()) trace_release("dYR2", dYR2.data());
  dYR2.clear();
  TARN_GRAPH::ClearData();
  iData = 0;
}

void STB_STAB::ShowData() {
  // iShown is set even when there is no window to draw in.
  iShown = 1;
  if (!iWinSet || !pWin) return;
  pWin->SetMarkerSize(10);
  DrawGridNote();
  if (iData != 1) return;
  // The second set is drawn only when iSecond is 1 and pNext is an STB_STAB; otherwise theirs is
  // 0.
  const STB_STAB* other = (iSecond == 1 && pNext) ? dynamic_cast<const STB_STAB*>(pNext) : nullptr;
  const int own = iNoRows, theirs = other ? other->iNoRows : 0;
  // Slots run own damping, own frequency, then the other chart's damping and frequency. With 2 own
  // and 3 other rows there are 10 slots, the other frequencies at 7 to 9.
  const int n = 2 * own + 2 * theirs;
  std::vector<std::vector<char>> tekst(n, std::vector<char>(kLegendSize, '\0'));
  std::vector<int> colours(n), stipples(n), markers(n);
  std::vector<bool> shows(n, false);
  std::vector<ROW_DRAWING> rows(n);
  auto entry = [&](int slot, const STB_STAB* g, int r, bool second_y, int set, const char* set_name) {
    // Styles repeat every kNoStyles rows.
    const int e = r % kNoStyles;
    const std::vector<std::vector<double>>& ys = second_y ? g->dYR2 : g->dYR;
    // A row with no Y vector keeps a default ROW_DRAWING.
    if (r < static_cast<int>(ys.size())) rows[slot] = ROW_DRAWING{&g->dXR[r], &ys[r], g->iNoRD[r]};
    const int legend = second_y ? g->iNoRows + r : r;
    const char* text = legend < static_cast<int>(g->cLegend.size()) ? g->cLegend[legend].data() : "";
    std::snprintf(tekst[slot].data(), kLegendSize, "%s%s", text, set_name ? set_name : "");
    // The style set, 0 to 3, picks one table row per slot group, so each data set and Y kind has
    // its own look.
    colours[slot] = iColR[set][e];
    stipples[slot] = iStylR[set][e];
    markers[slot] = iCenR[set][e];
  };
  for (int r = 0; r < own; ++r) {
    entry(r, this, r, false, 0, cSetName1);
    entry(own + r, this, r, true, 1, cSetName1);
  }
  for (int r = 0; r < theirs; ++r) {
    entry(2 * own + r, other, r, false, 2, cSetName2);
    entry(2 * own + theirs + r, other, r, true, 3, cSetName2);
  }
  DrawRows(rows, tekst, colours, &stipples, markers, &shows);
  // Only entries that DrawRows marked in shows reach the legend.
  if (pWin->LegendOn()) DrawShownLegend(tekst, colours, stipples, markers, shows);
  // Each text buffer is released to the trace, then the outer vector.
  for (int i = 0; i < n; ++i) trace_release("cTekst[i]", tekst[i].data());
  trace_release("cTekst", tekst.data());
}

// -------------------------------------------------------------- STB_THALF

STB_THALF::STB_THALF(int mode, CHART_WINDOW* window) : RESULT_CHART(mode, window) { STB_THALF::SetTitles(); }

void STB_THALF::SetTitles() {
  std::snprintf(cTitle, kTextSize, "Time to Half Amplitude - %s", mode_name(iChartVar));
  SetText(cXlabel, "V [m/s]");
  SetText(cYlabel, "Time to Half Amplitude [s]");
  SetText(cDynRes, "Not identified");
}

void STB_THALF::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, iChartVar, true, false, [](const STB_CHART_POINT& c, double& x, double& y, double&) {
    x = c.dTAS;
    y = c.dTHalf;
  });
}

// ------------------------------------------------------------- STB_PERIOD

STB_PERIOD::STB_PERIOD(int mode, CHART_WINDOW* window) : RESULT_CHART(mode, window) { STB_PERIOD::SetTitles(); }

void STB_PERIOD::SetTitles() {
  std::snprintf(cTitle, kTextSize, "Period - %s", mode_name(iChartVar));
  SetText(cXlabel, "V [m/s]");
  SetText(cYlabel, "Period [s]");
  SetText(cDynRes, "Not identified");
}

void STB_PERIOD::FillData(const STAB_POINT* results, int rows, int per_row) {
  FillRows(results, rows, per_row, iChartVar, true, false, [](const STB_CHART_POINT& c, double& x, double& y, double&) {
    x = c.dTAS;
    y = c.dPeriod;
  });
}
