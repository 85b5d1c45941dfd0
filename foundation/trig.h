// Sine and cosine of one angle together, and the arctangent of y/x in its
// quadrant, for the flight model's inner loop.
//
// Both split their argument at the nearest node of a table built once at
// start-up from the library's own values, and finish the small remainder
// with a short series:
// - sin_cos: nodes k/32 rad for |angle| <= 8 rad, a remainder of at most
//   1/64 rad, joined by the angle-sum formulas. Within about an ulp of
//   std::sin and std::cos in absolute terms (the values being at most 1);
//   below 1/64 rad the sine keeps its relative precision.
// - arc_tan2: the ratio r of the smaller to the larger of |y| and |x| is
//   split at the nodes k/32 of [0, 1], atan(r) = atan(c) + atan((r - c) /
//   (1 + r c)), below the second node the series of r alone, and the octant
//   adds its offset (0, pi/2 or pi, held with each node). Within two ulps
//   of the exact value (the rounding of the ratio itself is up to one;
//   std::atan2 is within one). x = 0 (the y axis), infinities and NaN go to
//   std::atan2.
// Each result depends on its arguments alone, and the odd and even
// symmetries of the functions hold exactly.
#pragma once

void sin_cos(double angle, double* sine, double* cosine);
double arc_tan2(double y, double x);
