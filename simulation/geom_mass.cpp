// Masses, inertia and collision points (see geom_mass.h).
#include "simulation/geom_mass.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "aircraft_data/tarn_data.h"
#include "foundation/units.h"

using units::kStandardGravity_m_s2;

namespace {


}  // namespace

GEOM_MASS::~GEOM_MASS() { ReleaseArrays(); }

void GEOM_MASS::ReleaseArrays() {
  delete_tab(pComponent, "pComponent");
  delete_tab(r_collision, "r_collision");
}

int GEOM_MASS::Read(const AIRPLANE_DATA* aircraft) {
  if (!aircraft) {
    std::fprintf(stderr, "GEOMASS: no aircraft data\n");
    return -1;
  }
  return Read(*aircraft);
}

int GEOM_MASS::Read(const AIRPLANE_DATA& aircraft) {
  // The old arrays are freed first, so reading again does not leak.
  ReleaseArrays();
  Eye.Set(aircraft.PilotEye.X, aircraft.PilotEye.Y, aircraft.PilotEye.Z);

  // A positive NConfig with null Masses counts as no elements.
  iNumber = (aircraft.NConfig > 0 && aircraft.Masses) ? aircraft.NConfig : 0;
  std::fprintf(stderr, "GEOMASS: iNumber = %d\n", iNumber);
  if (iNumber > 0) {
    pComponent = new MASS_ELEMENT[iNumber];
    for (int i = 0; i < iNumber; ++i) pComponent[i] = aircraft.Masses[i];
  }

  const int points = (aircraft.NPts > 0 && aircraft.CollPoints) ? aircraft.NPts : 0;
  // At least one entry is allocated, so nCollision is never 0; with no points in the data that
  // entry is not set from it.
  nCollision = points > 0 ? points : 1;
  r_collision = new VECTOR3[nCollision];
  for (int i = 0; i < points; ++i) {
    r_collision[i].Set(aircraft.CollPoints[i].x, aircraft.CollPoints[i].y, aircraft.CollPoints[i].z);
  }

  // The eye point and collision points are already set when -1 is returned.
  if (iNumber == 0) {
    std::fprintf(stderr, "GEOMASS: the aircraft has no mass elements\n");
    return -1;
  }
  return 0;
}

void GEOM_MASS::Compute(const AIRPLANE_DATA* /*aircraft*/) { Compute(); }

void GEOM_MASS::Compute() {
  double m = 0.0, sx = 0.0, sy = 0.0, sz = 0.0;
  double jxx = 0.0, jyy = 0.0, jzz = 0.0, jxy = 0.0, jxz = 0.0, jyz = 0.0;
  for (int i = 0; i < iNumber; ++i) {
    const MASS_ELEMENT& e = pComponent[i];
    m += e.M;
    sx += e.M * e.x;
    sy += e.M * e.y;
    sz += e.M * e.z;
    // Parallel axes: the element's own inertia plus m times its squared distance from the x axis.
    // A 10 kg element at (2, 0, 0) with no own inertia adds 0 to jxx and 40 to jyy and jzz.
    jxx += e.M * (e.y * e.y + e.z * e.z) + e.Ix;
    jyy += e.M * (e.z * e.z + e.x * e.x) + e.Iy;
    jzz += e.M * (e.x * e.x + e.y * e.y) + e.Iz;
    jxy += e.M * e.x * e.y + e.Ixy;
    jxz += e.M * e.x * e.z + e.Ixz;
    jyz += e.M * e.y * e.z + e.Iyz;
  }
  Mass = m;
  Sx = sx;
  Sy = sy;
  Sz = sz;
  // The products of inertia enter off the diagonal with a minus sign.
  const double tensor[9] = {jxx, -jxy, -jxz,  //
                            -jxy, jyy, -jyz,  //
                            -jxz, -jyz, jzz};
  for (int i = 0; i < 9; ++i) J.m[i] = tensor[i];

  MassBasic = 0.0;
  // With a single element MassBasic is that element alone.
  for (int i = 0; i < iNumber && i < 2; ++i) MassBasic += pComponent[i].M;

  Weight_N = kStandardGravity_m_s2 * Mass;
  // Without mass the centre of gravity is undefined: keep it at the origin
  // rather than spreading NaN through the model.
  if (Mass != 0.0) {
    r_cg.Set(Sx / Mass, Sy / Mass, Sz / Mass);
  } else {
    r_cg.Zero();
  }
  // The matrix is rebuilt with all rate derivatives zero; MassMatrix skips the rebuild when the
  // inputs are unchanged.
  MassMatrix(nullptr);
}

