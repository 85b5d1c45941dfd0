// Artificial horizon geometry: rotation, half-discs, rungs, ticks, symbol,
// pointer and corner masks.
#include "panels/art_horizon_geometry.h"

#include <cmath>
#include "foundation/units.h"

namespace {

using units::kPi;
// Step k = 199 lands at exactly 2 pi, repeating the first point.
constexpr double kDiscStep = 2.0 * kPi / 199.0;  // 200 points from 0 to 2 pi
constexpr double kFanStep = kPi / 100.0;
constexpr double kLabelRight_u = 0.03;  // label offsets of a rung
constexpr double kLabelLeft_u = 0.17;
constexpr double kLabelDrop_v = 0.06;
constexpr double kSymbolThickness = 0.06;

}  // namespace

// Counter-clockwise in a v-up frame: roll pi/2 takes (1, 0) to (0, 1).
HORIZON_POINT horizon_rotate(HORIZON_POINT p, double roll) {
  const double c = std::cos(roll), s = std::sin(-roll);
  return HORIZON_POINT{p.u * c + p.v * s, p.v * c - p.u * s};
}

// p0 keeps the old p for q's update; this turns the other way from horizon_rotate.
void rotate_2d(double& p, double& q, double x) {
  const double c = std::cos(x), s = std::sin(x);
  const double p0 = p;
  p = p0 * c + q * s;
  q = q * c - p0 * s;
}

HORIZON_PIXEL horizon_to_pixel(HORIZON_POINT p, double cx, double cy, double sx, double sy) {
  return HORIZON_PIXEL{cx + sx * p.u, cy - sy * p.v};
}

HORIZON_PIXEL horizon_to_pixel_truncated(HORIZON_POINT p) {
  const HORIZON_PIXEL q = horizon_to_pixel(p);
  return HORIZON_PIXEL{std::trunc(q.x), std::trunc(q.y)};
}

void horizon_line(double roll, double pitch, HORIZON_POINT* p1, HORIZON_POINT* p2) {
  // Pitch 0.3 puts the line at v = -0.296, about 22 pixels below centre before rolling.
  const double v = -std::sin(pitch);
  *p1 = horizon_rotate(HORIZON_POINT{1.0, v}, roll);
  *p2 = horizon_rotate(HORIZON_POINT{-1.0, v}, roll);
}

int horizon_half_disc_points(HORIZON_POINT p1, HORIZON_POINT p2, double r, double cx, double cy, double sx,
                             double sy, HORIZON_PIXEL out[kHorizonDiscPoints]) {
  const double du = p2.u - p1.u, dv = p2.v - p1.v;
  int n = 0;
  for (int k = 0; k < kHorizonDiscPoints; ++k) {
    const double a = k * kDiscStep;
    const HORIZON_POINT p{r * std::cos(a), r * std::sin(a)};
    // For a level line P1 = (1, v0), P2 = (-1, v0), z reduces to 2 (p.v - v0): this order keeps
    // points on or below the line, the swapped order those above; points on it go into both.
    const double z = (p.u - p1.u) * dv - (p.v - p1.v) * du;
    if (z <= 0.0) out[n++] = horizon_to_pixel(p, cx, cy, sx, sy);
  }
  return n;
}

HORIZON_RUNG horizon_rung(double a, double b, double roll, double pitch) {
  // b counts from the horizon line at -sin(pitch), so the rungs move with it.
  const double v = b - std::sin(pitch);
  HORIZON_RUNG rung;
  rung.from = horizon_rotate(HORIZON_POINT{a, v}, roll);
  rung.to = horizon_rotate(HORIZON_POINT{-a, v}, roll);
  rung.label_right = horizon_rotate(HORIZON_POINT{a + kLabelRight_u, v - kLabelDrop_v}, roll);
  rung.label_left = horizon_rotate(HORIZON_POINT{-a - kLabelLeft_u, v - kLabelDrop_v}, roll);
  return rung;
}

// c = 0 gives the top, c = pi/2 the right; the tick is not turned by roll here.
void horizon_tick(double a, double b, double c, HORIZON_POINT* from, HORIZON_POINT* to) {
  *from = HORIZON_POINT{a * std::sin(c), a * std::cos(c)};
  *to = HORIZON_POINT{b * std::sin(c), b * std::cos(c)};
}

void horizon_symbol(double bank, double pitch, HORIZON_PIXEL left[4], HORIZON_PIXEL right[4]) {
  const double e = std::sin(pitch);
  const double t = kSymbolThickness;
  // Top edge from u = -0.7 to -0.1 at v = -e, bottom edge 0.06 lower from -0.7 to -0.4; the right
  // half mirrors u.
  const HORIZON_POINT l[4] = {{-0.7, -e}, {-0.7, -e - t}, {-0.4, -e - t}, {-0.1, -e}};
  for (int i = 0; i < 4; ++i) {
    left[i] = horizon_to_pixel_truncated(horizon_rotate(l[i], bank));
    right[i] = horizon_to_pixel_truncated(horizon_rotate(HORIZON_POINT{-l[i].u, l[i].v}, bank));
  }
}

void horizon_bank_pointer(double roll, HORIZON_PIXEL tri[3]) {
  // The apex points inward at radius 0.75; at roll 0 the truncated pixels are (75, 18), (80, 7),
  // (69, 7).
  const HORIZON_POINT p[3] = {{0.0, 0.75}, {0.07, 0.9}, {-0.07, 0.9}};
  for (int i = 0; i < 3; ++i) tri[i] = horizon_to_pixel_truncated(horizon_rotate(p[i], roll));
}

int horizon_corner_fan(int k, HORIZON_PIXEL out[kHorizonFanPoints]) {
  const double s = kHorizonSize_px, m = kHorizonCentre_px;
  // Corner, first midpoint, first arc step (in units of pi/100), last midpoint.
  struct FAN {
    HORIZON_PIXEL corner, first, last;
    int start;
  } const fans[4] = {
      {{s, 0}, {s, m}, {m, 0}, -1},
      {{0, 0}, {m, 0}, {0, m}, 49},
      {{0, s}, {0, m}, {m, s}, 99},
      {{s, s}, {m, s}, {s, m}, 149},
  };
  // Wraps any k, negative too, into 0..3: k = -1 picks 3.
  const FAN& fan = fans[((k % 4) + 4) % 4];
  const double r = kHorizonMaskRadius * kHorizonScale_px;
  int n = 0;
  out[n++] = fan.corner;
  out[n++] = fan.first;
  for (int i = 0; i < kHorizonFanArcPoints; ++i) {
    // Arcs span 50 steps of pi/100; each begins one step before its quadrant, and neighbours share
    // end angles, so the four close the circle.
    const double a = (fan.start + i) * kFanStep;
    out[n++] = HORIZON_PIXEL{m + r * std::cos(a), m - r * std::sin(a)};
  }
  out[n++] = fan.last;
  return n;
}
