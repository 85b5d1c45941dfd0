// TARN_GRAPH: base of every flying-qualities criterion chart and of the trim
// and mode-characteristics charts. One object holds what one chart page
// shows for one result set of the stability analysis: title and axis
// captions, criterion boundary curves with their styles, the computed mode
// points (one polyline per altitude row that has points), legend texts and
// the point styles. It draws through a CHART_WINDOW (not owned). The chart
// manager makes two of each chart: a first-set chart and its companion
// (pNext) holding the second result set, drawn through the first.
//
// Sequence: SetData (ClearData, FillData, SetLegend), Draw (axes, ranges,
// boundaries, labels), ShowData (points and legend). Speeds are stored in
// m/s and shown per iSpeedKind (0 TAS, 1 EAS, 2 CAS, 3 Mach) and iSpeedUnit
// (0 m/s, 1 km/h, 2 knots, 3 none).
//
// Ranges: an axis range narrower than kMinVisibleSpan is widened before it
// reaches the window, to +-10 % of its centre, or to +-1 when the centre is
// within kMinVisibleSpan of zero, so a constant value always gets a visible
// axis. On a logarithmic axis a value <= 0 has no position: such points are
// left out of the polylines and of the data range.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/stabil_access.h"
#include "criteria_charts/chart_window.h"

// A value given in m/s and in each speed unit, and for a Mach axis.
struct SPEED_VALUE {
  double ms = 0, kmh = 0, knots = 0, mach = 0;
};
// The usual conversion of a value in m/s (3.6 km/h, 1.94384449 knots).
SPEED_VALUE speed_value(double ms, double mach);

// Writes " Delete tab: <name> address = <address>" and a line end to the
// standard error stream: the trace of every released chart array.
void trace_release(const char* name, const void* address);

class TARN_GRAPH : public STB_RES_MAN {
 public:
  static constexpr int kTextSize = 80;
  static constexpr int kLegendSize = 100;
  static constexpr int kNoStyles = 28;
  static constexpr int kStyleSets = 4;
  static constexpr double kKnotsPerMs = 1.94384449;
  static constexpr double kKmhPerMs = 3.6;
  static constexpr double kMinVisibleSpan = 1e-5;

  explicit TARN_GRAPH(CHART_WINDOW* window = nullptr);
  virtual ~TARN_GRAPH();
  TARN_GRAPH(const TARN_GRAPH&) = delete;
  TARN_GRAPH& operator=(const TARN_GRAPH&) = delete;

  virtual void SetTitles();
  virtual void SetBoundaries();
  virtual void FillData(const STAB_POINT* results, int rows, int per_row);
  virtual void SetLegend();
  virtual void Draw();
  virtual void ShowData();
  virtual void SetData(const STAB_POINT* results, int rows, int per_row);
  virtual int HasSpeedAxis() const { return 0; }
  virtual void GetDataRange(double& xmin, double& xmax, double& ymin, double& ymax, int merge);
  virtual void ClearData();

  void SetWindow(CHART_WINDOW* window);
  void SetSpeedLabel();
  void SelectSpeedAxis();
  double SpeedFactor() const;
  void Reset();
  void ApplyAxes();
  void DataRange(double& xmin, double& xmax, double& ymin, double& ymax, int merge);
  void DataRangeTwoY(double& xmin, double& xmax, double& ymin, double& ymax, int merge);
  // The value for the current speed kind and unit.
  double Pick(const SPEED_VALUE& v) const;
  // The zero-span rule of the class comment, on one axis.
  static void VisibleRange(double& lo, double& hi);

  CHART_WINDOW* pWin = nullptr;
  const STAB_POINT* pResults = nullptr;
  int iWinSet = 0;
  char cTitle[kTextSize] = {};
  char cXlabel[kTextSize] = {};
  char cYlabel[kTextSize] = {};
  char cDynRes[kTextSize] = {};
  int iClass = 0;  // 0..3 for Class I..IV
  int iNoDTot = 0;
  std::vector<double> dX, dY;
  std::vector<int> iNoD;
  int iNoCurves = 0;
  int iLogX = 0, iLogY = 0;
  std::vector<int> iC;
  std::vector<float> fW;
  std::vector<int> iS;
  std::vector<int> iCen;
  int iShowData = 0;  // 0 default ranges, 1 fitted to the data
  int iShown = 0;     // set by every ShowData, never cleared
  int iNoLegend = 0;
  int iNoTot = 0;
  int iNoV = 0;  // points per row (airspeeds)
  int iNoH = 0;  // rows (altitudes)
  int iNoStyles = 0;
  int iColR[kStyleSets][kNoStyles] = {};
  int iCenR[kStyleSets][kNoStyles] = {};
  int iStylR[kStyleSets][kNoStyles] = {};
  std::vector<double> dAlt_km;
  int iSpeedKind = 0;
  int iSpeedUnit = 0;
  std::vector<std::vector<double>> dXR, dXTAS, dXEAS, dXIAS, dXMach, dYR, dYR2;
  std::vector<int> iNoRD;
  std::vector<std::vector<char>> cLegend;  // kLegendSize zero-filled chars each
  int iNoRows = 0;
  TARN_GRAPH* pNext = nullptr;
  int iSecond = 0;
  // 1 when the run that gave this chart its set also computed a closed loop
  // that the chart does not show (its set is the open loop alone): each
  // line of its note then says it counts the open loop. Set by the manager.
  int iOpenLoopOnly = 0;
  int iData = 0;
  const char* cSetName1 = nullptr;
  const char* cSetName2 = nullptr;
  // What the plotted rows leave out, one line each: the chart's mode missing
  // at some conditions and unstable roots ("short period not identified at
  // 9 of 12 conditions"); filled with the rows, drawn by ShowData at the
  // top left inside the frame, on lines of its own.
  std::string sGridNote;
  // The ranges last handed to the window (xmin, xmax, ymin, ymax).
  double dShownRange[4] = {0.0, 1.0, 0.0, 1.0};