void GEOM_MASS::MassMatrix(const double* rate_derivatives) {
  static const double kZero[kRateDerivatives] = {};
  const double* d = rate_derivatives ? rate_derivatives : kZero;
  const double* a = d;      // with respect to w-dot
  const double* b = d + 6;  // with respect to v-dot
  double inputs[kMatrixInputs];
  for (int i = 0; i < kRateDerivatives; ++i) inputs[i] = d[i];
  const double properties[10] = {Mass, Sx, Sy, Sz, J.m[0], J.m[4], J.m[8], J.m[1], J.m[2], J.m[5]};
  for (int i = 0; i < 10; ++i) inputs[kRateDerivatives + i] = properties[i];
  // The first build always runs, even though the zeroed memo would match all-zero inputs. The
  // check compares bytes, so 0.0 and -0.0 differ and force a rebuild.
  if (matrix_build_ > 0 && std::memcmp(inputs, matrix_inputs_, sizeof inputs) == 0) return;
  std::memcpy(matrix_inputs_, inputs, sizeof inputs);
  // A new build count makes Solve factor again.
  ++matrix_build_;

  const double jxx = J.m[0], jyy = J.m[4], jzz = J.m[8];
  // J holds the negated products, so negating restores them.
  const double jxy = -J.m[1], jxz = -J.m[2], jyz = -J.m[5];
  const double M = Mass;
  // The v-dot derivatives (b) go into column v' and the w-dot ones (a) into column w', so their
  // diagonal terms become M - b[1] and M - a[2].
  const double rows[36] = {
      M,   -b[0],         -a[0],         0.0,  Sz,   -Sy,   //
      0.0, M - b[1],      -a[1],         -Sz,  0.0,  Sx,    //
      0.0, -b[2],         M - a[2],      Sy,   -Sx,  0.0,   //
      0.0, -Sz - b[3],    Sy - a[3],     jxx,  -jxy, -jxz,  //
      Sz,  -b[4],         -Sx - a[4],    -jxy, jyy,  -jyz,  //
      -Sy, Sx - b[5],     -a[5],         -jxz, -jyz, jzz,
  };
  MassMat.Set(rows);
  bool nan = false;
  for (double value : rows) nan |= std::isnan(value);
  // The matrix is stored even with a NaN; callers check MassMatrixHasNaN.
  matrix_nan_ = nan;
}

void GEOM_MASS::Weight(const VECTOR3& g_body) {
  GravityForce = VECTOR3::MulScalar(g_body, Mass);
  // The moment is about the body-axis origin, with the arm from it to the c.g.
  GravityMoment = VECTOR3::Cross(r_cg, GravityForce);
}

int GEOM_MASS::Solve(const double loads[6], double acc[6]) const {
  // The matrix is reduced again only when it has changed: without the
  // acceleration derivatives of the aerodynamics it stays the same from
  // one evaluation to the next.
  if (lu_build_ != matrix_build_ || !lu_.Factored()) {
    lu_.Factor(MassMat);
    lu_build_ = matrix_build_;
  }
  double x[6];
  const int status = lu_.Solve(loads, x);
  // On failure acc is all zero, not partly filled.
  for (int i = 0; i < 6; ++i) acc[i] = status == 0 ? x[i] : 0.0;
  return status;
}
