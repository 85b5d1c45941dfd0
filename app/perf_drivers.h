// What the envelope, turn and range-and-endurance drivers of TARN_MAIN
// (envelope_driver.cpp, turn_driver.cpp, range_driver.cpp) need besides the
// tabs: PERF_ANALYSES, the speed-limit search and the analysis engine's turn
// operations behind one replaceable interface (the application runs them on
// its analysis engine, tests script them), and PERF_DRIVER_STATE, the
// drivers' computation states kept in the application object.
//
// Units: speeds m/s (turn rows km/h, as the engine stores them), altitudes
// m, roll angles deg.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/perf_records.h"
#include "analysis/reg_turn.h"
#include "analysis/tabs/turn_tab.h"

class ANALYSIS_ENGINE;
class MainWindow;

// A chart without results: a light grey area, as before its first chart.
constexpr int kBlankChartColour = 7;

class PERF_ANALYSES {
 public:
  virtual ~PERF_ANALYSES() = default;
  // The speed-limit search at altitude H: 1 both limits found, 0 the
  // maximum not (vmax := vmin), -1 no equilibrium (rows untouched).
  virtual int32_t FindSpeedLimits(const char* folder, ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H,
                                  double start_speed, int set) = 0;
  // The turn grid and the aero data set of the single turn (0 or 1).
  virtual void SetEnvelope(const char* folder, double vmin, double vmax, double hmin, double hmax, int nv,
                           int nh, int set) = 0;
  // One turn with the set of the last SetEnvelope; a turn that does not
  // trim leaves status -1 in point.
  virtual void AnalyseTurnPoint(const char* folder, double H, double V, double phi, TURN_POINT* point) = 0;
  // Minimum-radius turns over the grid of the last SetEnvelope (nH x nV rows
  // per set, set 2's after set 1's); sets 0, 1 or 2 (both).
  virtual std::vector<TURN_POINT> ComputeTurnTab(double nmax, int sets, const TURN_PROGRESS& progress) = 0;
  // Turns at three roll angles at altitude H over the grid's airspeeds
  // (block set * 3 + angle of nV rows).
  virtual std::vector<TURN_POINT> ComputeTurnTabFi(const double phi[3], double H, int sets,
                                                   const TURN_PROGRESS& progress) = 0;
};

// The operations on the application's analysis engine; the search polls
// the toolkit between trims.
class ENGINE_PERF_ANALYSES : public PERF_ANALYSES {
 public:
  explicit ENGINE_PERF_ANALYSES(ANALYSIS_ENGINE& engine) : engine_(engine) {}
  int32_t FindSpeedLimits(const char* folder, ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H,
                          double start_speed, int set) override;
  void SetEnvelope(const char* folder, double vmin, double vmax, double hmin, double hmax, int nv, int nh,
                   int set) override;
  void AnalyseTurnPoint(const char* folder, double H, double V, double phi, TURN_POINT* point) override;
  std::vector<TURN_POINT> ComputeTurnTab(double nmax, int sets, const TURN_PROGRESS& progress) override;
  std::vector<TURN_POINT> ComputeTurnTabFi(const double phi[3], double H, int sets,
                                           const TURN_PROGRESS& progress) override;

 private:
  TURN_GRID Grid() const;
  ANALYSIS_ENGINE& engine_;
};

struct PERF_DRIVER_STATE {
  static constexpr int kLabelSize = 64;

  // Labels of the "Computation progress" bar, one per driver; the envelope
  // and range drivers write "Compute" into theirs on every call.
  char cEnvProgress[kLabelSize] = "Compute";
  char cTurnProgress[kLabelSize] = "Compute";
  char cRangeProgress[kLabelSize] = "Compute";

  // Presses of the Envelope tab's two buttons, noted by their callbacks.
  int iEnvComputePressed = 0;
  int iEnvEnvelopePressed = 0;
  int iEnvCallbacks = 0;  // the callbacks are installed

  // The turn tables with the counts they were computed with, and the set
  // choices (0, 1, 2) of the last computation of each kind.
  TURN_TABLES sTurnTables;
  int iMinRadiusChoice = 0;
  int iFixedRollChoice = 0;

  // Counts and passes of the range table pRangeOut.
  int iRangeNH = 0, iRangeNV = 0, iRangePasses = 0;

  // 1: the chart's picture still shows results that were dropped while its
  // tab was hidden; the tab's handler clears it when the tab is shown.
  int iStaleEnvelope = 0, iStaleTurn = 0, iStaleRange = 0;

  PERF_ANALYSES* pEngineAnalyses = nullptr;  // owned, made on first use
};

// The "Computation progress" window of the drivers: shown with the bar at 0
// and an empty label; a step writes format (one %d, the value) into label,
// which the bar shows, and sets the bar to value; then hidden.
void perf_progress_begin(MainWindow& window, char* label);
void perf_progress_step(MainWindow& window, char* label, const char* format, int value);
void perf_progress_end(MainWindow& window);
// A step whose label text is already written (label stays in use).
void perf_progress_show(MainWindow& window, const char* label, int value);
