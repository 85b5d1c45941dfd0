// ENVELOPE_GRAPH: the flight-envelope chart of the Envelope tab and the
// rows it draws - altitude against the minimum and the maximum airspeed of
// the chosen kind (0 Mach, 1 TAS, 2 EAS, 3 IAS [m/s]), two blue lines and
// no legend; the lower caption says which speeds the lines are, the title
// where they lie beyond the aircraft data. FindSpeedLimits runs the speed-limit search with the toolkit
// kept responsive between trims.
#pragma once

#include <cstdint>

#include "analysis/envelope_search.h"
#include "analysis/perf_records.h"

class GRAPH2D_CLASS;

class ENVELOPE_GRAPH {
 public:
  static constexpr int kBlocks = 9;
  static constexpr int kBlue = 1;
  static constexpr int kSolid = 0xFFFF;

  // graph: the tab's chart panel (may be null for computations without a
  // display); its "Legend" button is switched off and hidden.
  explicit ENVELOPE_GRAPH(GRAPH2D_CLASS* graph);
  ~ENVELOPE_GRAPH();
  ENVELOPE_GRAPH(const ENVELOPE_GRAPH&) = delete;
  ENVELOPE_GRAPH& operator=(const ENVELOPE_GRAPH&) = delete;

  void FreeTables();
  void AllocTables(int count);
  // Copies the first n rows of both tables into the plot array (and their
  // largest angle of attack into dAlphaTop), then frees the tables. n is
  // held in [0, the rows allocated].
  void SetPointCount(int n);
  void SetCurves(int kind);
  void SetTitles();

  // The speed-limit search on the source (all loop switches off, trim
  // mode); between trims the toolkit handles pending events.
  static int32_t FindSpeedLimits(TRIM_SOURCE& source, ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H,
                                 double start_speed, int set);

  double* XX = nullptr;  // 9 blocks of n values (altitude, then Vmin and Vmax speeds)
  GRAPH2D_CLASS* graph = nullptr;
  int iCount[2] = {0, 0};
  const double* pX[2] = {nullptr, nullptr};
  const double* pY[2] = {nullptr, nullptr};
  int iColor[2] = {kBlue, kBlue};
  int iStyl[2] = {kSolid, kSolid};
  int iCentr[2] = {0, 0};
  int n = 0;
  int iKind = 1;
  ENVELOPE_POINT* VminTab = nullptr;
  ENVELOPE_POINT* VmaxTab = nullptr;
  int iRows = 0;  // rows allocated in the tables
  // Largest Mach number the aircraft data cover (0: no limit); SetTitles
  // names it in the chart's title when the rows go beyond it.
  double dMachData = 0.0;
  // Largest angle of attack [deg] the aero tables cover (0: no limit), and
  // the largest trim angle of attack of the rows SetPointCount took;
  // SetTitles names the limit in the title when the rows go beyond it.
  double dAlphaData = 0.0;
  double dAlphaTop = 0.0;
  char cNote[200] = {};
  char cTitle[128] = {};
};
