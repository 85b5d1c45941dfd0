// Chart base: texts, boundaries, row tables, ranges, legends and drawing.
#include "criteria_charts/tarn_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "foundation/gui/wykres.h"

namespace {

// Start values of a folded range: every folded point p ends up with lo <= p <= hi, so a pair still
// inverted (lo > hi) means that no point was folded, which PadDataRange detects.
constexpr double kRangeStartMin = 1e6;   // DataRange's start values
constexpr double kRangeStartMax = 1e-6;
// Colour, font and size of the "Not identified" note; the colour is also used for the grid note.
constexpr int kNotIdentifiedColour = 12;
constexpr int kNotIdentifiedFont = 13;
constexpr int kNotIdentifiedSize = 16;
// Marker size that ShowData sets before it draws the rows.
constexpr int kShownMarkerSize = 10;
// Line width of each altitude-row polyline drawn by DrawRow.
constexpr float kRowWidth = 2.5f;
// The grid note: axis fractions of its first line, font and size.
constexpr double kGridNoteX = 0.02;
// Fractions of the shown x and y spans where the grid note's first line starts, placed by
// DrawGridNote's `at` helper.
constexpr double kGridNoteY = 0.93;
constexpr int kGridNoteFont = 1;
constexpr int kGridNoteSize = 12;

// Indexed by iSpeedKind and iSpeedUnit through clamp_index, so any value outside 0..3 takes the
// nearest end entry; each unit text starts with a blank.
const char* const kSpeedKindNames[] = {"TAS", "EAS", "CAS", "Mach"};
const char* const kSpeedUnitTexts[] = {" [m/s]", " [km/h]", " [knots]", " [-]"};

// Pins v into 0..n-1, e.g. clamp_index(7, 4) is 3 and clamp_index(-1, 4) is 0.
int clamp_index(int v, int n) { return v < 0 ? 0 : (v >= n ? n - 1 : v); }

}  // namespace

// One speed in every unit SpeedFactor and Pick can choose; Mach is given separately, since it is
// not derived from the m/s value here.
SPEED_VALUE speed_value(double ms, double mach) {
  return SPEED_VALUE{ms, ms * TARN_GRAPH::kKmhPerMs, ms * TARN_GRAPH::kKnotsPerMs, mach};
}

// Only reports a name and an address on standard error; the storage itself is released by the
// clear() calls or destructors that follow.
void trace_release(const char* name, const void* address) {
  std::cerr << " Delete tab: " << name << " address = " << address << std::endl;
}

// iWinSet is cleared before anything can look at the window; the qualified calls run this class's
// own versions of ClearData, SetTitles and SetBoundaries. A null window leaves the chart
// unattached, so every drawing entry returns early until SetWindow.
TARN_GRAPH::TARN_GRAPH(CHART_WINDOW* window) {
  iWinSet = 0;
  TARN_GRAPH::ClearData();
  AllocTexts();
  TARN_GRAPH::SetTitles();
  TARN_GRAPH::SetBoundaries();
  if (window) SetWindow(window);
  pNext = nullptr;
}

// The text fields and style tables are arrays inside the object and are only reported; the curve
// arrays and data tables are cleared explicitly.
TARN_GRAPH::~TARN_GRAPH() {
  trace_release("cTitle", cTitle);
  trace_release("cXlabel", cXlabel);
  trace_release("cYlabel", cYlabel);
  trace_release("cDynRes", cDynRes);
  ClearCurves();
  trace_release("iColR", iColR);
  trace_release("iCenR", iCenR);
  trace_release("iStylR", iStylR);
  if (!dAlt_km.empty()) trace_release("dAlt_km", dAlt_km.data());
  TARN_GRAPH::ClearData();
}

// The empty texts are filled by SetTitles right after this in the constructor.
void TARN_GRAPH::AllocTexts() {
  cTitle[0] = cXlabel[0] = cYlabel[0] = cDynRes[0] = '\0';
  iSecond = iData = iShowData = iShown = 0;
  InitStyles();
  iClass = iSpeedKind = iSpeedUnit = 0;
}

