// The unit conversions of the program, each defined once: degrees and
// radians, the English units of the published aircraft figures, and the
// two values of gravity. A file that needs one names it
// (`using units::kDegToRad;`) or writes it in full.
#pragma once

namespace units {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;   // 6.283185307179586
constexpr double kHalfPi = 0.5 * kPi;  // 1.5707963267948966

// Angles: multiply degrees by kDegToRad for radians, radians by kRadToDeg
// for degrees.
constexpr double kDegToRad = kPi / 180.0;  // 0.017453292519943295
constexpr double kRadToDeg = 180.0 / kPi;  // 57.29577951308232

// Standard gravity, 9.80665 m/s^2 (the conventional value): weights, load
// factors, the atmosphere, the drag polar and the sample figures.
constexpr double kStandardGravity_m_s2 = 9.80665;
// 9.8065 m/s^2, one digit short of the standard value: the gravity of the
// Performance program and of the air-data indications' pressure altitude,
// kept so that their figures stay as they were computed and checked.
constexpr double kPerfGravity_m_s2 = 9.8065;

// English units (exact by definition, except where noted).
constexpr double kFt_m = 0.3048;                           // foot
constexpr double kLbm_kg = 0.45359237;                     // pound (mass)
constexpr double kLbf_N = kLbm_kg * kStandardGravity_m_s2;  // pound-force, 4.4482216152605
constexpr double kSlug_kg = kLbf_N / kFt_m;                 // slug, 14.593902937...
constexpr double kHp_W = 745.69987158227022;                // mechanical horsepower, 550 ft lbf/s
constexpr double kKnot_m_s = 1852.0 / 3600.0;               // knot, 0.514444...
constexpr double kKnotsPerMs = 3600.0 / 1852.0;             // knots in one m/s, 1.9438444924406046

}  // namespace units