 protected:
  // One boundary curve: colour, width, stipple and its points.
  struct CURVE {
    int colour;
    float width;
    int stipple;
    std::vector<double> x, y;
  };
  void SetCurves(std::initializer_list<CURVE> curves);
  void AddCurve(int colour, float width, int stipple, const double* x, const double* y, int n);
  void ClearCurves();
  static void SetText(char* field, const char* text);

  // The plotted values of one chart point record: x, y and (two-quantity
  // charts) y2.
  using POINT_MAP = std::function<void(const STB_CHART_POINT&, double& x, double& y, double& y2)>;
  // The common row filling: per row the points of mode through
  // collect_mode_points (or gather, when given), kept rows packed from 0.
  void FillRows(const STAB_POINT* results, int rows, int per_row, int mode, bool speed_tables, bool two_y,
                const POINT_MAP& map,
                const std::function<void(const STAB_POINT*, int, STB_CHART_POINT*, int32_t&)>& gather = nullptr);

  // Draw helpers. BeginDraw: false when no window is bound; otherwise the
  // captions and log flags go to the window.
  bool BeginDraw();
  // Merge form: the default ranges grown by this chart's and the
  // companion's data when fitted to data.
  void MergeRange(double& xmin, double& xmax, double& ymin, double& ymax);
  // Widens a range of data by kDataPadShare of its span (a logarithmic axis
  // by kDataPadFactor), so points on its ends are drawn whole.
  static void PadDataRange(double& lo, double& hi, int log);
  static constexpr double kDataPadShare = 0.05;
  static constexpr double kDataPadFactor = 1.15;
  // Speed-axis form: X the data range (chart, then companion), Y the data
  // range joined with [y_low, y_high]; defaults without fitted data.
  void SpeedRange(double x_lo, double x_hi, double y_low, double y_high, double& xmin, double& xmax, double& ymin,
                  double& ymax);
  // The default X range of a speed axis: 0..0.8 Mach or 50..200 m/s.
  void DefaultSpeedRange(double& lo, double& hi) const;
  // Makes the ranges visible (zero-span rule) and hands them to the window.
  void SetRanges(double& xmin, double& xmax, double& ymin, double& ymax);
  // Speed-axis criteria charts: caption and X values for the speed kind
  // and unit, then BeginDraw; zero lines off.
  bool BeginSpeedDraw();
  // The boundary curves through the window's full picture.
  void DrawBoundaries();
  // Region labels: the region is the one where (x, y) lies, or the one
  // where the point (rx, ry) lies (In), wherever the label is wanted.
  void Text(const char* text, double x, double y, int colour, int font, int size);
  void Lines(std::initializer_list<const char*> lines, double x, double y, int colour, int font, int size);
  void TextIn(const char* text, double x, double y, double rx, double ry, int colour, int font, int size);
  void LinesIn(std::initializer_list<const char*> lines, double x, double y, double rx, double ry, int colour,
               int font, int size);
  // A region label whose text names one direction of its region, kept
  // within the data limits (x_lo to x_hi, y_lo to y_hi; NaN: open).
  void LinesWithin(std::initializer_list<const char*> lines, double x, double y, double x_lo, double x_hi,
                   double y_lo, double y_hi, int colour, int font, int size);
  // Labels of boundary number `boundary` (DrawBoundaries' curves in order),
  // wanted at (x, y), placed beside their line.
  void LineText(const char* text, double x, double y, int boundary, int colour, int font, int size);
  void LineLines(std::initializer_list<const char*> lines, double x, double y, int boundary, int colour, int font,
                 int size);
  // cDynRes at (x, y) in colour 12, font 13, size 16 once the chart was
  // shown or given results, and holds no point.
  void NotIdentified(double x, double y);
  // The grid notes of this chart and its companion inside the frame.
  void DrawGridNote();
  // One row polyline with the point-style set and entry; points without a
  // position on a log axis are left out. True when it shows in the view.
  // One row of results to draw: its points (null: nothing to draw).
  struct ROW_DRAWING {
    const std::vector<double>* x = nullptr;
    const std::vector<double>* y = nullptr;
    int n = 0;
  };
  // Draws the rows in their styles, a row repeating the style of a row of
  // another name in a dash pattern of its own (written back to *stipples);
  // *shows tells which rows show in the view.
  void DrawRows(const std::vector<ROW_DRAWING>& rows, const std::vector<std::vector<char>>& names,
                const std::vector<int>& colours, std::vector<int>* stipples, const std::vector<int>& markers,
                std::vector<bool>* shows);
  bool DrawRow(const std::vector<double>& x, const std::vector<double>& y, int n, int colour, int stipple, int marker);
  // The legend of the rows whose polylines show (shows[i]), in their order.
  void DrawShownLegend(const std::vector<std::vector<char>>& names, const std::vector<int>& colours,
                       const std::vector<int>& stipples, const std::vector<int>& markers,
                       const std::vector<bool>& shows);
  // Whether a value has a position on the axis (log axes: > 0).
  bool Placeable(double v, int log) const { return !log || v > 0; }

 private:
  void AllocTexts();
  void InitStyles();
};