// Fills four style sets (0..3) for each of kNoStyles rows. k = e % 14 cycles the colours, and the
// first 14 rows swap dashed 0x0FF0 and solid 0xFFFF relative to later rows. For e = 3: set 0 gives
// colour 4, marker 3, dashed; set 1 gives colour 10, marker 2, solid. For e = 17, k is again 3, so
// set 0 gives colour 4 again, now solid.
void TARN_GRAPH::InitStyles() {
  iNoStyles = kNoStyles;
  for (int e = 0; e < kNoStyles; ++e) {
    const int k = e % 14;
    const bool low = e < 14;
    iColR[0][e] = k + 1;
    iCenR[0][e] = 3;
    iStylR[0][e] = low ? 0x0FF0 : 0xFFFF;
    iColR[1][e] = 13 - k;
    iCenR[1][e] = 2;
    iStylR[1][e] = low ? 0xFFFF : 0x0FF0;
    iColR[2][e] = 13 - k;
    iCenR[2][e] = 1;
    iStylR[2][e] = low ? 0xFFFF : 0x0FF0;
    iColR[3][e] = k + 1;
    iCenR[3][e] = 4;
    iStylR[3][e] = low ? 0x0FF0 : 0xFFFF;
  }
}

// Copies at most kTextSize-1 characters and always terminates; a null text gives an empty field.
void TARN_GRAPH::SetText(char* field, const char* text) { std::snprintf(field, kTextSize, "%s", text ? text : ""); }

void TARN_GRAPH::SetTitles() {
  SetText(cTitle, " ");
  SetText(cXlabel, " ");
  SetText(cYlabel, " ");
  // cDynRes is the message NotIdentified writes when results were handed over but no row has
  // points.
  SetText(cDynRes, " Not identified");
}

// The seven parallel arrays and both counters are reset together, so curve k always has matching
// entries in every array.
void TARN_GRAPH::ClearCurves() {
  if (!dX.empty()) trace_release("dX", dX.data());
  if (!dY.empty()) trace_release("dY", dY.data());
  if (!iNoD.empty()) trace_release("iNoD", iNoD.data());
  if (!iC.empty()) trace_release("iC", iC.data());
  if (!fW.empty()) trace_release("fW", fW.data());
  if (!iS.empty()) trace_release("iS", iS.data());
  if (!iCen.empty()) trace_release("iCen", iCen.data());
  dX.clear();
  dY.clear();
  iNoD.clear();
  iC.clear();
  fW.clear();
  iS.clear();
  iCen.clear();
  iNoCurves = 0;
  iNoDTot = 0;
}

// All curves share dX and dY back to back, and iNoD[k] holds curve k's count, so curve k starts
// after the sum of earlier counts. Curves of 3 and 5 points give iNoD {3,5}, eight dX entries and
// iNoDTot 8. x and y must each hold n values.
void TARN_GRAPH::AddCurve(int colour, float width, int stipple, const double* x, const double* y, int n) {
  dX.insert(dX.end(), x, x + n);
  dY.insert(dY.end(), y, y + n);
  iNoD.push_back(n);
  iC.push_back(colour);
  fW.push_back(width);
  iS.push_back(stipple);
  iCen.push_back(0);
  iNoCurves = static_cast<int>(iNoD.size());
  iNoDTot = static_cast<int>(dX.size());
}

// Replaces all curves; each takes as many points as the shorter of its x and y.
void TARN_GRAPH::SetCurves(std::initializer_list<CURVE> curves) {
  ClearCurves();
  for (const CURVE& c : curves) {
    AddCurve(c.colour, c.width, c.stipple, c.x.data(), c.y.data(), static_cast<int>(std::min(c.x.size(), c.y.size())));
  }
}

// The default boundary is a single point at (0,0) in colour 9, with both axes linear.
void TARN_GRAPH::SetBoundaries() {
  SetCurves({CURVE{9, 1.5f, 0xFFFF, {0.0}, {0.0}}});
  iLogX = iLogY = 0;
}

void TARN_GRAPH::SetWindow(CHART_WINDOW* window) {
  pWin = window;
  iWinSet = 1;
}

// Sizes of zero or less leave the previous data in place; otherwise the old tables are released
// before the new ones are sized.
void TARN_GRAPH::SetData(const STAB_POINT* results, int rows, int per_row) {
  if (rows <= 0 || per_row <= 0) return;
  ClearData();
  FillData(results, rows, per_row);
  SetLegend();
}

