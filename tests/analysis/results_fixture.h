// Synthetic analysis results for the results-holder tests. Every value is
// a short formula of the grid indices, so the expected files in
// tests/fixtures/analysis/ could be written from the same formulas without
// running this code (tests/fixtures/analysis/make_expected.py does so).
#pragma once

#include <cstdio>
#include <vector>

#include "analysis/perf_records.h"
#include "analysis/tarn_output.h"
#include "analysis/tarn_output_records.h"
#include "foundation/units.h"
#include "simulation/stab_records.h"

namespace results_fixture {

using units::kRadToDeg;
constexpr int kNH = 2;  // altitudes of the stability grid
constexpr int kNV = 3;  // airspeeds of the stability grid

inline const char* set_name(int set) { return set == 1 ? "Kestrel-9 clean" : "Kestrel-9 flaps 20"; }

// Open-loop stability table of set 1 or 2 (altitude-major). Point (1, 2)
// failed to trim; at (0, 0) the spiral is unidentified; set 2 has no Dutch
// roll anywhere.
inline std::vector<STAB_POINT> stability_points(int set) {
  std::vector<STAB_POINT> t(kNH * kNV);
  for (int i = 0; i < kNH; ++i) {
    for (int k = 0; k < kNV; ++k) {
      STAB_POINT& p = t[i * kNV + k];
      p.dTAS = 50 + 20 * k + 5 * (set - 1);
      p.dEAS = p.dTAS - 3 * i - 1;
      p.dCAS = p.dEAS + 0.5;
      p.dIAS = p.dEAS + 0.25;
      p.dMach = p.dTAS / 340.0;
      p.dH = 1000 + 2000 * i;
      p.iTrimFail = (i == 1 && k == 2) ? 1 : 0;
      if (p.iTrimFail)
        std::snprintf(p.cTrimFailure, sizeof p.cTrimFailure, "%s", "trim failed: elevator -31.5 deg beyond its travel of 30 deg");
      const int32_t modes[8] = {2, 2, 1, 1, 3, 3, 4, 5};
      const double im[8] = {2.0 + 0.1 * k, -(2.0 + 0.1 * k), 0.2, -0.2, 1.2, -1.2, 0.0, 0.0};
      for (int j = 0; j < 8; ++j) {
        p.Eigen.iMode[j] = modes[j];
        // The two members of a pair share their real part.
        const int first = im[j] < 0 ? j - 1 : j;
        p.Eigen.dRe[j] = -(0.25 * (first + 1)) - 0.01 * k - 0.001 * i;
        p.Eigen.dIm[j] = im[j];
        p.Eigen.dUFreq[j] = 1 + j + 0.5 * k;
        p.Eigen.dDampR[j] = 0.1 * (j + 1);
        p.Eigen.dPeriod[j] = 10.0 + j;
        p.Eigen.dTHalf[j] = 2.5 * (j + 1) + i;
      }
      if (i == 0 && k == 0) p.Eigen.iMode[7] = 0;
      if (set == 2) p.Eigen.iMode[4] = p.Eigen.iMode[5] = 0;
      p.Roll.dTR = 0.5 + 0.1 * k;
      p.dThrust = 1000 + 100 * k + 10 * i;
      p.dPath = 0.0;
      p.dAlpha = 2 + 0.5 * k;
      p.dBeta = 0.0;
      p.dElev = -1.5 - 0.25 * k;
      p.dAil = 0.125;
      p.dRud = -0.0625;
      p.dNAlpha = 4.5 + k;
      p.dCLTrim = 0.5 - 0.1 * k;
      p.dCDTrim = 0.03 + 0.001 * k;
      p.dCLCD = p.dCLTrim / p.dCDTrim;
    }
  }
  return t;
}

// Closed-loop table of set 1: the open-loop points with only the short
// period and the Dutch roll recognised and doubled real parts.
inline std::vector<STAB_POINT> fcs_points() {
  std::vector<STAB_POINT> t = stability_points(1);
  for (STAB_POINT& p : t) {
    const int32_t modes[8] = {2, 2, 3, 3, 0, 0, 0, 0};
    for (int j = 0; j < 8; ++j) {
      p.Eigen.iMode[j] = modes[j];
      p.Eigen.dRe[j] *= 2;
    }
  }
  return t;
}

// Three envelope rows of set 1.
inline void envelope_rows(std::vector<ENVELOPE_POINT>& vmin, std::vector<ENVELOPE_POINT>& vmax) {
  vmin.assign(3, ENVELOPE_POINT());
  vmax.assign(3, ENVELOPE_POINT());
  for (int r = 0; r < 3; ++r) {
    ENVELOPE_POINT& lo = vmin[r];
    lo.dH = 2000 * r;
    lo.dTAS = 40 + 5 * r;
    lo.dEAS = lo.dTAS - 2 * r;
    lo.dIAS = lo.dEAS + 1;
    lo.dMach = lo.dTAS / 340.0;
    ENVELOPE_POINT& hi = vmax[r];
    hi.dH = lo.dH;
    hi.dTAS = 120 - 10 * r;
    hi.dEAS = hi.dTAS - 6 * r;
    hi.dIAS = hi.dEAS + 1;
    hi.dMach = hi.dTAS / 340.0;
  }
}
constexpr double kCeiling = 4321.5;

// Range rows of set 1: two altitudes x two airspeeds; the last row found no
// equilibrium: it holds its altitude and values the range command never set.
inline std::vector<RANGE_POINT> range_rows() {
  std::vector<RANGE_POINT> t(4);
  for (int a = 0; a < 2; ++a) {
    for (int v = 0; v < 2; ++v) {
      RANGE_POINT& p = t[a * 2 + v];
      p.dH = 1500 * a;
      p.dTAS = 60 + 15 * v;
      p.dEAS = p.dTAS - 4 * a;
      p.dIAS = p.dEAS + 0.5;
      p.dMach = p.dTAS / 340.0;
      p.dRange[0] = 800 + 10 * v + a;
      p.dRange[1] = 820 + 10 * v;
      p.dRange[2] = 790.25;
      p.dEndur[0] = 5.5 + v;
      p.dEndur[1] = 5.25;
      p.dEndur[2] = 4.75 + 0.5 * a;
    }
  }
  RANGE_POINT& garbage = t[3];
  garbage = RANGE_POINT();
  garbage.dH = 1500;
  garbage.dTAS = garbage.dEAS = garbage.dIAS = garbage.dMach = 9999.0;
  for (int m = 0; m < RANGE_METHOD_COUNT; ++m) garbage.dRange[m] = garbage.dEndur[m] = 9999.0;
  garbage.iNoData = 1;
  return t;
}

// One turn row; table t (0..2 fixed roll angles, 3 minimum radius), row k.
inline TURN_POINT turn_point(int set, int t, int k) {
  TURN_POINT p;
  p.dTAS = 180 + 36 * k + 18 * (set - 1);
  p.dEAS = p.dTAS - 18;
  p.dIAS = p.dEAS + 3.6;
  p.dMach = p.dTAS / 3.6 / 340.0;
  p.dH = t < 3 ? 2500 : 1000;
  p.dPhi = (t < 3 ? 30 + 15 * t : 50 + 5 * k) / kRadToDeg;
  p.dTheta = 0.05 + 0.01 * k;
  p.dGz = 1.25 + 0.1 * t;
  p.dP = 0.001 * k;
  p.dQ = 0.05;
  p.dR = 0.09;
  p.dOmega = 0.1 + 0.01 * k;
  p.dRadius = 500 + 50 * k;
  p.dHalfTurn = 30 + k;
  p.dAlpha = 5 + k;
  p.dBeta = 0.125;
  p.dElev = -3 - k;
  p.dAil = 0.5;
  p.dRud = -0.25;
  p.dThrust = 2000 + 100 * k;
  p.dThrustExcess = 300 - 50 * k;
  return p;
}

// Turn rows of both sets: fixed roll angles 30 and 45 deg with two rows
// each and a third table without rows; minimum radius with three rows.
struct TURN_TABLES {
  std::vector<TURN_POINT> fi[2][3];
  std::vector<TURN_POINT> rad[2];
  TURN_RESULTS record;
};

inline void fill_turns(TURN_TABLES& t, bool set1, bool set2) {
  for (int s = 0; s < 2; ++s) {
    for (int f = 0; f < 2; ++f) {
      for (int k = 0; k < 2; ++k) t.fi[s][f].push_back(turn_point(s + 1, f, k));
    }
    for (int k = 0; k < 3; ++k) t.rad[s].push_back(turn_point(s + 1, 3, k));
  }
  for (int f = 0; f < 3; ++f) {
    TURN_RESULTS_PART& part = t.record.FixedRoll[f];
    part.iSet1 = set1;
    part.iSet2 = set2;
    part.iDim1 = f < 2 ? 1 : 0;
    part.iDim2 = f < 2 ? 2 : 0;
    part.pRows1 = t.fi[0][f].empty() ? nullptr : t.fi[0][f].data();
    part.pRows2 = t.fi[1][f].empty() ? nullptr : t.fi[1][f].data();
  }
  TURN_RESULTS_PART& rad = t.record.MinRadius;
  rad.iSet1 = set1;
  rad.iSet2 = set2;
  rad.iDim1 = 1;
  rad.iDim2 = 3;
  rad.pRows1 = t.rad[0].data();
  rad.pRows2 = t.rad[1].data();
}

// The holder of the expected files: set 1 with stability (open and closed
// loop), envelope, range and turns; set 2 with open-loop stability and
// turns.
struct FILLED_HOLDER {
  TARN_OUT out;
  FILLED_HOLDER() {
    out.setName(1, set_name(1));
    out.setName(2, set_name(2));
    const std::vector<STAB_POINT> s1 = stability_points(1);
    const std::vector<STAB_POINT> fcs = fcs_points();
    const std::vector<STAB_POINT> s2 = stability_points(2);
    out.UpdateStabil(1, s1.data(), kNV, kNH, fcs.data(), kNV, kNH, 1);
    out.UpdateStabil(2, s2.data(), kNV, kNH, nullptr, 0, 0, 0);

    std::vector<ENVELOPE_POINT> vmin, vmax;
    envelope_rows(vmin, vmax);
    ENVELOPE_RESULTS env;
    env.iSet1 = 1;
    env.iNoAlt1 = 3;
    env.pVmin1 = vmin.data();
    env.pVmax1 = vmax.data();
    env.dHTeo1 = kCeiling;
    out.UpdateEnvelope(env);

    const std::vector<RANGE_POINT> rows = range_rows();
    RANGE_RESULTS range;
    range.iSet1 = 1;
    range.iNoAlt = 2;
    range.iNoSpeeds = 2;
    range.pRows1 = rows.data();
    out.UpdateRange(range);

    TURN_TABLES turns;
    fill_turns(turns, true, true);
    out.UpdateTurnFi(turns.record);
    out.UpdateTurnRad(turns.record);
  }
};

}  // namespace results_fixture
