// A synthetic aerodynamic data set with an exactly parabolic drag polar for
// the polar and range tests: CL = kCL0 + kCLa * alpha[deg] tabulated on
// alpha -2..13 deg every 0.5 deg (the 31 nodes the polar samples), CD =
// CD0 + k CL^2 at every node, in velocity axes or rotated into body axes.
// No table depends on Mach, so the polar holds the node values exactly.
#pragma once

#include <cmath>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/units.h"

namespace polar_fixture {

using units::kPi;
constexpr double kAlphaMax_deg = 13.0;
constexpr double kCL0 = 0.0;
constexpr double kCLa = 0.1;  // per degree
constexpr double kArea_m2 = 16.0;

struct POLAR_SHAPE {
  double cd0;
  double aspect_e;  // effective aspect ratio pi*A*e / pi
};

inline double lift(double alpha_deg) { return kCL0 + kCLa * alpha_deg; }
inline double drag(const POLAR_SHAPE& p, double cl) { return p.cd0 + cl * cl / (kPi * p.aspect_e); }

// Fills set index s (0 or 1) of the aircraft with the polar; axis 1
// velocity axes, 0 body axes.
inline void fill_set(AIRPLANE_DATA& airplane, int s, const POLAR_SHAPE& p, int axis) {
  AERO_SET& set = airplane.Aero[s];
  set.S = kArea_m2;
  set.AxisSystem = axis;
  std::vector<double> alpha, cz, cx;
  for (int i = 0; i <= 30; ++i) {
    const double a = -2.0 + 0.5 * i;
    const double cl = lift(a);
    const double cd = drag(p, cl);
    const double ar = a * kPi / 180.0;
    alpha.push_back(a);
    if (axis == 1) {
      cz.push_back(cl);
      cx.push_back(cd);
    } else {
      cz.push_back(cl * std::cos(ar) + cd * std::sin(ar));
      cx.push_back(cd * std::cos(ar) - cl * std::sin(ar));
    }
  }
  const int par_alpha[3] = {FV_ALPHA_DEG, FV_NONE, FV_NONE};
  const int par_mach[3] = {FV_MACH, FV_NONE, FV_NONE};
  const double mach[2] = {0.0, 1.0};
  const double amax[2] = {kAlphaMax_deg * kPi / 180.0, kAlphaMax_deg * kPi / 180.0};
  TAB_DATA** t = set.AeroData.AeroChar;
  t[AC_Alfa_max]->Set(1, par_mach, amax, 1.0, mach, 2, nullptr, 0, nullptr, 0);
  t[AC_Cz]->Set(1, par_alpha, cz.data(), 1.0, alpha.data(), 31, nullptr, 0, nullptr, 0);
  t[AC_Cx]->Set(1, par_alpha, cx.data(), 1.0, alpha.data(), 31, nullptr, 0, nullptr, 0);
}

// Range inputs: engine type 1 (turbo jet) or 0 (turbo prop).
inline void set_range_inputs(AIRPLANE_DATA& airplane, double m0, double fuel, double reserve, double sfc,
                             int engine_type) {
  airplane.dMaxTOMass = m0;
  airplane.dFuelMass = fuel;
  airplane.dFuelReserve = reserve;
  airplane.dSFC = sfc;
  airplane.iEngineType = engine_type;
}

}  // namespace polar_fixture