// Keeps only the results pointer, not a copy. Each table is rows x per_row zeros, and the speed
// tables start as copies of dXR.
void TARN_GRAPH::FillData(const STAB_POINT* results, int rows, int per_row) {
  pResults = results;
  iNoV = per_row;
  iNoH = rows;
  iNoTot = rows * per_row;
  if (rows < 0 || per_row < 0) return;
  iNoRD.assign(rows, 0);
  dXR.assign(rows, std::vector<double>(per_row, 0.0));
  dYR.assign(rows, std::vector<double>(per_row, 0.0));
  dXTAS = dXEAS = dXIAS = dXR;
}

// Each altitude row is per_row consecutive results. Either the caller's gather or
// collect_mode_points picks the row's m chart points, and map turns each into x, y and y2. Rows
// with m = 0 are skipped, so the tables are packed. With rows 3 and per_row 10, where row 1 yields
// nothing, iNoRows is 2, table row 0 holds result row 0 and table row 1 holds result row 2.
void TARN_GRAPH::FillRows(const STAB_POINT* results, int rows, int per_row, int mode, bool speed_tables,
                          bool two_y, const POINT_MAP& map,
                          const std::function<void(const STAB_POINT*, int, STB_CHART_POINT*, int32_t&)>& gather) {
  pResults = results;
  iNoV = per_row;
  iNoH = rows;
  iNoTot = rows * per_row;
  iNoRows = 0;
  sGridNote.clear();
  // The counters and the note are already reset here, so an empty call leaves a chart with no rows
  // and no note.
  if (rows <= 0 || per_row <= 0 || !results) return;
  // A trim chart (its own gathering) shows every condition: only the
  // unstable roots are noted; a mode chart also where its mode is missing.
  sGridNote = stab_grid_notes(stab_grid_summary(results, static_cast<int64_t>(rows) * per_row),
                              gather ? -1 : mode);
  // Tables get full per_row width, though each row uses only its m entries (iNoRD).
  const std::vector<double> row(per_row, 0.0);
  iNoRD.assign(rows, 0);
  dAlt_km.assign(rows, 0.0);
  dXR.assign(rows, row);
  dYR.assign(rows, row);
  if (two_y) dYR2.assign(rows, row);
  if (speed_tables) {
    dXTAS.assign(rows, row);
    dXEAS.assign(rows, row);
    dXIAS.assign(rows, row);
    dXMach.assign(rows, row);
  }
  for (int i = 0; i < rows; ++i) {
    std::vector<STB_CHART_POINT> sg(per_row);
    int32_t m = 0;
    // The index is computed in long so that i * per_row cannot overflow int.
    const STAB_POINT* first = results + static_cast<long>(i) * per_row;
    if (gather) {
      gather(first, per_row, sg.data(), m);
    } else {
      collect_mode_points(mode, first, per_row, sg.data(), m);
    }
    if (m > 0) {
      const int j = iNoRows++;
      iNoRD[j] = m;
      // The row's altitude in km comes from its first gathered point, e.g. dH 3000 gives 3.0, and
      // feeds the legend.
      dAlt_km[j] = sg[0].dH / 1000.0;
      for (int p = 0; p < m; ++p) {
        double x = 0, y = 0, y2 = 0;
        map(sg[p], x, y, y2);
        dXR[j][p] = x;
        dYR[j][p] = y;
        if (two_y) dYR2[j][p] = y2;
        if (speed_tables) {
          dXTAS[j][p] = sg[p].dTAS;
          dXEAS[j][p] = sg[p].dEAS;
          dXIAS[j][p] = sg[p].dIAS;
          dXMach[j][p] = sg[p].dMach;
        }
      }
      // iData turns on as soon as any row has points; ShowData and the range code test it.
      iData = 1;
    }
    trace_release("SGData", sg.data());
  }
}

// One label per packed row, e.g. 2.5 km gives "H= 2.5 [km]   "; ShowData appends the set name
// after the trailing blanks.
void TARN_GRAPH::SetLegend() {
  iNoLegend = iNoRows;
  cLegend.assign(iNoRows, std::vector<char>(kLegendSize, '\0'));
  for (int i = 0; i < iNoRows; ++i) std::snprintf(cLegend[i].data(), kLegendSize, "H=%4.1f [km]   ", dAlt_km[i]);
}

