// Synthetic stability results for the chart tests: points whose eigenvalues
// are given as (Re, Im) and characterised by the closed forms
// |lambda|, -Re/|lambda|, 2 pi/|Im|, -ln 2/Re.
#pragma once

#include <cmath>
#include <vector>

#include "simulation/stab_records.h"

namespace stab_fixture {

struct ROOT {
  int mode;
  double re, im;
};

// Eigenvalue j of e set from (re, im) by the closed forms.
inline void set_root(EIGEN_RESULT& e, int j, int mode, double re, double im) {
  const double mag = std::hypot(re, im);
  e.iMode[j] = mode;
  e.dRe[j] = re;
  e.dIm[j] = im;
  e.dUFreq[j] = mag;
  e.dDampR[j] = mag > 0 ? -re / mag : 0;
  e.dPeriod[j] = im != 0 ? 2 * M_PI / std::fabs(im) : 0;
  e.dTHalf[j] = re != 0 ? -std::log(2.0) / re : 0;
}

// A point with the roots in order; a complex root fills two indices (+Im
// first). Unused indices stay unidentified (code 0).
inline STAB_POINT point(double tas, double h, const std::vector<ROOT>& roots) {
  STAB_POINT p;
  p.dTAS = tas;
  p.dEAS = 0.9 * tas;
  p.dCAS = 0.92 * tas;
  p.dIAS = 0.91 * tas;
  p.dMach = tas / 340.0;
  p.dH = h;
  int j = 0;
  for (const ROOT& r : roots) {
    if (j >= 8) break;
    set_root(p.Eigen, j++, r.mode, r.re, r.im);
    if (r.im != 0 && j < 8) set_root(p.Eigen, j++, r.mode, r.re, -r.im);
  }
  return p;
}

// The usual light-aircraft modes at airspeed tas [m/s]: a phugoid, a short
// period, a Dutch roll, a roll and a spiral root that change mildly with tas.
inline std::vector<ROOT> usual_roots(double tas) {
  const double s = tas / 100.0;
  return {{MODE_PHUGOID, -0.01 * s, 0.12 / s},
          {MODE_SHORT_PERIOD, -2.0 * s, 3.0 * s},
          {MODE_DUTCH_ROLL, -0.3 * s, 2.0 * s},
          {MODE_ROLL, -5.0 * s, 0},
          {MODE_SPIRAL, 0.01 * s, 0}};
}

// A grid of nH altitudes x nV airspeeds, altitude-major, with the usual modes
// (at altitude row i every real part scaled by 1 + 0.4 i, every imaginary
// part by 1 + 0.1 i) and trim values;
// airspeeds v0 + 20 k, altitudes 1000 i [m].
inline std::vector<STAB_POINT> grid(int nH, int nV, double v0 = 60) {
  std::vector<STAB_POINT> t;
  for (int i = 0; i < nH; ++i) {
    for (int k = 0; k < nV; ++k) {
      const double v = v0 + 20 * k;
      std::vector<ROOT> roots = usual_roots(v);
      for (ROOT& r : roots) {
        r.re *= 1 + 0.4 * i;
        r.im *= 1 + 0.1 * i;
      }
      STAB_POINT p = point(v, 1000.0 * i, roots);
      p.dThrust = 1000 + 10 * v + 50 * i;
      p.dAlpha = 8 - 0.05 * v;
      p.dElev = -2 - 0.01 * v;
      p.dPath = 0;
      p.dBeta = 0;
      p.dRud = 0;
      p.dAil = 0.1 * i;
      p.dNAlpha = 0.01 * v * v / 9.81 * 0.5;
      p.Roll.dTR = 0.2 + 0.1 * k + 0.3 * i;
      p.Roll.dOmxDotTR = 40 + 30 * k;
      t.push_back(p);
    }
  }
  return t;
}

}  // namespace stab_fixture
