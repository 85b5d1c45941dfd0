// AERO_CHARACTERISTICS: what the "Characteristics" tab of the Performance
// program shows - the drag polar of the data and its 200-point parabolic
// approximation, the lift-to-drag factor K = CL/CD and E = CL^3/CD^2 of the
// data points, and the trim lift, drag, angle of attack and K, E over a
// speed range [m/s] at the trim altitude Htrim [m]. Seven charts (types 0-6).
// Owned by PERF_MAIN, which also switches the polar view of PERF_DATA to the
// approximation when "Use for calculation" is on. The trim charts always use
// the data polar (the base arrays), never the approximation, and chart only
// the trim points the data can fly: a lift coefficient within the data's
// polar and not above CLmax (so no angle of attack beyond the data); a note
// in the chart says which speeds are left out and why.
#pragma once

#include <string>
#include <vector>

#include "foundation/memfun.h"
#include "performance/perf_chart.h"

class PERF_DATA;
class Plot2D;

class AERO_CHARACTERISTICS : public MEMFUN {
 public:
  static constexpr int kApproxPoints = 200;
  static constexpr int kTrimPoints = 200;

  AERO_CHARACTERISTICS();
  virtual ~AERO_CHARACTERISTICS() = default;
  AERO_CHARACTERISTICS(const AERO_CHARACTERISTICS&) = delete;
  AERO_CHARACTERISTICS& operator=(const AERO_CHARACTERISTICS&) = delete;

  void SetData(PERF_DATA* d) { data = d; }
  // K and E of every data point.
  void ComputeKE();
  // KE = K/Kf, E/Ef; KEx = CL (kind 0) or AoA (kind 2); kind 1 keeps KEx.
  void ScaleKE();
  // ComputeKE, ScaleKE and type 1 (after every load).
  void AfterLoad();
  // Trim characteristics over [dVminTrim, dVmaxTrim] at Htrim; trimFlown
  // marks the points within the data.
  void ComputeTrim();
  // The lift coefficients a trim point can be flown at: from the polar's
  // smallest to the smaller of its largest and CLmax.
  double TrimLowestCL() const;
  double TrimHighestCL() const;
  // The notes of the trim charts: why the speed range is what it is
  // (sTrimRangeNote) and which speeds are not charted, and why.
  std::vector<std::string> TrimNotes() const;
  // The approximated polar CD = CL^2/(pi ARe) + CD0 over [CLmin, CLmax].
  void BuildApproxPolar(double CLmin, double CLmax, double CD0, double ARe);
  // The chart of the current type (types 3-6 compute the trim first).
  PERF_CHART Chart();
  // Chart() painted on the tab's chart.
  void Draw(Plot2D* plot);

  PERF_DATA* data = nullptr;
  std::vector<double> K, E;    // N each
  std::vector<double> KE, KEx; // 2N each
  int type = -1;     // selected chart 0..6; -1: nothing drawn
  Plot2D* chart = nullptr;
  int nTrim = kTrimPoints;
  std::vector<double> V, CLtrim, CDtrim, AoAtrim;  // nTrim each
  std::vector<double> KEtrim, Vtrim2;              // 2 nTrim each
  // Per trim point: 1 when its lift coefficient lies within the data
  // (TrimLowestCL .. TrimHighestCL) and it is charted, 0 when it is not.
  std::vector<int> trimFlown;
  // Set by the application: why the trim speed range was not set from the
  // operating envelope ("" when it was, or nothing was asked).
  std::string sTrimRangeNote;
  double CDapprox[kApproxPoints] = {};
  double CLapprox[kApproxPoints] = {};
  int Kf = 10;       // divisor of the CL/CD curve
  int Ef = 200;      // divisor of the CL^3/CD^2 curve
  double Htrim = 0;  // trim altitude [m]
  int rebuild = 0;   // 1: rebuild the approximated polar once
};