// Resets counts and flags as well as the tables, so Draw and ShowData treat the chart as empty
// until new data is filled.
void TARN_GRAPH::ClearData() {
  auto release = [](std::vector<std::vector<double>>& t, const char* name) {
    if (t.empty()) return;
    trace_release(name, t.data());
    t.clear();
  };
  release(dXR, "dXR");
  release(dXTAS, "dXTAS");
  release(dXEAS, "dXEAS");
  release(dXIAS, "dXIAS");
  release(dXMach, "dXMach");
  release(dYR, "dYR");
  if (!iNoRD.empty()) trace_release("iNoRD", iNoRD.data());
  iNoRD.clear();
  for (size_t i = 0; i < cLegend.size(); ++i) trace_release("cLegend[i]", cLegend[i].data());
  if (!cLegend.empty()) trace_release("cLegend", cLegend.data());
  cLegend.clear();
  iNoLegend = 0;
  iNoRows = 0;
  iData = 0;
  sGridNote.clear();
}

// Without data the outputs are left exactly as passed in.
void TARN_GRAPH::GetDataRange(double& xmin, double& xmax, double& ymin, double& ymax, int merge) {
  if (iData == 0) return;
  DataRange(xmin, xmax, ymin, ymax, merge);
}

namespace {

void fold(double v, double& lo, double& hi) {
  lo = std::min(lo, v);
  hi = std::max(hi, v);
}

// With merge the stored range only widens; without it, it is replaced, even by an inverted empty
// pair.
void store(double lo, double hi, double& out_lo, double& out_hi, int merge) {
  if (merge) {
    out_lo = std::min(out_lo, lo);
    out_hi = std::max(out_hi, hi);
  } else {
    out_lo = lo;
    out_hi = hi;
  }
}

}  // namespace

// Folds every finite point that Placeable accepts for the axis's log flag. Rows are bounded by
// iNoRows and the table sizes, and points by iNoRD and the row length. With no such point, the
// inverted start pair is stored.
void TARN_GRAPH::DataRange(double& xmin, double& xmax, double& ymin, double& ymax, int merge) {
  double x0 = kRangeStartMin, x1 = kRangeStartMax, y0 = kRangeStartMin, y1 = kRangeStartMax;
  const int rows = std::min<int>(iNoRows, static_cast<int>(std::min(dXR.size(), dYR.size())));
  for (int r = 0; r < rows; ++r) {
    const int n = std::min<int>(iNoRD[r], static_cast<int>(dXR[r].size()));
    for (int p = 0; p < n; ++p) {
      const double x = dXR[r][p], y = dYR[r][p];
      if (!std::isfinite(x) || !std::isfinite(y) || !Placeable(x, iLogX) || !Placeable(y, iLogY)) continue;
      fold(x, x0, x1);
      fold(y, y0, y1);
    }
  }
  store(x0, x1, xmin, xmax, merge);
  store(y0, y1, ymin, ymax, merge);
}

// x must be usable for a point to count; y and y2 are then folded separately into one shared y
// range, and y2 only for rows present in dYR2.
void TARN_GRAPH::DataRangeTwoY(double& xmin, double& xmax, double& ymin, double& ymax, int merge) {
  double x0 = kRangeStartMin, x1 = kRangeStartMax, y0 = kRangeStartMin, y1 = kRangeStartMax;
  const int rows = std::min<int>(iNoRows, static_cast<int>(std::min(dXR.size(), dYR.size())));
  for (int r = 0; r < rows; ++r) {
    const int n = std::min<int>(iNoRD[r], static_cast<int>(dXR[r].size()));
    for (int p = 0; p < n; ++p) {
      const double x = dXR[r][p], y = dYR[r][p];
      if (!std::isfinite(x) || !Placeable(x, iLogX)) continue;
      fold(x, x0, x1);
      if (std::isfinite(y) && Placeable(y, iLogY)) fold(y, y0, y1);
      if (r < static_cast<int>(dYR2.size())) {
        const double y2 = dYR2[r][p];
        if (std::isfinite(y2) && Placeable(y2, iLogY)) fold(y2, y0, y1);
      }
    }
  }
  store(x0, x1, xmin, xmax, merge);
  store(y0, y1, ymin, ymax, merge);
}

// Two blanks result before the unit because each unit text begins with one, e.g. kind 1 and unit 1
// give "EAS  [km/h]".
void TARN_GRAPH::SetSpeedLabel() {
  std::snprintf(cXlabel, kTextSize, "%s %s", kSpeedKindNames[clamp_index(iSpeedKind, 4)],
                kSpeedUnitTexts[clamp_index(iSpeedUnit, 4)]);
}

