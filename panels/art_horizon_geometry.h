// Geometry of the artificial horizon (ART_HORIZON): every figure in unit
// coordinates (u to the right, v upward, 1 unit = 75 pixels) about the
// instrument's centre, mapped to the pixels of its fixed 150 x 150 picture
// (origin top left, y downward) as x = 75 + 75 u, y = 75 - 75 v. Figures that
// move with the attitude are turned by R_roll, which turns a positive roll
// counter-clockwise on the screen. Angles in radians. No toolkit, no OpenGL:
// the instrument draws what these functions compute.
#pragma once

struct HORIZON_POINT {  // unit coordinates
  double u = 0.0, v = 0.0;
};
struct HORIZON_PIXEL {  // picture pixels, y downward
  double x = 0.0, y = 0.0;
};

constexpr int kHorizonSize_px = 150;
constexpr double kHorizonCentre_px = 75.0;
constexpr double kHorizonScale_px = 75.0;   // pixels per unit
constexpr double kHorizonDiscRadius = 0.92; // sky and ground half-discs
constexpr double kHorizonMaskRadius = 0.9;  // the grey corner masks start here
constexpr int kHorizonDiscPoints = 200;     // circle points of a half-disc
constexpr int kHorizonFanArcPoints = 51;    // arc points of a corner mask
constexpr int kHorizonFanPoints = kHorizonFanArcPoints + 3;

// R_roll: (u cos r + v sin(-r), v cos r - u sin(-r)).
HORIZON_POINT horizon_rotate(HORIZON_POINT p, double roll);
// Rotates the pair in place: p <- p cos x + q sin x, q <- q cos x - p sin x.
void rotate_2d(double& p, double& q, double x);
// Unit point to picture pixels about a centre with scales.
HORIZON_PIXEL horizon_to_pixel(HORIZON_POINT p, double cx = kHorizonCentre_px, double cy = kHorizonCentre_px,
                               double sx = kHorizonScale_px, double sy = kHorizonScale_px);
// The same cut to whole pixels toward zero.
HORIZON_PIXEL horizon_to_pixel_truncated(HORIZON_POINT p);

// The horizon line's ends P1 = R(1, -sin pitch), P2 = R(-1, -sin pitch); the
// ground lies to the right of P1 -> P2, the sky to the right of P2 -> P1.
void horizon_line(double roll, double pitch, HORIZON_POINT* p1, HORIZON_POINT* p2);
// The polygon of a half-disc: the points of the circle of radius r taken at
// 200 steps of 2 pi / 199 from angle 0, keeping those p for which the z
// component of (p - P1) x (P2 - P1) is 0 or less; pixels about (cx, cy) with
// scales (sx, sy). Returns the count (0 when the line misses the disc on
// that side).
int horizon_half_disc_points(HORIZON_POINT p1, HORIZON_POINT p2, double r, double cx, double cy, double sx,
                             double sy, HORIZON_PIXEL out[kHorizonDiscPoints]);

// A pitch-ladder rung of half-length a at ladder position b: the line ends
// and where its label is written on the right and on the left.
struct HORIZON_RUNG {
  HORIZON_POINT from, to, label_right, label_left;
};
HORIZON_RUNG horizon_rung(double a, double b, double roll, double pitch);

// A scale tick from radius a to radius b at angle c measured from the top,
// clockwise.
void horizon_tick(double a, double b, double c, HORIZON_POINT* from, HORIZON_POINT* to);

// The two filled quadrilaterals of the yellow aircraft symbol (bank and
// pitch of the symbol), truncated pixels.
void horizon_symbol(double bank, double pitch, HORIZON_PIXEL left[4], HORIZON_PIXEL right[4]);
// The rotating bank pointer, truncated pixels.
void horizon_bank_pointer(double roll, HORIZON_PIXEL tri[3]);

// The grey fan that covers corner k (0 top right, 1 top left, 2 bottom left,
// 3 bottom right) outside the circle of radius 0.9: the corner, the midpoint
// of one edge, 51 arc points, the midpoint of the other edge. Returns the
// count (kHorizonFanPoints).
int horizon_corner_fan(int k, HORIZON_PIXEL out[kHorizonFanPoints]);
