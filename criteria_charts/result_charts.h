// Trim and mode-characteristics charts against airspeed, one curve per
// altitude, without criterion lines: TRIM (one trim value per instance:
// 0 thrust [N], 1 angle of attack, 2 elevator, 3 path angle, 4 sideslip,
// 5 rudder, 6 aileron [deg]), STB_STAB (damping ratio and undamped natural
// frequency [rad/s] of one mode, two curves per altitude), STB_THALF (time
// to half amplitude [s]) and STB_PERIOD (period [s]); the instance of the
// last three is the mode code. These charts always fit their ranges to the
// data and draw the zero lines.
#pragma once

#include "criteria_charts/tarn_graph.h"

// Common drawing of the result charts.
class RESULT_CHART : public TARN_GRAPH {
 public:
  RESULT_CHART(int chart_var, CHART_WINDOW* window) : TARN_GRAPH(window), iChartVar(chart_var) {}
  void Draw() override;
  int HasSpeedAxis() const override { return 1; }

  int iChartVar = 0;
};

class TRIM : public RESULT_CHART {
 public:
  static constexpr int kTrimValues = 7;
  explicit TRIM(int index, CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  // Every valid point of a row as a chart point record, whatever its modes
  // (the calibrated airspeed goes where the mode charts put the indicated).
  static void GatherTrimPoints(const STAB_POINT* points, int count, STB_CHART_POINT* out, int32_t& found);
};

class STB_STAB : public RESULT_CHART {
 public:
  explicit STB_STAB(int mode, CHART_WINDOW* window = nullptr);
  ~STB_STAB() override;
  void SetTitles() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  void SetLegend() override;
  void ShowData() override;
  void SetData(const STAB_POINT* results, int rows, int per_row) override;
  void GetDataRange(double& xmin, double& xmax, double& ymin, double& ymax, int merge) override;
  void ClearData() override;
};

class STB_THALF : public RESULT_CHART {
 public:
  explicit STB_THALF(int mode, CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
};

class STB_PERIOD : public RESULT_CHART {
 public:
  explicit STB_PERIOD(int mode, CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
};
