// Lateral criteria charts against airspeed, one curve per altitude over
// horizontal level lines: SC_DR_CS (CS-23 Dutch roll, -xi/eta = -Re/|Im|),
// SC_R_MIL_A/_B/_C (MIL-F-8785C maximum roll-mode time constant [s] per
// flight phase and aircraft class), SC_S_MIL_AC and SC_S_MIL_B (minimum
// spiral time to double [s], -T1/2) and SC_RS_MIL_BC (roll-spiral
// zeta x omega [rad/s]).
#pragma once

#include "criteria_charts/tarn_graph.h"

// Common drawing of the lateral charts; each chart gives its mode, plotted
// quantity, lines, default Y range, texts and note position.
class LATERAL_CHART : public TARN_GRAPH {
 public:
  explicit LATERAL_CHART(CHART_WINDOW* window) : TARN_GRAPH(window) {}
  void Draw() override;
  int HasSpeedAxis() const override { return 1; }

 protected:
  // Y range without data and the Y of the "not identified" note; its X in
  // m/s (converted to the axis unit, 0.2 for Mach).
  virtual void DefaultY(double& low, double& high) const = 0;
  virtual void NotePosition(double& x_ms, double& y) const = 0;
  // Texts at x = xmin + offset.
  virtual void Labels(double xmin) = 0;
  // Roll-mode charts write their lines here.
  virtual void BeforeDraw() {}
  double LevelOffset() const { return Pick(speed_value(3, 0.02)); }
  double SmallOffset() const { return Pick(speed_value(1, 0.01)); }
  // One horizontal line (0, y)-(1000, y) per level, solid, width 2.5.
  void SetLevelLines(std::initializer_list<double> ys, std::initializer_list<int> colours);
};

class SC_DR_CS : public LATERAL_CHART {
 public:
  explicit SC_DR_CS(CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;

 protected:
  void DefaultY(double& low, double& high) const override;
  void NotePosition(double& x_ms, double& y) const override;
  void Labels(double xmin) override;
};

class SC_R_MIL_MAIN : public LATERAL_CHART {
 public:
  explicit SC_R_MIL_MAIN(CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  virtual void SetPhaseLimits() {}

 protected:
  void DefaultY(double& low, double& high) const override;
  void NotePosition(double& x_ms, double& y) const override;
  void Labels(double xmin) override;
  void BeforeDraw() override { SetPhaseLimits(); }
  // Writes the three lines at the Level 1, 2 and 3 time constants [s].
  void SetLimits(double level1, double level2, double level3);
};

class SC_R_MIL_A : public SC_R_MIL_MAIN {
 public:
  explicit SC_R_MIL_A(CHART_WINDOW* window = nullptr);
  void SetPhaseLimits() override;
};
class SC_R_MIL_B : public SC_R_MIL_MAIN {
 public:
  explicit SC_R_MIL_B(CHART_WINDOW* window = nullptr);
  void SetPhaseLimits() override;
};
class SC_R_MIL_C : public SC_R_MIL_MAIN {
 public:
  explicit SC_R_MIL_C(CHART_WINDOW* window = nullptr);
  void SetPhaseLimits() override;
};

class SC_S_MIL : public LATERAL_CHART {
 public:
  SC_S_MIL(bool phase_b, CHART_WINDOW* window);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;

 protected:
  void DefaultY(double& low, double& high) const override;
  void NotePosition(double& x_ms, double& y) const override;
  void Labels(double xmin) override;

 private:
  bool phase_b_;
};

class SC_S_MIL_AC : public SC_S_MIL {
 public:
  explicit SC_S_MIL_AC(CHART_WINDOW* window = nullptr) : SC_S_MIL(false, window) {}
};
class SC_S_MIL_B : public SC_S_MIL {
 public:
  explicit SC_S_MIL_B(CHART_WINDOW* window = nullptr) : SC_S_MIL(true, window) {}
};

class SC_RS_MIL_BC : public LATERAL_CHART {
 public:
  explicit SC_RS_MIL_BC(CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;

 protected:
  void DefaultY(double& low, double& high) const override;
  void NotePosition(double& x_ms, double& y) const override;
  void Labels(double xmin) override;
};

// Roll-rate pilot-opinion chart: roll acceleration [rad/s^2] at t = T_R
// against the roll time constant T_R [s] of every flight condition of the
// grid (log X and Y), over the Cooper-Harper rating 3.5, 5.0 and 6.5
// boundaries and six lines of constant steady roll rate.
class SC_R_PO : public TARN_GRAPH {
 public:
  explicit SC_R_PO(CHART_WINDOW* window = nullptr);
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  void Draw() override;
};
