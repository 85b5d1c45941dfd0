// Recognition of the aircraft's eight modes among the roots of the
// closed-loop linear model (control channels active, 28 states: u, v, w,
// p, q, r, theta, phi, then the channel states). Each root of a reference
// analysis (the open loop of the same condition, or the previous step of a
// gain sweep), in turn, takes its nearest closed-loop root whose
// eigenvector is dominated by a state of the same kind of motion
// (longitudinal states at even places, lateral at odd ones) and that no
// other place holds; the eight chosen vectors are reduced to the
// rigid-body states and named with the open-loop rules on u..r (the two
// members of a pair held in two places by one name). The result
// has the shape of an open-loop EIGEN_RESULT, with the closed loop's other
// roots listed beside the eight, so that every root is in it once.
//
// Some channel states are driven by no aircraft state, directly or through
// other channel states: the pilot's remnant filter, the frozen states of
// channels that are off. Their roots belong to no aircraft mode and are
// never chosen; the result lists them apart as channel roots. Which states
// those are is read off the matrix (UndrivenStates), and a root is theirs
// when its eigenvector moves them at all: the aircraft's roots leave them
// at rest.
#pragma once

#include <vector>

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
  // The eight roots as the base class gives them, and the other roots.
  void GetResults(EIGEN_RESULT& result) const override;

  // The channel states of the n x n row-major matrix a that no aircraft
  // state (places 0..7) drives, directly or through other channel states:
  // true at place i when row i has no entry from a driven state, however
  // long the chain. Exact zeros count as no coupling.
  static std::vector<bool> UndrivenStates(const double* a, int n);

 private:
  // Keeps each distinct root that no place holds (holder[i] < 0) and whose
  // conjugate no place holds once, a pair by its member with Im > 0: first
  // the aircraft's (not channel[i], largest physical modulus moduli[i * 28
  // + s] on a rigid-body state), then the channels'.
  void ListOtherRoots(const std::vector<double>& re, const std::vector<double>& im,
                      const std::vector<bool>& channel, const double* moduli, const std::vector<int>& holder,
                      const std::vector<int>& partner);

  int choice_[LIN_STATE_COUNT] = {};
  bool identified_[LIN_STATE_COUNT] = {};    // the place found a root of its kind
  std::vector<double> other_re_, other_im_;  // distinct other roots, Im >= 0
  std::vector<int32_t> other_aircraft_;      // 1: the aircraft's root, 0: the channels' root
};
