// CRITERIA_CHARTS: the 40 charts of the stability tab for result set 1 and
// their 40 companions for an optional result set 2 (closed-loop results of
// the same grid, or the second aero data set). Hands a table of STAB_POINT
// records to every chart, draws one chosen chart into the tab's chart
// window, and writes the stability results report into a text window.
//
// Chart indices and what each chart is: kChartTable (chart_table.h); the
// criteria come first, then the trim and mode-characteristics results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "criteria_charts/chart_table.h"
#include "criteria_charts/chart_window.h"
#include "criteria_charts/tarn_graph.h"

class OUT_WINDOW;
class Plot2D;

class CRITERIA_CHARTS : public MEMFUN {
 public:
  static constexpr int kCharts = kChartCount;
  // Criteria charts: the rows before the first trim row.
  static const int kCriteria;

  CRITERIA_CHARTS();
  ~CRITERIA_CHARTS();
  CRITERIA_CHARTS(const CRITERIA_CHARTS&) = delete;
  CRITERIA_CHARTS& operator=(const CRITERIA_CHARTS&) = delete;

  // Binds every set-1 chart to the window (not owned); companions stay
  // unbound. The Plot2D form wraps the tab's chart in an adapter the
  // manager keeps.
  void SetWindow(CHART_WINDOW* window);
  void SetWindow(Plot2D* plot);
  void SetData(const STAB_POINT* set1, int nV1, int nH1, const STAB_POINT* set2, int nV2, int nH2, int closed_loop);
  // Every chart and the report without results (another aircraft was
  // loaded): no point, no legend, an empty report.
  void ClearData();
  // 0 black background with white lines, 1 white with black; others ignored.
  void SetBackground(int kind);
  void ShowResultChart(int index);
  void ShowCriterionChart(int index, int aircraft_class);
  void ClearWindow();
  void SetSetNames(int index, const char* name1, const char* name2);
  // The report text of the sets held (thrust column or path column).
  std::string ReportText(int thrust_column) const;
  void ShowReport(OUT_WINDOW* text_window, int thrust_column);
  void ShowReportWindow(OUT_WINDOW* text_window, int thrust_column);
  // Replaces the window's text by the file (alert on failure), then shows it.
  void LoadReport(OUT_WINDOW* text_window, const char* path);
  void MarkPoint(double x, double y);

  TARN_GRAPH* Chart(int index) const { return index >= 0 && index < kCharts ? tarnGraphs[index] : nullptr; }
  TARN_GRAPH* Companion(int index) const { return index >= 0 && index < kCharts ? extGraphs[index] : nullptr; }
  CHART_WINDOW* Window() const { return window_; }

  TARN_GRAPH* tarnGraphs[kCharts] = {};
  TARN_GRAPH* extGraphs[kCharts] = {};
  int iCurrent = -1;
  int iCount = kCharts;
  int iBackground = 0;
  int iLineColour = 0;
  int iFitting = 0;  // 0 default ranges, 1 fitted to the data
  const STAB_POINT* pSet1 = nullptr;
  const STAB_POINT* pSet2 = nullptr;
  int iPoints1 = 0, iPoints2 = 0;
  int iClosedLoop = 0;
  int iSecondSet = 0;
  int iXGrid = 0, iYGrid = 0;
  int iNoV1 = 0, iNoH1 = 0, iNoV2 = 0, iNoH2 = 0;
  int iSpeedKind = 0;
  int iSpeedUnit = 0;
  const char* cSetName1 = nullptr;
  const char* cSetName2 = nullptr;
  // Group sizes: criteria, phugoid, short period, Dutch roll, roll, spiral,
  // roll-spiral, trim, characteristics.
  int iGroups[9] = {};

 private:
  // Whether a closed-loop set 2 is kept from the chart of index.
  static bool OpenLoopOnly(int index);
  void Show(int index);
  CHART_WINDOW* window_ = nullptr;
  std::unique_ptr<CHART_WINDOW> owned_window_;
};

// Appends one result set's report to text (nV airspeeds x nH altitudes,
// altitude-major; points = records in the table). loop names the set where
// the report gives it no heading of its own ("open loop" beside a closed
// loop): its list of unidentified and unstable roots and each line of its
// notes then say whose they are.
void write_stability_report(std::string& text, const STAB_POINT* table, int points, int nV, int nH,
                            int thrust_column, const char* loop = nullptr);
