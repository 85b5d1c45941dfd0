// Short-period criteria charts (mode code 2) without airspeed axis:
// SC_SP_ESDU (ESDU 92006 pilot-opinion contours, undamped natural frequency
// [rad/s] against damping ratio, log X), SC_SP_ICAO (ICAO criteria, time to
// half amplitude [s] against period [s]) and SC_SP_CAP (Control Anticipation
// Parameter [1/s^2 per 1/rad] of Phase B against damping ratio, log X and Y).
// The MIL-F-8785C short-period charts follow in the same header.
#pragma once

#include "criteria_charts/tarn_graph.h"

class SC_SP_ESDU : public TARN_GRAPH {
 public:
  explicit SC_SP_ESDU(CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  void Draw() override;
};

class SC_SP_ICAO : public TARN_GRAPH {
 public:
  explicit SC_SP_ICAO(CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  void Draw() override;
};

class SC_SP_CAP : public TARN_GRAPH {
 public:
  explicit SC_SP_CAP(CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  void Draw() override;
};

// MIL-F-8785C short period: CAP evaluations per flight phase (undamped
// natural frequency [rad/s] against n/alpha [1/rad], log X and Y) and the
// damping-ratio charts against airspeed (phases A and C; phase B).
class SC_SP_MIL_F : public TARN_GRAPH {
 public:
  enum PHASE { PHASE_A = 0, PHASE_B = 1, PHASE_C = 2 };
  SC_SP_MIL_F(PHASE phase, CHART_WINDOW* window);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  void Draw() override;

 private:
  PHASE phase_;
};

class SC_SP_MIL_F_A : public SC_SP_MIL_F {
 public:
  explicit SC_SP_MIL_F_A(CHART_WINDOW* window = nullptr) : SC_SP_MIL_F(PHASE_A, window) {}
};
class SC_SP_MIL_F_B : public SC_SP_MIL_F {
 public:
  explicit SC_SP_MIL_F_B(CHART_WINDOW* window = nullptr) : SC_SP_MIL_F(PHASE_B, window) {}
};
class SC_SP_MIL_F_C : public SC_SP_MIL_F {
 public:
  explicit SC_SP_MIL_F_C(CHART_WINDOW* window = nullptr) : SC_SP_MIL_F(PHASE_C, window) {}
};

class SC_SP_MIL_DR : public TARN_GRAPH {
 public:
  SC_SP_MIL_DR(bool phase_b, CHART_WINDOW* window);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  void Draw() override;
  int HasSpeedAxis() const override { return 1; }

 private:
  bool phase_b_;
};

class SC_SP_MIL_DR_AC : public SC_SP_MIL_DR {
 public:
  explicit SC_SP_MIL_DR_AC(CHART_WINDOW* window = nullptr) : SC_SP_MIL_DR(false, window) {}
};
class SC_SP_MIL_DR_B : public SC_SP_MIL_DR {
 public:
  explicit SC_SP_MIL_DR_B(CHART_WINDOW* window = nullptr) : SC_SP_MIL_DR(true, window) {}
};