// Units 0 (m/s) and 3 ([-]) both give 1.
double TARN_GRAPH::SpeedFactor() const {
  if (iSpeedUnit == 1) return kKmhPerMs;
  if (iSpeedUnit == 2) return kKnotsPerMs;
  return 1.0;
}

// The Mach kind wins over any unit; otherwise the value in the chosen unit is returned.
double TARN_GRAPH::Pick(const SPEED_VALUE& v) const {
  if (iSpeedKind == 3) return v.mach;
  if (iSpeedUnit == 1) return v.kmh;
  if (iSpeedUnit == 2) return v.knots;
  return v.ms;
}

// The linked chart updates first from its own settings. The chosen speed table, scaled by the unit
// factor (Mach unscaled), overwrites the x values, e.g. TAS with unit 2 gives dTAS * kKnotsPerMs.
// Speed tables left empty by FillRows give zero rows, so dXR stays as mapped.
void TARN_GRAPH::SelectSpeedAxis() {
  if (pNext) pNext->SelectSpeedAxis();
  const std::vector<std::vector<double>>* source = &dXTAS;
  if (iSpeedKind == 1) source = &dXEAS;
  if (iSpeedKind == 2) source = &dXIAS;
  if (iSpeedKind == 3) source = &dXMach;
  const double factor = iSpeedKind == 3 ? 1.0 : SpeedFactor();
  const int rows = std::min<int>(iNoRows, static_cast<int>(std::min(source->size(), dXR.size())));
  for (int r = 0; r < rows; ++r) {
    const int n = std::min<int>(iNoV, static_cast<int>(std::min((*source)[r].size(), dXR[r].size())));
    for (int p = 0; p < n; ++p) dXR[r][p] = (*source)[r][p] * factor;
  }
}

void TARN_GRAPH::Reset() {
  SetTitles();
  SetBoundaries();
}

// Does nothing until a window is attached.
void TARN_GRAPH::ApplyAxes() {
  if (!iWinSet || !pWin) return;
  pWin->SetCaptions(cXlabel, cYlabel);
  pWin->SetLog(iLogX, iLogY);
}

void TARN_GRAPH::VisibleRange(double& lo, double& hi) {
  if (hi - lo >= kMinVisibleSpan) return;
  const double centre = 0.5 * (lo + hi);
  const double half = std::fabs(centre) < kMinVisibleSpan ? 1.0 : 0.1 * std::fabs(centre);
  lo = centre - half;
  hi = centre + half;
}

bool TARN_GRAPH::BeginDraw() {
  if (!iWinSet || !pWin) return false;
  ApplyAxes();
  return true;
}

// The label and x table are chosen before BeginDraw, so ApplyAxes hands the window the new
// caption; zero lines are switched off.
bool TARN_GRAPH::BeginSpeedDraw() {
  if (!iWinSet || !pWin) return false;
  SetSpeedLabel();
  SelectSpeedAxis();
  BeginDraw();
  pWin->SetZeroLines(0);
  return true;
}

// Widens a data range so that points on its ends are drawn whole inside the
// frame, not cut by it (nothing for a range without points).
void TARN_GRAPH::PadDataRange(double& lo, double& hi, int log) {
  // An empty (inverted) or non-finite range is left unchanged. A log axis is widened by a factor;
  // a linear axis by kDataPadShare of the span, or of max(|hi|,1) for a zero span, e.g. 0..0
  // becomes -kDataPadShare..kDataPadShare.
  if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) return;
  if (log) {
    lo /= kDataPadFactor;
    hi *= kDataPadFactor;
    return;
  }
  const double span = hi - lo;
  const double m = span > 0 ? kDataPadShare * span : kDataPadShare * std::max(std::fabs(hi), 1.0);
  lo -= m;
  hi += m;
}

// Widens the caller's boundary range by the padded data of this chart and its linked chart, but
// only while data exists and is shown.
void TARN_GRAPH::MergeRange(double& xmin, double& xmax, double& ymin, double& ymax) {
  if (iData && iShowData) {
    double x0 = kRangeStartMin, x1 = kRangeStartMax, y0 = kRangeStartMin, y1 = kRangeStartMax;
    GetDataRange(x0, x1, y0, y1, 1);
    if (pNext && pNext->iData) pNext->GetDataRange(x0, x1, y0, y1, 1);
    PadDataRange(x0, x1, iLogX);
    PadDataRange(y0, y1, iLogY);
    xmin = std::min(xmin, x0);
    xmax = std::max(xmax, x1);
    ymin = std::min(ymin, y0);
    ymax = std::max(ymax, y1);
  }
}

