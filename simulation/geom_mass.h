// Masses, inertia and collision points of the aircraft: the list of mass
// elements turned into total mass, first moments, centre of gravity and the
// inertia tensor about the body-axis origin; the 6x6 mass matrix of the
// equations of motion (with the aerodynamic rate-derivative terms); the
// weight force and moment; the pilot's eye point and the collision points.
//
// Units: masses [kg], positions [m] and inertia [kg m^2] in body axes (x
// forward, y right, z down) about the body-axis origin, forces [N], moments
// [N m]. The aircraft model reads it from the aircraft data at start-up and
// rebuilds the mass matrix before every solution of the equations of motion;
// the geometry-and-masses panel shows its mass properties. Only Read
// allocates.
#pragma once

#include <cstdint>

#include "foundation/linear_solvers.h"
#include "foundation/memfun.h"
#include "foundation/vector3.h"

struct AIRPLANE_DATA;
struct MASS_ELEMENT;

class GEOM_MASS : public MEMFUN {
 public:
  // Number of rate derivatives the mass matrix takes: the X, Y, Z, L, M, N
  // derivatives with respect to w-dot (0..5), then with respect to v-dot (6..11).
  static constexpr int kRateDerivatives = 12;

  VECTOR3 GravityForce;   // M g [N]
  VECTOR3 GravityMoment;  // r_cg x M g [N m]

  MASS_ELEMENT* pComponent = nullptr;  // the mass elements ("pComponent")
  int32_t iNumber = 0;                 // their number

  double Mass = 0.0;           // total mass M [kg]
  double MassBasic = 0.0;      // empty aircraft and pilot (the first two elements) [kg]
  VECTOR3 r_cg;                // centre of gravity [m]
  VECTOR3 Eye;                 // pilot's eye point [m]
  // Inertia tensor about the body-axis origin, row by row:
  // [Jxx, -Jxy, -Jxz; -Jxy, Jyy, -Jyz; -Jxz, -Jyz, Jzz].
  MATRIX3 J;
  double Sx = 0.0;  // first moments sum(m x), sum(m y), sum(m z) [kg m]
  double Sy = 0.0;
  double Sz = 0.0;
  // Rows X, Y, Z, L, M, N; columns u', v', w', p', q', r'. Written by
  // MassMatrix alone: Solve keeps its reduction until MassMatrix changes it.
  MATRIX6 MassMat;
  double Weight_N = 0.0;  // 9.80665 M [N]

  int32_t nCollision = 0;             // collision points
  VECTOR3* r_collision = nullptr;     // ("r_collision") [m]

  GEOM_MASS() = default;
  virtual ~GEOM_MASS();
  GEOM_MASS(const GEOM_MASS&) = delete;
  GEOM_MASS& operator=(const GEOM_MASS&) = delete;

  // Copies the eye point, the mass elements and the collision points from
  // the aircraft (one point at the origin when it has none). Returns 0, or
  // -1 with a message when the aircraft has no mass elements (the mass
  // properties would be undefined).
  int Read(const AIRPLANE_DATA& aircraft);
  // The same through a pointer (-1 for none), as the model calls it.
  int Read(const AIRPLANE_DATA* aircraft);

  // Mass properties from the elements, then the rigid-body mass matrix.
  void Compute();
  // The same; the aircraft is not consulted (the elements were read).
  void Compute(const AIRPLANE_DATA* aircraft);

  // Rebuilds the mass matrix from the mass properties and the aerodynamic
  // rate derivatives (kRateDerivatives values; null means all zero); the
  // matrix is left as it is when they are the ones it was built from.
  void MassMatrix(const double* rate_derivatives);
  // Whether the mass matrix holds a NaN (found when it was built).
  bool MassMatrixHasNaN() const { return matrix_nan_; }

  // Gravity force M g and moment r_cg x M g for the gravity vector g_body
  // [m/s^2] in body axes.
  void Weight(const VECTOR3& g_body);

  // Solves MassMat * acc = loads (six values each); the mass matrix stays
  // intact, and its reduction is kept until the matrix changes. Returns 0,
  // or the solver's failing step + 1 for a singular matrix (acc is then all
  // zero).
  int Solve(const double loads[6], double acc[6]) const;

 private:
  void ReleaseArrays();
  // The reduction of the last mass matrix solved with, and the build of the
  // matrix it was made from (matrix_build_ counts the builds).
  mutable MATRIX6_LU lu_;
  mutable unsigned long lu_build_ = 0;
  unsigned long matrix_build_ = 0;
  // What the mass matrix was last built from: the rate derivatives, mass,
  // first moments and inertia terms (bit for bit).
  static constexpr int kMatrixInputs = kRateDerivatives + 10;
  double matrix_inputs_[kMatrixInputs] = {};
  bool matrix_nan_ = false;
};
