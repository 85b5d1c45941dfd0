// Phugoid criteria charts (mode code 1): SC_PH_ICAO (ICAO recommended
// phugoid characteristics, period [s] against 2 zeta omega [rad/s]),
// SC_PH_MIL_DR (MIL-F-8785C minimum damping ratio, Levels 1 and 2, against
// airspeed) and SC_PH_MIL_T2 (MIL-F-8785C minimum time to double amplitude
// [s], Level 3, against airspeed).
#pragma once

#include "criteria_charts/tarn_graph.h"

class SC_PH_ICAO : public TARN_GRAPH {
 public:
  explicit SC_PH_ICAO(CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  void Draw() override;
};

class SC_PH_MIL_DR : public TARN_GRAPH {
 public:
  explicit SC_PH_MIL_DR(CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  void Draw() override;
  int HasSpeedAxis() const override { return 1; }
};

class SC_PH_MIL_T2 : public TARN_GRAPH {
 public:
  explicit SC_PH_MIL_T2(CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  void Draw() override;
  int HasSpeedAxis() const override { return 1; }
};