// Default axis of 50..200 m/s in the chosen unit; for Mach, speed_value gives 0..0.8.
void TARN_GRAPH::DefaultSpeedRange(double& lo, double& hi) const {
  lo = Pick(speed_value(50, 0));
  hi = Pick(speed_value(200, 0.8));
}

// With data shown, the x range becomes the padded data range and no longer the given x_lo..x_hi,
// while the y range keeps y_low..y_high and widens to the padded data. GetDataRange with merge 0
// overwrites the y start values before the linked chart merges in.
void TARN_GRAPH::SpeedRange(double x_lo, double x_hi, double y_low, double y_high, double& xmin, double& xmax,
                            double& ymin, double& ymax) {
  xmin = x_lo;
  xmax = x_hi;
  ymin = y_low;
  ymax = y_high;
  if (iData && iShowData) {
    double dy0 = kRangeStartMin, dy1 = -kRangeStartMin;
    GetDataRange(xmin, xmax, dy0, dy1, 0);
    if (pNext && pNext->iData) pNext->GetDataRange(xmin, xmax, dy0, dy1, 1);
    PadDataRange(xmin, xmax, iLogX);
    PadDataRange(dy0, dy1, iLogY);
    ymin = std::min(y_low, dy0);
    ymax = std::max(y_high, dy1);
  }
}

// dShownRange keeps the final ranges so that DrawGridNote can place its note inside the frame.
void TARN_GRAPH::SetRanges(double& xmin, double& xmax, double& ymin, double& ymax) {
  VisibleRange(xmin, xmax);
  VisibleRange(ymin, ymax);
  pWin->SetXRange(xmin, xmax);
  pWin->SetYRange(ymin, ymax);
  dShownRange[0] = xmin;
  dShownRange[1] = xmax;
  dShownRange[2] = ymin;
  dShownRange[3] = ymax;
}

void TARN_GRAPH::DrawBoundaries() {
  pWin->Draw(dX.data(), dY.data(), iNoCurves, iNoD.data(), iC.data(), fW.data(), iS.data(), iCen.data());
}

void TARN_GRAPH::Text(const char* text, double x, double y, int colour, int font, int size) {
  pWin->TextAt(text, x, y, colour, font, size);
}

// The single-text helpers pass a one-element array to the window's multi-line calls.
void TARN_GRAPH::TextIn(const char* text, double x, double y, double rx, double ry, int colour, int font, int size) {
  pWin->RegionTextLinesAt(1, &text, x, y, rx, ry, colour, font, size);
}

void TARN_GRAPH::LinesIn(std::initializer_list<const char*> lines, double x, double y, double rx, double ry,
                         int colour, int font, int size) {
  std::vector<const char*> v(lines);
  pWin->RegionTextLinesAt(static_cast<int>(v.size()), v.data(), x, y, rx, ry, colour, font, size);
}

void TARN_GRAPH::LinesWithin(std::initializer_list<const char*> lines, double x, double y, double x_lo, double x_hi,
                             double y_lo, double y_hi, int colour, int font, int size) {
  const std::vector<const char*> v(lines);
  pWin->TextLinesWithin(static_cast<int>(v.size()), v.data(), x, y, x_lo, x_hi, y_lo, y_hi, colour, font, size);
}

void TARN_GRAPH::LineText(const char* text, double x, double y, int boundary, int colour, int font, int size) {
  pWin->LineTextLinesAt(1, &text, x, y, boundary, colour, font, size);
}

void TARN_GRAPH::LineLines(std::initializer_list<const char*> lines, double x, double y, int boundary, int colour,
                           int font, int size) {
  std::vector<const char*> v(lines);
  pWin->LineTextLinesAt(static_cast<int>(v.size()), v.data(), x, y, boundary, colour, font, size);
}

void TARN_GRAPH::Lines(std::initializer_list<const char*> lines, double x, double y, int colour, int font,
                       int size) {
  const std::vector<const char*> v(lines);
  pWin->TextLinesAt(static_cast<int>(v.size()), v.data(), x, y, colour, font, size);
}

