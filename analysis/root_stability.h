// Stability of one root of an analysed flight condition: stable (Re < 0),
// neutral (Re zero within the analysis's rounding) or unstable (Re > 0).
// Every place that calls a root unstable, counts it as such or names its
// time to double asks root_stability; none compares a real part or a time
// to half with zero itself. The same band decides whether a root
// oscillates: the eigen analysis takes an imaginary part within it for
// zero (neutral_band), so such a root is real, with no period and no
// oscillatory mode. Real and imaginary parts in 1/s.
#pragma once

#include "simulation/stab_records.h"

// Half-width of the band around Re = 0 that counts as zero, relative to the
// largest root magnitude |lambda| of the same condition.
//
// Where it comes from: the linear model is built by central differences
// with a step of 1e-6 in every state, so each entry of the state matrix
// carries a rounding of about eps/1e-6 = 2e-10 of the derivatives it is
// taken from; the eigen decomposition of the 8- or 28-state matrix adds
// some n*eps*||A||. A root that is zero in the model (a combination of
// states no derivative depends on, as a closed loop may hold) comes out
// with a real part of a few 1e-15 .. 1e-10 times the largest root. 1e-8 covers that with a margin of more than ten, and still
// calls a slow divergence unstable: with roots of 1 .. 10 1/s the band is
// 1e-8 .. 1e-7 1/s, a time to double of months, while a spiral divergence
// worth naming doubles in minutes.
constexpr double kNeutralRootTolerance = 1e-8;

// Half-width of the neutral band of the n roots (re[k], im[k]) of one
// condition: kNeutralRootTolerance times their largest finite |lambda| (a
// root that is not a number or infinite does not count). A real or imaginary part of at
// most this size is zero within the analysis's rounding.
double neutral_band(const double* re, const double* im, int n);

enum ROOT_STABILITY : int { ROOT_STABLE = 0, ROOT_NEUTRAL = 1, ROOT_UNSTABLE = 2 };

// The stability of root j (0 .. 7) of e: neutral when |Re| is at most
// kNeutralRootTolerance times the largest |lambda| of e's eight roots,
// else stable or unstable by the sign of Re. A root whose size is not
// finite is never neutral: stable when Re is -inf, else unstable (also one
// that is not a number: nothing shows it harmless). An index out of range
// gives ROOT_NEUTRAL (nothing to call unstable).
ROOT_STABILITY root_stability(const EIGEN_RESULT& e, int j);

// Shorthands of root_stability.
inline bool root_unstable(const EIGEN_RESULT& e, int j) { return root_stability(e, j) == ROOT_UNSTABLE; }
inline bool root_neutral(const EIGEN_RESULT& e, int j) { return root_stability(e, j) == ROOT_NEUTRAL; }

// The time to half amplitude [s] to show for root j: e.dTHalf[j], or +inf
// for a neutral root, which neither halves nor doubles (what the solver's
// rounding left of -ln 2/Re there means nothing). Printed with "%f" it
// reads "inf" in the width of its column.
double root_time_to_half(const EIGEN_RESULT& e, int j);
