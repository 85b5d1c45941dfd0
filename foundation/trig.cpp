// Sine, cosine and arctangent from node tables and short series (see trig.h).
#include "foundation/trig.h"

#include <cmath>
#include <limits>

namespace {

// Rounds a double of magnitude below 2^51 to the nearest integer (ties to
// even) under the default rounding mode, without a library call.
inline double round_to_integer(double x) {
  constexpr double kShift = 6755399441055744.0;  // 2^52 + 2^51
  return (x + kShift) - kShift;
}

// ------------------------------------------------------- sine and cosine

constexpr int kAngleNodesPerRadian = 32;
constexpr int kLastAngleNode = 8 * kAngleNodesPerRadian;  // nodes -256..256
constexpr double kAngleStep = 1.0 / kAngleNodesPerRadian;

struct ANGLE_NODE {
  double sine;
  double cosine;
};

struct ANGLE_TABLE {
  ANGLE_NODE node[2 * kLastAngleNode + 1];
  ANGLE_TABLE() {
    for (int k = -kLastAngleNode; k <= kLastAngleNode; ++k) {
      // k / 32 is exact: the library's values at the node itself.
      const double a = k * kAngleStep;
      node[k + kLastAngleNode] = {std::sin(a), std::cos(a)};
    }
  }
};

const ANGLE_TABLE kAngles;

// --------------------------------------------------------------- arctangent

constexpr int kRatioNodes = 32;  // nodes k/32 of [0, 1]
constexpr double kRatioStep = 1.0 / kRatioNodes;

// The quadrant's offset and the sign of atan(r) in it: for y >= 0,
// atan2(y, x) is atan(r), pi/2 - atan(r), pi/2 + atan(r) or pi - atan(r)
// as x > 0 or x < 0 and |y| <= |x| or |y| > |x| (r the smaller over the
// larger).
enum OCTANT { NEAR_X = 0, NEAR_Y = 1, NEAR_Y_LEFT = 2, NEAR_X_LEFT = 3, OCTANTS = 4 };

struct RATIO_TABLE {
  // Offset of each octant plus or minus atan(k/32), each the double nearest
  // its value (formed in long double: the offsets would otherwise add the
  // rounding of pi/2 and pi).
  double node[OCTANTS][kRatioNodes + 1];
  RATIO_TABLE() {
    const long double pi = std::acos(-1.0L);
    const long double offset[OCTANTS] = {0.0L, pi / 2, pi / 2, pi};
    const long double sign[OCTANTS] = {1.0L, -1.0L, 1.0L, -1.0L};
    for (int o = 0; o < OCTANTS; ++o) {
      for (int k = 0; k <= kRatioNodes; ++k) {
        const long double a = std::atan(static_cast<long double>(k) / kRatioNodes);
        node[o][k] = static_cast<double>(offset[o] + sign[o] * a);
      }
    }
  }
};

const RATIO_TABLE kRatios;

// The angle of octant o at the ratio 0 <= r <= 1.
inline double octant_angle(double r, int o) {
  const double* node = kRatios.node[o];
  const bool minus = (o & 1) != 0;
  if (r < 1.5 * kRatioStep) {
    // Below the second node the series of r itself, to r^11 (the next term
    // is below 0.1 ulp): a node's reduced argument would carry the
    // rounding of 1 + r c, as large here as the result's last bit.
    const double r2 = r * r;
    const double series =
        r + r * r2 * (-1.0 / 3 +
                      r2 * (1.0 / 5 + r2 * (-1.0 / 7 + r2 * (1.0 / 9 + r2 * (-1.0 / 11)))));
    return minus ? node[0] - series : node[0] + series;
  }
  const double k = round_to_integer(r * kRatioNodes);
  const double c = k * kRatioStep;
  // The node is within a factor of two of r: r - c is exact, and
  // |z| <= 1/64.
  const double z = (r - c) / (1.0 + r * c);
  const double z2 = z * z;
  // atan z to z^9: the next term is below 1e-21.
  const double series =
      z + z * z2 * (-1.0 / 3 + z2 * (1.0 / 5 + z2 * (-1.0 / 7 + z2 * (1.0 / 9))));
  const int i = static_cast<int>(k);
  return minus ? node[i] - series : node[i] + series;
}

}  // namespace

void sin_cos(double angle, double* sine, double* cosine) {
  const double scaled = angle * kAngleNodesPerRadian;
  // Also false for NaN.
  if (!(std::fabs(scaled) <= kLastAngleNode)) {
    *sine = std::sin(angle);
    *cosine = std::cos(angle);
    return;
  }
  const double k = round_to_integer(scaled);
  // The node is within a factor of two of the angle (or 0), so the
  // remainder is exact.
  const double d = angle - k * kAngleStep;
  const ANGLE_NODE& n = kAngles.node[static_cast<int>(k) + kLastAngleNode];
  // |d| <= 1/64: sin d to d^9 and cos d - 1 to d^10 leave errors below
  // 1e-24.
  const double d2 = d * d;
  const double sd =
      d + d * d2 * (-1.0 / 6 + d2 * (1.0 / 120 + d2 * (-1.0 / 5040 + d2 * (1.0 / 362880))));
  const double cm1 =
      d2 * (-0.5 + d2 * (1.0 / 24 + d2 * (-1.0 / 720 + d2 * (1.0 / 40320 - d2 / 3628800))));
  *sine = n.sine + (n.sine * cm1 + n.cosine * sd);
  *cosine = n.cosine + (n.cosine * cm1 - n.sine * sd);
}

double arc_tan2(double y, double x) {
  const double ay = std::fabs(y);
  const double ax = std::fabs(x);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Finite arguments off the y axis (false for NaN).
  if (ax > 0.0 && ax < kInf && ay < kInf) {
    const bool left = x < 0.0;
    double a;
    if (ay <= ax)
      a = octant_angle(ay / ax, left ? NEAR_X_LEFT : NEAR_X);
    else
      a = octant_angle(ax / ay, left ? NEAR_Y_LEFT : NEAR_Y);
    return std::copysign(a, y);
  }
  return std::atan2(y, x);
}
