// A trim source with closed-form limits for the envelope and range tests:
// no trim below the stall speed, thrust to spare while the parabolic-polar
// drag stays below the available thrust (in proportion to an exponential
// density).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/envelope_search.h"

namespace model_trim_source {

constexpr double g = 9.80665;
constexpr double kRho0 = 1.225;
constexpr double kScaleHeight = 8500.0;

struct MODEL_SOURCE : TRIM_SOURCE {
  double mass = 1000.0, area = 16.0, cl_max = 1.5, cd0 = 0.03, k = 0.05;
  double thrust0 = 3000.0;   // available thrust at sea level [N], in proportion to density
  bool unlimited = false;    // thrust never runs out
  std::vector<double> speeds, altitudes;
  std::vector<int32_t> statuses;
  int polls = 0;

  static double rho(double H) { return kRho0 * std::exp(-H / kScaleHeight); }
  double stall(double H) const { return std::sqrt(2 * mass * g / (rho(H) * area * cl_max)); }
  double drag(double V, double H) const {
    const double qS = 0.5 * rho(H) * V * V * area;
    return qS * cd0 + k * mass * mass * g * g / qS;
  }
  // Ceiling: the available thrust equals the least drag 2 W sqrt(CD0 k).
  double ceiling() const { return -kScaleHeight * std::log(2 * mass * g * std::sqrt(cd0 * k) / thrust0); }
  // Smallest speed where thrust equals drag (the back side of the drag curve).
  double vthrust_low(double H) const {
    const double T = thrust0 * rho(H) / kRho0, W = mass * g;
    const double qS = (T - std::sqrt(T * T - 4 * cd0 * k * W * W)) / (2 * cd0);
    return std::sqrt(2 * qS / (rho(H) * area));
  }
  // The band's lower edge: the stall speed or, above it, the back-side speed.
  double vmin(double H) const { return std::max(stall(H), vthrust_low(H)); }
  // Largest speed where thrust equals drag: qS^2 cd0 - T qS + k W^2 = 0.
  double vmax(double H) const {
    const double T = thrust0 * rho(H) / kRho0, W = mass * g;
    const double qS = (T + std::sqrt(T * T - 4 * cd0 * k * W * W)) / (2 * cd0);
    return std::sqrt(2 * qS / (rho(H) * area));
  }
  int32_t TrimPoint(double V, double H, int, TRIM_POINT* p) override {
    speeds.push_back(V);
    altitudes.push_back(H);
    p->dTAS = V;
    p->dEAS = V * std::sqrt(rho(H) / kRho0);
    p->dIAS = p->dEAS;
    p->dMach = V / 340.0;
    p->dH = std::max(H, 10.0);
    p->dThrustExcess = unlimited ? 1e9 : thrust0 * rho(H) / kRho0 - drag(V, H);
    if (V < stall(H))
      p->iStatus = -1;
    else
      p->iStatus = (unlimited || thrust0 * rho(H) / kRho0 >= drag(V, H)) ? 1 : 0;
    statuses.push_back(p->iStatus);
    return p->iStatus;
  }
  void Poll() override { ++polls; }
};

}  // namespace model_trim_source