void TARN_GRAPH::NotIdentified(double x, double y) {
  // Results handed to the chart count as shown: the chart's first drawing
  // comes before its first ShowData and must already say so.
  const bool shown = iShown == 1 || (pResults != nullptr && iNoTot > 0);
  // The note appears only once results count as shown and no row yielded points.
  if (shown && iData == 0) {
    const char* text = cDynRes;
    pWin->NoteLinesAt(1, &text, x, y, kNotIdentifiedColour, kNotIdentifiedFont, kNotIdentifiedSize);
  }
}

// Without shown data, both axes are fixed at 0..1, which is the frame in which the note at (0.4,
// 0.25) is placed.
void TARN_GRAPH::Draw() {
  if (!BeginDraw()) return;
  if (iData == 0 || iShowData == 0) {
    pWin->SetXRange(0, 1);
    pWin->SetYRange(0, 1);
    dShownRange[0] = dShownRange[2] = 0.0;
    dShownRange[1] = dShownRange[3] = 1.0;
  }
  DrawBoundaries();
  NotIdentified(0.4, 0.25);
}

void TARN_GRAPH::DrawRows(const std::vector<ROW_DRAWING>& rows, const std::vector<std::vector<char>>& names,
                          const std::vector<int>& colours, std::vector<int>* stipples, const std::vector<int>& markers,
                          std::vector<bool>* shows) {
  // A grid of more altitudes than the chart has styles repeats them: those
  // rows take dash patterns of their own, so that no two rows of different
  // names look alike on the chart or in the legend.
  std::vector<std::string> texts;
  for (const std::vector<char>& t : names) texts.emplace_back(t.data());
  *stipples = chart_distinct_stipples(colours, *stipples, markers, texts);
  // A row without x or y is not drawn, and its show flag stays false, which keeps it out of the
  // legend.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].x && rows[i].y)
      (*shows)[i] = DrawRow(*rows[i].x, *rows[i].y, rows[i].n, colours[i], (*stipples)[i], markers[i]);
}

bool TARN_GRAPH::DrawRow(const std::vector<double>& x, const std::vector<double>& y, int n, int colour, int stipple,
                         int marker) {
  std::vector<double> px, py;
  // Drops non-finite points and those Placeable rejects; the result tells whether the kept curve
  // shows in the view.
  n = std::min<int>(n, static_cast<int>(std::min(x.size(), y.size())));
  for (int p = 0; p < n; ++p) {
    if (!std::isfinite(x[p]) || !std::isfinite(y[p]) || !Placeable(x[p], iLogX) || !Placeable(y[p], iLogY)) continue;
    px.push_back(x[p]);
    py.push_back(y[p]);
  }
  pWin->DrawCurve(px.data(), py.data(), static_cast<int>(px.size()), colour, kRowWidth, stipple, marker);
  return pWin->CurveShows(px.data(), py.data(), static_cast<int>(px.size()), marker);
}

void TARN_GRAPH::DrawShownLegend(const std::vector<std::vector<char>>& names, const std::vector<int>& colours,
                                 const std::vector<int>& stipples, const std::vector<int>& markers,
                                 const std::vector<bool>& shows) {
  // Rows only for the polylines that show in the view.
  std::vector<const char*> row_names;
  std::vector<int> row_colours, row_stipples, row_markers;
  // The legend keeps the rows' order, skipping those whose curve does not show.
  for (size_t i = 0; i < names.size() && i < shows.size(); ++i) {
    if (!shows[i]) continue;
    row_names.push_back(names[i].data());
    row_colours.push_back(colours[i]);
    row_stipples.push_back(stipples[i]);
    row_markers.push_back(markers[i]);
  }
  if (row_names.empty()) return;
  pWin->DrawLegend(static_cast<int>(row_names.size()), row_colours.data(), row_stipples.data(), row_markers.data(),
                   row_names.data());
}

