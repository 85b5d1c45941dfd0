// MIL-F-8785C Dutch roll charts (mode code 3): damping ratio against
// undamped natural frequency [rad/s] with, for Levels 1, 2 and 3, the
// minimum damping line, the minimum frequency line and the minimum
// zeta x omega curve. SC_DR_MIL_MAIN holds the construction, filling and
// drawing; SC_DR_MIL_A, _B and _C write the limits of their flight phase for
// the aircraft class iClass (0..3 = Class I..IV) and the texts naming them.
#pragma once

#include <vector>

#include "criteria_charts/tarn_graph.h"

class SC_DR_MIL_MAIN : public TARN_GRAPH {
 public:
  static constexpr int kNoHyp = 150;

  explicit SC_DR_MIL_MAIN(CHART_WINDOW* window = nullptr);
  ~SC_DR_MIL_MAIN() override;
  void SetTitles() override;
  void SetBoundaries() override;
  void FillData(const STAB_POINT* results, int rows, int per_row) override;
  void Draw() override;
  virtual void SetPhaseLimits() {}
  virtual void SetPhaseLines() {}

  int iNoHyp = kNoHyp;
  std::vector<double> dXL1, dXL2, dXL3, dYL1, dYL2, dYL3;
  int iCL1[3] = {}, iCL2[3] = {}, iCL3[3] = {};
  double dXmin = 0, dXmax = 0, dYmin = 0, dYmax = 0;

 protected:
  // The three curves of one level: minimum damping zeta, minimum frequency
  // omega [rad/s] and minimum product zeta x omega [rad/s].
  void SetLevel(std::vector<double>& x, std::vector<double>& y, double zeta, double omega, double product);
  void DrawLevel(const std::vector<double>& x, const std::vector<double>& y, const int* colours);
};

class SC_DR_MIL_A : public SC_DR_MIL_MAIN {
 public:
  explicit SC_DR_MIL_A(CHART_WINDOW* window = nullptr);
  void SetPhaseLimits() override;
  void SetPhaseLines() override;
};

class SC_DR_MIL_B : public SC_DR_MIL_MAIN {
 public:
  explicit SC_DR_MIL_B(CHART_WINDOW* window = nullptr);
  void SetPhaseLimits() override;
  void SetPhaseLines() override;
};

class SC_DR_MIL_C : public SC_DR_MIL_MAIN {
 public:
  explicit SC_DR_MIL_C(CHART_WINDOW* window = nullptr);
  void SetPhaseLimits() override;
  void SetPhaseLines() override;
};
