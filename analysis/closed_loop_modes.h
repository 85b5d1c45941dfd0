// Recognition of the aircraft's eight modes among the roots of the
// closed-loop linear model (control channels active, 28 states: u, v, w,
// p, q, r, theta, phi, then the channel states). Each root of a reference
// analysis (the open loop of the same condition, or the previous step of a
// gain sweep) takes its nearest closed-loop root whose eigenvector is
// dominated by a state of the same kind of motion (longitudinal states at
// even places, lateral at odd ones); the eight chosen vectors are reduced
// to the rigid-body states and named with the open-loop rules on u..r.
// The result has the shape of an open-loop EIGEN_RESULT.
#pragma once

#include "analysis/eigen_analysis.h"

struct CLOSED_LOOP_MODEL {
  static constexpr int kN = 28;
  double dA[kN][kN] = {};  // row-major, closed-loop state order
  double dX0[kN] = {};     // trim state (u, v, w used)
  double dMAC = 0.0;       // [m]
  double dSpan = 0.0;      // [m]
  double dLD = 0.0;        // CL/CD at trim
};

class MODE_RECOGNITION : public EIGEN_ANALYSIS {
 public:
  static constexpr int kClosed = CLOSED_LOOP_MODEL::kN;

  MODE_RECOGNITION();
  // True when the closed-loop decomposition succeeded; afterwards the object
  // holds eight roots (Size() 8) for GetResults.
  bool Run(const CLOSED_LOOP_MODEL& model, const EIGEN_RESULT& reference);
  // The closed-loop root chosen for each reference root (after Run).
  const int* Choice() const { return choice_; }

 private:
  int choice_[LIN_STATE_COUNT] = {};
};