void TARN_GRAPH::ShowData() {
  iShown = 1;
  if (!iWinSet || !pWin) return;
  pWin->SetMarkerSize(kShownMarkerSize);
  // The grid note is drawn even when no row has points.
  DrawGridNote();
  if (iData != 1) return;
  // A second set's rows follow this chart's rows: with 3 and 2 rows, n is 5 and slots 3 and 4 come
  // from pNext. The first set uses style set 0 and the second uses set 2, and r % kNoStyles makes
  // styles repeat on long grids.
  TARN_GRAPH* other = (iSecond == 1 && pNext) ? pNext : nullptr;
  const int n = iNoRows + (other ? other->iNoRows : 0);
  std::vector<std::vector<char>> tekst(n, std::vector<char>(kLegendSize, '\0'));
  std::vector<int> colours(n), stipples(n), markers(n);
  std::vector<bool> shows(n, false);
  std::vector<ROW_DRAWING> rows(n);
  auto entry = [&](int slot, const TARN_GRAPH* g, int r, int set, const char* set_name) {
    const int e = r % kNoStyles;
    rows[slot] = ROW_DRAWING{&g->dXR[r], &g->dYR[r], g->iNoRD[r]};
    const char* legend = r < static_cast<int>(g->cLegend.size()) ? g->cLegend[r].data() : "";
    std::snprintf(tekst[slot].data(), kLegendSize, "%s%s", legend, set_name ? set_name : "");
    colours[slot] = iColR[set][e];
    stipples[slot] = iStylR[set][e];
    markers[slot] = iCenR[set][e];
  };
  for (int r = 0; r < iNoRows; ++r) entry(r, this, r, 0, cSetName1);
  if (other) {
    for (int r = 0; r < other->iNoRows; ++r) entry(iNoRows + r, other, r, 2, cSetName2);
  }
  DrawRows(rows, tekst, colours, &stipples, markers, &shows);
  if (pWin->LegendOn()) DrawShownLegend(tekst, colours, stipples, markers, shows);
  for (int i = 0; i < n; ++i) trace_release("cTekst[i]", tekst[i].data());
  trace_release("cTekst", tekst.data());
}

void TARN_GRAPH::DrawGridNote() {
  std::vector<std::string> lines;
  // Splits a note at newlines, giving one prefixed line per piece; "a\nb" gives two lines and a
  // trailing newline adds no empty line.
  auto add = [&lines](const std::string& note, const char* prefix) {
    for (std::size_t at = 0; at < note.size();) {
      const std::size_t end = note.find('\n', at);
      lines.push_back(std::string(prefix ? prefix : "") + note.substr(at, end - at));
      at = end == std::string::npos ? note.size() : end + 1;
    }
  };
  const TARN_GRAPH* other = (iSecond == 1 && pNext) ? pNext : nullptr;
  // With two sets each line says whose it is: the set's name (which the
  // legend appends to its lines' names, hence without its leading blanks)
  // or, for a set without a name, what it is. The program leaves the name
  // of the open loop empty when it compares it with the closed loop.
  auto prefix = [](const char* name, const char* unnamed) {
    // Leading blanks are dropped, so "  2nd" gives "2nd: " and an empty name gives the fallback
    // text, e.g. "open loop: ".
    std::string p = name ? name : "";
    p.erase(0, p.find_first_not_of(' '));
    return (p.empty() ? std::string(unnamed) : p) + ": ";
  };
  // A chart that shows the open loop alone after a closed-loop run says so
  // too: its note is not the closed loop's.
  if (other) {
    add(sGridNote, prefix(cSetName1, "open loop").c_str());
    add(other->sGridNote, prefix(cSetName2, "second set").c_str());
  } else if (iOpenLoopOnly) {
    add(sGridNote, prefix(cSetName1, "open loop").c_str());
  } else {
    add(sGridNote, nullptr);
  }
  if (lines.empty()) return;
  // Top left inside the frame (the legend is wanted at the top right).
  auto at = [](double lo, double hi, double f, int log) {
    // On a log axis with positive ends the position is geometric (1..100 at 0.5 gives 10);
    // otherwise it is linear.
    return log && lo > 0.0 && hi > 0.0 ? lo * std::pow(hi / lo, f) : lo + f * (hi - lo);
  };
  const double x = at(dShownRange[0], dShownRange[1], kGridNoteX, iLogX);
  const double y = at(dShownRange[2], dShownRange[3], kGridNoteY, iLogY);
  std::vector<const char*> texts;
  for (const std::string& l : lines) texts.push_back(l.c_str());
  pWin->NoteLinesAt(static_cast<int>(texts.size()), texts.data(), x, y, kNotIdentifiedColour, kGridNoteFont,
                    kGridNoteSize);
}
