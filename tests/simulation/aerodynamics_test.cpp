// AERODYNAMICS: both data types and both axis systems against a linear model
// whose coefficients the test builds up itself, the increments, ground
// effect, sideslip limit, rate-derivative record, the refused second set and
// the F-16 sample read independently from its table files.
#include "simulation/aerodynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <new>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/units.h"
#include "simulation/acf_buffer.h"

// Allocation counter of this test program (see EvaluationAllocatesAndPrints
// Nothing).
static long g_allocations = 0;

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using units::kPi;
using units::kDegToRad;

// ----------------------------------------------------- the linear aircraft

// Coefficients of the per-coefficient tables (table sign conventions: Cx
// aft, Cz up), angles in radians.
struct LINEAR_MODEL {
  double cx0 = 0.03, cxa = 0.2;
  double cz0 = 0.1, cza = 4.5;
  double cm0 = 0.02, cma = -0.8;
  double CzdDh = 0.4, CmdDh = -1.2;
  double CldDl = -0.15, CndDl = 0.01;
  double CldDv = 0.02, CndDv = -0.09, CydDv = 0.15;
  double CydBeta = -0.9, CldBeta = -0.1, CndBeta = 0.12;
  double CxdQ = 0.5, CzdQ = -7.0, CmdQ = -15.0;
  double Cmda = -5.0, Czda = -2.0, Cxda = 0.1;
  double Cydb = 0.05, Cldb = 0.01, Cndb = -0.02;
  double CldP = -0.4, CldR = 0.1, CndP = -0.05, CndR = -0.3, CydP = 0.02, CydR = 0.3;
  double alfa_max = 20.0 * kDegToRad;
};

// Slopes of the compact characteristic tables per unit of each section's
// variable (deg or deg/s), coefficient order Cz, Cx, Cm, Cy, Cl, Cn, and the
// zero plane c0 + ca * alpha[deg].
struct MATRIX_MODEL {
  double c0[6] = {0.1, 0.03, 0.02, 0.0, 0.0, 0.0};
  double ca[6] = {0.08, 0.004, -0.014, 0.0, 0.0, 0.0};
  double beta[6] = {0.0, 0.001, 0.0, -0.016, -0.0017, 0.002};
  double q[6] = {-0.002, 0.0003, -0.004, 0.0, 0.0, 0.0};
  double p[6] = {0.0, 0.0, 0.0, 0.0001, -0.0006, -0.00005};
  double r[6] = {0.0, 0.0, 0.0, 0.0004, 0.0001, -0.0005};
  double elev[6] = {0.007, 0.0002, -0.02, 0.0, 0.0, 0.0};
  double rud[6] = {0.0, 0.0, 0.0, 0.0026, 0.0003, -0.0016};
  double ail[6] = {0.0, 0.0, 0.0, 0.0, -0.0026, 0.0002};
};

const int kNone[3] = {FV_NONE, FV_NONE, FV_NONE};

void set_constant(TAB_DATA* t, double value) {
  const int par[3] = {FV_ALPHA_DEG, FV_NONE, FV_NONE};
  const double x[2] = {-10.0, 45.0};
  const double v[2] = {value, value};
  t->Set(1, par, v, 1.0, x, 2, nullptr, 0, nullptr, 0);
}

// c0 + ca * alpha [rad] on an angle-of-attack grid in radians.
void set_linear_alpha(TAB_DATA* t, double c0, double ca) {
  const int par[3] = {FV_ALPHA_RAD, FV_NONE, FV_NONE};
  const double x[2] = {-1.0, 1.0};
  const double v[2] = {c0 - ca, c0 + ca};
  t->Set(1, par, v, 1.0, x, 2, nullptr, 0, nullptr, 0);
}

void fill_tables(AERO_SET& set, const LINEAR_MODEL& m) {
  TAB_DATA** t = set.AeroData.AeroChar;
  set_constant(t[AC_Alfa_max], m.alfa_max);
  set_linear_alpha(t[AC_Cx], m.cx0, m.cxa);
  set_linear_alpha(t[AC_Cz], m.cz0, m.cza);
  set_linear_alpha(t[AC_Cm], m.cm0, m.cma);
  const struct {
    int id;
    double v;
  } constants[] = {{AC_CzdDh, m.CzdDh},     {AC_CmdDh, m.CmdDh},     {AC_CldDl, m.CldDl},
                   {AC_CndDl, m.CndDl},     {AC_CldDv, m.CldDv},     {AC_CndDv, m.CndDv},
                   {AC_CydDv, m.CydDv},     {AC_CydBeta, m.CydBeta}, {AC_CldBeta, m.CldBeta},
                   {AC_CndBeta, m.CndBeta}, {AC_CxdQ, m.CxdQ},       {AC_CzdQ, m.CzdQ},
                   {AC_CmdQ, m.CmdQ},       {AC_Cmda_prim, m.Cmda},  {AC_Czda_prim, m.Czda},
                   {AC_Cxda_prim, m.Cxda},  {AC_Cydb_prim, m.Cydb},  {AC_Cldb_prim, m.Cldb},
                   {AC_Cndb_prim, m.Cndb},  {AC_CldP, m.CldP},       {AC_CldR, m.CldR},
                   {AC_CndP, m.CndP},       {AC_CndR, m.CndR},       {AC_CydP, m.CydP},
                   {AC_CydR, m.CydR}};
  for (const auto& c : constants) set_constant(t[c.id], c.v);
}

// Characteristic tables over Mach {0, 2} x alpha {-20, 40} deg (x z for the
// sections): the zero plane and zero plane + slope * z.
void fill_matrices(AERO_SET& set, const MATRIX_MODEL& m) {
  AERO_CHAR_SET& cs = set.AeroCharSet;
  const double mach[2] = {0.0, 2.0};
  const double alpha[2] = {-20.0, 40.0};
  for (int i = 0; i < 6; ++i) {
    double v2[4];
    for (int a = 0; a < 2; ++a)
      for (int k = 0; k < 2; ++k) v2[k + 2 * a] = m.c0[i] + m.ca[i] * alpha[a];
    const int par2[3] = {FV_MACH, FV_ALPHA_DEG, FV_NONE};
    cs.AeroChar0[i]->Set(2, par2, v2, 1.0, mach, 2, alpha, 2, nullptr, 0);
    struct SECTION {
      TAB_DATA** tables;
      const double* slope;
      int code;
    } sections[] = {{cs.AeroCharBeta, m.beta, FV_BETA_DEG}, {cs.AeroCharQ, m.q, FV_Q_DEG},
                    {cs.AeroCharP, m.p, FV_P_DEG},          {cs.AeroCharR, m.r, FV_R_DEG},
                    {cs.CtrlCharElev, m.elev, FV_DH_DEG},   {cs.CtrlCharRud, m.rud, FV_DV_DEG},
                    {cs.CtrlCharAil, m.ail, FV_DA_DEG}};
    const double z[3] = {-400.0, 0.0, 400.0};
    for (const SECTION& s : sections) {
      double v3[12];
      for (int c = 0; c < 3; ++c)
        for (int a = 0; a < 2; ++a)
          for (int k = 0; k < 2; ++k)
            v3[k + 2 * (a + 2 * c)] = m.c0[i] + m.ca[i] * alpha[a] + s.slope[i] * z[c];
      const int par3[3] = {FV_MACH, FV_ALPHA_DEG, s.code};
      s.tables[i]->Set(3, par3, v3, 1.0, mach, 2, alpha, 2, z, 3);
    }
  }
}

constexpr double kS = 20.0, kB = 10.0, kC = 2.0;

// A synthetic aircraft whose sets carry both the per-coefficient tables and
// the characteristic tables; each set's type and axes are the test's.
struct SYNTHETIC {
  AIRPLANE_DATA data;
  LINEAR_MODEL lin;
  MATRIX_MODEL mat;
  SYNTHETIC(int type, int axes) {
    for (AERO_SET& set : data.Aero) {
      set.S = kS;
      set.B = kB;
      set.MAC = kC;
      set.AeroDataType = type;
      set.AxisSystem = axes;
      fill_tables(set, lin);
      fill_matrices(set, mat);
    }
  }
};

// ------------------------------------------------ expected coefficients

struct FLIGHT {
  double u, v, w, p, q, r;  // [m/s], [rad/s]
  double de, da, dr;        // [deg]
};

struct COEFFS {
  double c[6];  // CX, CY, CZ, Cl, Cm, Cn (body axes)
};

double beta_of(const FLIGHT& f) {
  const double b = std::atan2(f.v, std::sqrt(f.u * f.u + f.w * f.w));
  return std::fmax(-30.0 * kDegToRad, std::fmin(30.0 * kDegToRad, b));
}

double speed_of(const FLIGHT& f) { return std::sqrt(f.u * f.u + f.v * f.v + f.w * f.w); }

// Per-coefficient build-up in the data's axes.
COEFFS expected_tables(const LINEAR_MODEL& m, const FLIGHT& f) {
  const double V = speed_of(f);
  const double a = (f.u == 0.0 && f.w == 0.0) ? 0.0 : std::atan2(f.w, f.u);
  const double b = V > 0.0 ? beta_of(f) : 0.0;
  const double pb = V > 0.0 ? f.p * kB / (2 * V) : 0.0;
  const double qb = V > 0.0 ? f.q * kC / (2 * V) : 0.0;
  const double rb = V > 0.0 ? f.r * kB / (2 * V) : 0.0;
  const double de = f.de * kDegToRad, da = f.da * kDegToRad, dr = f.dr * kDegToRad;
  COEFFS e;
  e.c[0] = -(m.cx0 + m.cxa * a) + m.CxdQ * qb;
  e.c[1] = m.CydBeta * b + m.CydDv * dr + m.CydP * pb + m.CydR * rb;
  e.c[2] = -(m.cz0 + m.cza * a + m.CzdDh * de) + m.CzdQ * qb;
  e.c[3] = m.CldBeta * b + m.CldDv * dr + m.CldDl * da + m.CldP * pb + m.CldR * rb;
  e.c[4] = m.cm0 + m.cma * a + m.CmdDh * de + m.CmdQ * qb;
  e.c[5] = m.CndBeta * b + m.CndDv * dr + m.CndDl * da + m.CndP * pb + m.CndR * rb;
  return e;
}

// Compact build-up in the data's axes.
COEFFS expected_matrices(const MATRIX_MODEL& m, const FLIGHT& f) {
  const double a = (f.u == 0.0 && f.w == 0.0) ? 0.0 : std::atan2(f.w, f.u) / kDegToRad;
  const double b = speed_of(f) > 0.0 ? beta_of(f) / kDegToRad : 0.0;
  double c[6];
  for (int i = 0; i < 6; ++i)
    c[i] = m.c0[i] + m.ca[i] * a + m.beta[i] * b + m.q[i] * f.q / kDegToRad + m.p[i] * f.p / kDegToRad +
           m.r[i] * f.r / kDegToRad + m.elev[i] * f.de + m.rud[i] * f.dr + m.ail[i] * f.da;
  // Cz, Cx, Cm, Cy, Cl, Cn -> CX, CY, CZ, Cl, Cm, Cn
  return COEFFS{{-c[1], c[3], -c[0], c[4], c[2], c[5]}};
}

// Velocity-axes coefficients to body axes with the direction-cosine matrix
// of the rotation by beta about z and then by alpha about y.
COEFFS to_body(const COEFFS& w, const FLIGHT& f) {
  const double a = std::atan2(f.w, f.u), b = beta_of(f);
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  const double T[3][3] = {{ca * cb, -ca * sb, -sa}, {sb, cb, 0.0}, {sa * cb, -sa * sb, ca}};
  COEFFS out{};
  for (int v = 0; v < 2; ++v)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out.c[3 * v + i] += T[i][j] * w.c[3 * v + j];
  return out;
}

void set_flight(AERODYNAMICS& aero, const FLIGHT& f, double rho, double a_sound) {
  aero.SetAtmosphere(rho, a_sound, 1000.0);
  aero.SetDeflections(f.de, f.da, f.dr);
  aero.SetLevers(0.0, 0.0, 0.0);
  aero.Compute(VECTOR3{f.u, f.v, f.w}, VECTOR3{f.p, f.q, f.r});
}

COEFFS got(const AERODYNAMICS& a) {
  const AERO_RESULT& o = a.Out;
  return COEFFS{{o.CX, o.CY, o.CZ, o.Cl, o.Cm, o.Cn}};
}

// --------------------------------------------------------------- the cases

struct LINEAR_CASE {
  const char* name;
  int type;  // 0 compact matrices, 1 one table per coefficient
  int axes;  // 0 body, 1 velocity
  FLIGHT f;
};

const LINEAR_CASE kLinearCases[] = {
    {"tables body", 1, 0, {100.0, 5.0, 8.0, 0.1, 0.05, -0.03, -3.0, 2.0, 4.0}},
    {"tables velocity", 1, 1, {100.0, 5.0, 8.0, 0.1, 0.05, -0.03, -3.0, 2.0, 4.0}},
    {"matrices body", 0, 0, {100.0, 5.0, 8.0, 0.1, 0.05, -0.03, -3.0, 2.0, 4.0}},
    {"matrices velocity", 0, 1, {100.0, 5.0, 8.0, 0.1, 0.05, -0.03, -3.0, 2.0, 4.0}},
    {"tables steep", 1, 1, {40.0, -12.0, 30.0, -0.4, 0.2, 0.1, 10.0, -5.0, -8.0}},
    {"matrices steep", 0, 1, {40.0, -12.0, 30.0, -0.4, 0.2, 0.1, 10.0, -5.0, -8.0}},
    {"tables sideslip beyond 30", 1, 0, {50.0, 80.0, 5.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {"matrices sideslip beyond -30", 0, 1, {50.0, -90.0, 5.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
};

TEST(Aerodynamics, LinearSetGivesCoefficientsTimesDynamicPressure) {
  const double rho = 0.9, a_sound = 330.0;
  for (const LINEAR_CASE& c : kLinearCases) {
    SCOPED_TRACE(c.name);
    SYNTHETIC ac(c.type, c.axes);
    AERODYNAMICS aero;
    ASSERT_EQ(aero.Read(&ac.data, 0), 1);
    set_flight(aero, c.f, rho, a_sound);

    COEFFS e = c.type == 0 ? expected_matrices(ac.mat, c.f) : expected_tables(ac.lin, c.f);
    if (c.axes == 1) e = to_body(e, c.f);
    const COEFFS g = got(aero);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(g.c[i], e.c[i], 1e-12) << "coefficient " << i;

    const double V = speed_of(c.f);
    const double qs = 0.5 * rho * V * V * kS;
    EXPECT_NEAR(aero.Out.dV, V, 1e-12);
    EXPECT_NEAR(aero.Out.dMach, V / a_sound, 1e-15);
    EXPECT_NEAR(aero.Out.Force.x, e.c[0] * qs, 1e-9 * qs);
    EXPECT_NEAR(aero.Out.Force.y, e.c[1] * qs, 1e-9 * qs);
    EXPECT_NEAR(aero.Out.Force.z, e.c[2] * qs, 1e-9 * qs);
    EXPECT_NEAR(aero.Out.Moment.x, e.c[3] * qs * kB, 1e-9 * qs * kB);
    EXPECT_NEAR(aero.Out.Moment.y, e.c[4] * qs * kC, 1e-9 * qs * kC);
    EXPECT_NEAR(aero.Out.Moment.z, e.c[5] * qs * kB, 1e-9 * qs * kB);

    // Lift and drag from the body coefficients.
    const double a = std::atan2(c.f.w, c.f.u);
    const double lift = -(e.c[2] * std::cos(a) - e.c[0] * std::sin(a));
    const double drag = -(e.c[0] * std::cos(a) + e.c[2] * std::sin(a));
    EXPECT_NEAR(aero.Out.dCLift, lift, 1e-12);
    EXPECT_NEAR(aero.Out.dCDrag, drag, 1e-12);
    EXPECT_NEAR(aero.Out.dLiftToDrag, lift / drag, 1e-9);
  }
}

TEST(Aerodynamics, SideslipIsEvaluatedAtItsLimit) {
  // Any sideslip beyond 30 deg gives the coefficients of 30 deg.
  SYNTHETIC ac(1, 0);
  AERODYNAMICS aero;
  ASSERT_EQ(aero.Read(&ac.data, 0), 1);
  const double rho = 1.0;
  const struct {
    double v;
    double beta_deg;
  } cases[] = {{200.0, 30.0}, {60.0, 30.0}, {-60.0, -30.0}, {-1000.0, -30.0}};
  const double u = 100.0;
  for (const auto& c : cases) {
    set_flight(aero, {u, c.v, 0.0, 0, 0, 0, 0, 0, 0}, rho, 340.0);
    EXPECT_NEAR(aero.Out.dBeta, c.beta_deg * kDegToRad, 1e-15) << c.v;
    EXPECT_NEAR(aero.Out.CY, ac.lin.CydBeta * c.beta_deg * kDegToRad, 1e-12) << c.v;
    EXPECT_NEAR(aero.Out.Cl, ac.lin.CldBeta * c.beta_deg * kDegToRad, 1e-12) << c.v;
  }
}

// The flow angles of the air-relative velocity and their sines and cosines
// (formed from the velocity's direction), in every quadrant, on the axes,
// with the sideslip at its limit and at rest.
TEST(Aerodynamics, FlowAnglesAndTheirSinesAndCosines) {
  const double limit = AERODYNAMICS::kBetaLimit_rad;
  const struct {
    const char* name;
    VECTOR3 v;
  } cases[] = {
      {"level", {150.0, 0.0, 0.0}},
      {"climbing with sideslip", {150.0, 8.0, 14.0}},
      {"descending, sideslip to the left", {80.0, -6.0, -9.0}},
      {"flying backwards", {-40.0, 3.0, 12.0}},
      {"backwards and down", {-40.0, -3.0, -12.0}},
      {"straight down the z axis", {0.0, 0.0, 35.0}},
      {"sideslip beyond the limit", {50.0, 60.0, 5.0}},
      {"sideslip beyond the limit, left", {50.0, -60.0, -5.0}},
      {"sideways only", {0.0, 20.0, 0.0}},
      {"at rest", {0.0, 0.0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AERO_RESULT out;
    aero_flight_condition(c.v, 340.0, out);
    const double u = c.v.x, v = c.v.y, w = c.v.z;
    const double speed = std::sqrt(u * u + v * v + w * w);
    const double alpha = (u == 0.0 && w == 0.0) ? 0.0 : std::atan2(w, u);
    double beta = (v == 0.0 && u * u + w * w == 0.0) ? 0.0 : std::atan2(v, std::hypot(u, w));
    beta = std::fmin(limit, std::fmax(-limit, beta));
    EXPECT_NEAR(out.dV, speed, 1e-12);
    EXPECT_NEAR(out.dMach, speed / 340.0, 1e-15);
    // The angles come from arc_tan2, within two ulps of the library's.
    EXPECT_NEAR(out.dAlpha, alpha, 1e-15);
    EXPECT_NEAR(out.dBeta, beta, 1e-15);
    EXPECT_NEAR(out.dSinAlpha, std::sin(alpha), 1e-15);
    EXPECT_NEAR(out.dCosAlpha, std::cos(alpha), 1e-15);
    EXPECT_NEAR(out.dSinBeta, std::sin(beta), 1e-15);
    EXPECT_NEAR(out.dCosBeta, std::cos(beta), 1e-15);
    // Unit directions.
    EXPECT_NEAR(out.dSinAlpha * out.dSinAlpha + out.dCosAlpha * out.dCosAlpha, 1.0, 1e-15);
    EXPECT_NEAR(out.dSinBeta * out.dSinBeta + out.dCosBeta * out.dCosBeta, 1.0, 1e-15);
  }
}

TEST(Aerodynamics, ZeroSpeedGivesZeroLoadsInEveryConfiguration) {
  for (int type : {0, 1})
    for (int axes : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " axes " << axes);
      SYNTHETIC ac(type, axes);
      AERODYNAMICS aero;
      ASSERT_EQ(aero.Read(&ac.data, 0), 1);
      set_flight(aero, {0, 0, 0, 0.3, -0.2, 0.1, 5.0, 3.0, -2.0}, 1.2, 340.0);
      EXPECT_EQ(aero.Out.dV, 0.0);
      EXPECT_EQ(aero.Out.dMach, 0.0);
      EXPECT_EQ(aero.Out.dAlpha, 0.0);
      EXPECT_EQ(aero.Out.dBeta, 0.0);
      EXPECT_EQ(aero.Out.dPbar, 0.0);
      EXPECT_EQ(aero.Out.dQbar, 0.0);
      EXPECT_EQ(aero.Out.dRbar, 0.0);
      const AERO_RESULT& o = aero.Out;
      for (double x : {o.Force.x, o.Force.y, o.Force.z, o.Moment.x, o.Moment.y, o.Moment.z})
        EXPECT_EQ(x, 0.0);
      for (double x : {aero.Out.CX, aero.Out.CY, aero.Out.CZ, aero.Out.Cl, aero.Out.Cm, aero.Out.Cn})
        EXPECT_FALSE(std::isnan(x));
    }
}

TEST(Aerodynamics, VelocityAxesAtZeroAnglesLeaveTheCoefficients) {
  const FLIGHT f{120.0, 0.0, 0.0, 0.2, -0.1, 0.05, 4.0, -3.0, 6.0};
  for (int type : {0, 1}) {
    SYNTHETIC body(type, 0), wind(type, 1);
    AERODYNAMICS a0, a1;
    ASSERT_EQ(a0.Read(&body.data, 0), 1);
    ASSERT_EQ(a1.Read(&wind.data, 0), 1);
    set_flight(a0, f, 1.1, 340.0);
    set_flight(a1, f, 1.1, 340.0);
    const COEFFS g0 = got(a0), g1 = got(a1);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(g0.c[i], g1.c[i]) << "type " << type << " coefficient " << i;
      EXPECT_NE(g0.c[i], 0.0) << "type " << type << " coefficient " << i;
    }
  }
}

TEST(Aerodynamics, PitchRateTermsAreAddedToTheAxisForces) {
  // Only CxdQ and CzdQ: CX = CxdQ qhat, CZ = CzdQ qhat with their own signs.
  SYNTHETIC ac(1, 0);
  LINEAR_MODEL zero;
  for (double* x : {&zero.cx0, &zero.cxa, &zero.cz0, &zero.cza, &zero.cm0, &zero.cma,
                    &zero.CmdQ})
    *x = 0.0;
  fill_tables(ac.data.Aero[0], zero);
  AERODYNAMICS aero;
  ASSERT_EQ(aero.Read(&ac.data, 0), 1);
  const double V = 80.0, q = 0.3;
  set_flight(aero, {V, 0, 0, 0, q, 0, 0, 0, 0}, 1.0, 340.0);
  const double qhat = q * kC / (2 * V);
  EXPECT_NEAR(aero.Out.dQbar, qhat, 1e-15);
  EXPECT_NEAR(aero.Out.CX, zero.CxdQ * qhat, 1e-15);
  EXPECT_NEAR(aero.Out.CZ, zero.CzdQ * qhat, 1e-15);
  EXPECT_GT(aero.Out.CX, 0.0);
  EXPECT_LT(aero.Out.CZ, 0.0);
}

TEST(Aerodynamics, GroundEffectScalesStaticAndRateTerms) {
  const double H = 15.0, dcl = 0.3;
  struct {
    double altitude;
    int on;
    double a;
  } cases[] = {{0.0, 1, 1.0 + dcl},
               {7.5, 1, 1.0 + dcl * std::cos(0.25 * kPi)},
               {15.0, 1, 1.0},
               {40.0, 1, 1.0},
               {0.0, 0, 1.0}};
  for (int type : {1, 0})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "type " << type << " H " << c.altitude << " on " << c.on);
      SYNTHETIC ac(type, 0);
      ac.data.Aero[0].GEffect.H = H;
      ac.data.Aero[0].GEffect.DelCLift = dcl;
      AERODYNAMICS aero;
      ASSERT_EQ(aero.Read(&ac.data, 0), 1);
      aero.In.iGroundEffect = c.on;
      const FLIGHT f{70.0, 0.0, 6.0, 0.0, 0.1, 0.0, 0.0, 0.0, 0.0};
      aero.SetAtmosphere(1.2, 340.0, c.altitude);
      aero.Compute(VECTOR3{f.u, f.v, f.w}, VECTOR3{f.p, f.q, f.r});
      EXPECT_NEAR(aero.Out.dGroundA, c.a, 1e-15);
      EXPECT_NEAR(aero.Out.dGroundG, c.a * c.a, 1e-15);
      const double alpha = std::atan2(f.w, f.u);
      if (type == 1) {
        const LINEAR_MODEL& m = ac.lin;
        const double qb = f.q * kC / (2 * std::hypot(f.u, f.w));
        EXPECT_NEAR(aero.Out.CX, -c.a * (m.cx0 + m.cxa * alpha) + c.a * c.a * m.CxdQ * qb, 1e-12);
        EXPECT_NEAR(aero.Out.Cm, c.a * (m.cm0 + m.cma * alpha) + c.a * c.a * m.CmdQ * qb, 1e-12);
        EXPECT_NEAR(aero.Out.Val[AC_Czda_prim], c.a * c.a * m.Czda, 1e-15);
      } else {
        COEFFS e = expected_matrices(ac.mat, f);
        EXPECT_NEAR(aero.Out.CX, c.a * e.c[0], 1e-12);
        EXPECT_NEAR(aero.Out.CZ, c.a * e.c[2], 1e-12);
        EXPECT_NEAR(aero.Out.Cm, c.a * e.c[4], 1e-12);
        EXPECT_NEAR(aero.Out.CY, e.c[1], 1e-12);
        EXPECT_NEAR(aero.Out.Val[AC_Cmda_prim], c.a * c.a * ac.lin.Cmda, 1e-15);
      }
    }
}

TEST(Aerodynamics, IncrementsOfFlapsAirBrakeAndGear) {
  // Only increments: Cx, Cz, Cm tables zero; flap lift scaled by the
  // high-angle factor; the gear term saturates at lever x multiplier = 30.
  LINEAR_MODEL zero;
  for (double* x : {&zero.cx0, &zero.cxa, &zero.cz0, &zero.cza, &zero.cm0, &zero.cma,
                    &zero.CxdQ, &zero.CzdQ, &zero.CmdQ})
    *x = 0.0;
  struct {
    double flaps, brake, gear;
    double gear_term;  // min(gear * 50, 30)
  } cases[] = {{0.0, 0.0, 0.0, 0.0},   {1.0, 0.0, 0.0, 0.0},  {0.5, 1.0, 0.0, 0.0},
               {0.0, 0.0, 0.4, 20.0},  {0.0, 0.0, 0.6, 30.0}, {0.0, 0.0, 1.0, 30.0},
               {1.0, 0.5, 1.0, 30.0}};
  const double fx = 0.02, fz = 0.5, fm = -0.1, fmul = 2.0;  // Flaps1
  const double bx = 0.05, bz = -0.02, bm = 0.03, bmul = 1.5;
  const double gx = 0.001, gz = 0.0005, gm = -0.0004, gmul = 50.0;
  const double alpha = 6.0 * kDegToRad;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flaps << " " << c.brake << " " << c.gear);
    SYNTHETIC ac(1, 0);
    AERO_SET& set = ac.data.Aero[0];
    fill_tables(set, zero);
    double(*row)[4] = set.DelCoeff.Coeff;
    const double r1[4] = {fx, fz, fm, fmul}, r2[4] = {9.0, 9.0, 9.0, 9.0},
                 rb[4] = {bx, bz, bm, bmul}, rg[4] = {gx, gz, gm, gmul};
    for (int k = 0; k < 4; ++k) {
      row[DEL_COEFF::FLAPS1][k] = r1[k];
      row[DEL_COEFF::FLAPS2][k] = r2[k];  // never applied
      row[DEL_COEFF::AIRBRAKE][k] = rb[k];
      row[DEL_COEFF::LANDGEAR][k] = rg[k];
    }
    AERODYNAMICS aero;
    ASSERT_EQ(aero.Read(&ac.data, 0), 1);
    aero.SetAtmosphere(1.2, 340.0, 500.0);
    aero.SetLevers(c.flaps, c.brake, c.gear);
    aero.Compute(VECTOR3{60.0 * std::cos(alpha), 0.0, 60.0 * std::sin(alpha)}, VECTOR3{});
    const double R = 1.0 - 0.4 * std::pow(6.0, 1.1) / (zero.alfa_max / kDegToRad);
    const double f = c.flaps * fmul, b = c.brake * bmul, g = c.gear_term;
    EXPECT_NEAR(aero.Out.CX, -(fx * f + bx * b + gx * g), 1e-14);
    EXPECT_NEAR(aero.Out.CZ, -(fz * f * R + bz * b + gz * g), 1e-14);
    EXPECT_NEAR(aero.Out.Cm, fm * f + bm * b + gm * g, 1e-14);
  }
}

TEST(Aerodynamics, CompactPathIgnoresLeversAndSeparateSwitchUsesTables) {
  SYNTHETIC ac(0, 0);
  AERO_SET& set = ac.data.Aero[0];
  set.DelCoeff.Coeff[DEL_COEFF::FLAPS1][DEL_COEFF::DCZ] = 0.8;
  set.DelCoeff.Coeff[DEL_COEFF::FLAPS1][DEL_COEFF::RANGE] = 1.0;
  AERODYNAMICS aero;
  ASSERT_EQ(aero.Read(&ac.data, 0), 1);
  const FLIGHT f{90.0, 3.0, 7.0, 0.05, 0.02, -0.01, 2.0, 1.0, -1.0};
  aero.SetLevers(1.0, 1.0, 1.0);
  aero.SetAtmosphere(1.0, 340.0, 100.0);
  aero.SetDeflections(f.de, f.da, f.dr);
  aero.Compute(VECTOR3{f.u, f.v, f.w}, VECTOR3{f.p, f.q, f.r});
  const COEFFS m = expected_matrices(ac.mat, f);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got(aero).c[i], m.c[i], 1e-12) << i;

  aero.In.iSeparateTables = 1;
  aero.SetLevers(0.0, 0.0, 0.0);
  aero.Compute(VECTOR3{f.u, f.v, f.w}, VECTOR3{f.p, f.q, f.r});
  const COEFFS t = expected_tables(ac.lin, f);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got(aero).c[i], t.c[i], 1e-12) << i;
}

TEST(Aerodynamics, EmptySectionOfTheMatricesAddsNothing) {
  SYNTHETIC ac(0, 0);
  // No pitch-rate planes in the matrices.
  for (int i = 0; i < 6; ++i) ac.data.Aero[0].AeroCharSet.AeroCharQ[i]->Set(0, kNone, nullptr, 1.0,
                                                                           nullptr, 0, nullptr, 0,
                                                                           nullptr, 0);
  ac.mat.q[0] = ac.mat.q[1] = ac.mat.q[2] = 0.0;
  AERODYNAMICS aero;
  ASSERT_EQ(aero.Read(&ac.data, 0), 1);
  const FLIGHT f{90.0, 0.0, 7.0, 0.0, 0.2, 0.0, 0.0, 0.0, 0.0};
  set_flight(aero, f, 1.0, 340.0);
  const COEFFS m = expected_matrices(ac.mat, f);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got(aero).c[i], m.c[i], 1e-12) << i;
}

TEST(Aerodynamics, RateDerivativeRecordHoldsQuarterRhoSTimesLengths) {
  for (int type : {1, 0}) {
    SYNTHETIC ac(type, 0);
    AERODYNAMICS aero;
    ASSERT_EQ(aero.Read(&ac.data, 0), 1);
    const double rho = 0.7;
    set_flight(aero, {150.0, 2.0, 9.0, 0, 0, 0, 0, 0, 0}, rho, 300.0);
    const LINEAR_MODEL& m = ac.lin;
    const double kc = 0.25 * rho * kS * kC, kb = 0.25 * rho * kS * kB;
    const double want[12] = {kc * m.Cxda, 0, kc * m.Czda,      0, kc * kC * m.Cmda,      0,
                             0,           kb * m.Cydb, 0, kb * kB * m.Cldb, 0, kb * kB * m.Cndb};
    for (int i = 0; i < 12; ++i)
      EXPECT_NEAR(aero.Out.RateDeriv.d[i], want[i], 1e-12) << "type " << type << " element " << i;
  }
}

TEST(Aerodynamics, HighAngleFactorIsBoundedAndNeverNaN) {
  const double amax = 20.0 * kDegToRad;
  struct {
    double alpha, alpha_max, want;
  } cases[] = {
      {0.0, amax, 1.0},
      {10.0 * kDegToRad, amax, 1.0 - 0.4 * std::pow(10.0, 1.1) / 20.0},
      {-10.0 * kDegToRad, amax, 1.0 - 0.4 * std::pow(10.0, 1.1) / 20.0},
      {60.0 * kDegToRad, amax, 0.0},  // clamped at 0
      {0.0, 0.0, 0.0},           // no maximum angle: no flap lift
      {5.0 * kDegToRad, 0.0, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(AERODYNAMICS::HighAngleFactor(c.alpha, c.alpha_max), c.want, 1e-15)
        << c.alpha << " " << c.alpha_max;
}

TEST(Aerodynamics, EmptySetGivesZeroNotNaN) {
  for (int type : {0, 1}) {
  SCOPED_TRACE(type);
  AIRPLANE_DATA data;  // every table empty, no reference lengths
  data.Aero[0].AeroDataType = type;
  AERODYNAMICS aero;
  ASSERT_EQ(aero.Read(&data, 0), 1);
  aero.SetLevers(1.0, 1.0, 1.0);
  aero.In.iGroundEffect = 1;
  for (double alpha : {0.0, 0.1}) {
    aero.SetAtmosphere(1.2, 340.0, 0.0);
    aero.Compute(VECTOR3{50.0 * std::cos(alpha), 0.0, 50.0 * std::sin(alpha)},
                 VECTOR3{0.1, 0.1, 0.1});
    const AERO_RESULT& o = aero.Out;
    for (double x : {o.CX, o.CY, o.CZ, o.Cl, o.Cm, o.Cn, o.Force.x, o.Force.y, o.Force.z, o.Moment.x,
                     o.Moment.y, o.Moment.z, o.dLiftToDrag, o.dCLift})
      EXPECT_EQ(x, 0.0) << alpha;
  }
  }
}

TEST(Aerodynamics, SecondSetIsRefusedWhenTheAircraftHasNone) {
  SYNTHETIC ac(1, 0);
  ac.data.Aero[1].S = 99.0;
  AERODYNAMICS aero;
  ac.data.iAero2 = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(aero.Read(&ac.data, 1), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("second aerodynamic data set"),
            std::string::npos);
  EXPECT_EQ(aero.Geometry.dArea, 0.0);
  EXPECT_EQ(aero.Tab[AC_Cx], nullptr);

  ac.data.iAero2 = 1;
  EXPECT_EQ(aero.Read(&ac.data, 1), 1);
  EXPECT_EQ(aero.Geometry.dArea, 99.0);
  EXPECT_EQ(aero.Tab[AC_Cx], ac.data.Aero[1].AeroData.AeroChar[AC_Cx]);
  EXPECT_EQ(aero.Read(nullptr, 0), -1);
}

TEST(Aerodynamics, ReadBindsTheBuffersAircraftAndSet) {
  SYNTHETIC ac(1, 0);
  ac.data.Aero[1].S = 42.0;
  auto buffer = std::make_unique<ACF_BUFFER>();
  buffer->pAirplane = &ac.data;
  buffer->iAeroSet = 1;
  AERODYNAMICS aero;
  aero.Out.RateDeriv.d[4] = 3.0;
  aero.Out.Val[AC_CxdQ] = 1.0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(aero.Read(*buffer), -1);  // no second set read
  testing::internal::GetCapturedStderr();
  ac.data.iAero2 = 1;
  EXPECT_EQ(aero.Read(*buffer), 1);
  EXPECT_EQ(aero.Geometry.dArea, 42.0);
  EXPECT_EQ(aero.Out.RateDeriv.d[4], 0.0);
  EXPECT_EQ(aero.Out.Val[AC_CxdQ], 0.0);
  buffer->iAeroSet = 0;
  EXPECT_EQ(aero.Read(*buffer), 1);
  EXPECT_EQ(aero.Geometry.dArea, kS);
}

TEST(Aerodynamics, TablesAreBoundByName) {
  SYNTHETIC ac(0, 1);
  AERODYNAMICS aero;
  ASSERT_EQ(aero.Read(&ac.data, 0), 1);
  AERO_DATA& d = ac.data.Aero[0].AeroData;
  for (int id = 0; id < AC_COUNT; ++id) EXPECT_EQ(aero.Tab[id], d.AeroChar[id]) << id;
  EXPECT_EQ(aero.Links->AeroCharQ, ac.data.Aero[0].AeroCharSet.AeroCharQ);
  EXPECT_EQ(aero.Links->CtrlCharAil, ac.data.Aero[0].AeroCharSet.CtrlCharAil);
  EXPECT_EQ(aero.AeroDataType, 0);
  EXPECT_EQ(aero.AxisSystem, 1);
}

TEST(Aerodynamics, DestroyWithoutLinksOnlyWarns) {
  AERODYNAMICS aero;
  aero.Destroy();
  testing::internal::CaptureStderr();
  aero.Destroy();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning! Pointer to : (No name specified) is NULL !!! No delete performed\n");
}

// ------------------------------------------------------------ F-16 sample

// The numbers of a sample table file, comments dropped.
std::vector<double> numbers_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<double> out;
  std::string line;
  while (std::getline(in, line)) {
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream s(line);
    double x;
    while (s >> x) out.push_back(x);
  }
  return out;
}

// Value of a sample table at a node: 1-D (dim, parx, nx, x..., v...) or 2-D
// (dim, pary, parx, ny, nx, x..., then per row y and nx values).
double node_value(const std::string& path, double x, double y) {
  const std::vector<double> n = numbers_of(path);
  EXPECT_GE(n.size(), 3u) << path;
  if (n.size() < 3) return NAN;
  if (n[0] == 1.0) {
    const int nx = static_cast<int>(n[2]);
    for (int i = 0; i < nx; ++i)
      if (n[3 + i] == x) return n[3 + nx + i];
  } else if (n[0] == 2.0) {
    const int ny = static_cast<int>(n[3]), nx = static_cast<int>(n[4]);
    for (int j = 0; j < ny; ++j) {
      const size_t row = 5 + nx + static_cast<size_t>(j) * (nx + 1);
      if (n[row] != y) continue;
      for (int i = 0; i < nx; ++i)
        if (n[5 + i] == x) return n[row + 1 + i];
    }
  }
  ADD_FAILURE() << "no node " << x << ", " << y << " in " << path;
  return NAN;
}

TEST(Aerodynamics, F16SampleAtTenDegreesMatchesItsTables) {
  const std::string folder = std::string(TARN_SOURCE_DIR) + "/data/f16/";
  TARN_DATA tarn;
  ASSERT_EQ(tarn.ReadTxt(folder.c_str()), 0);
  AERODYNAMICS aero;
  ASSERT_EQ(aero.Read(&tarn.Airplane, 0), 1);
  ASSERT_EQ(aero.AeroDataType, 1);
  ASSERT_EQ(aero.AxisSystem, 0);

  const double a_sound = 340.0, V = 0.3 * a_sound, alpha = 10.0 * kDegToRad;
  aero.SetAtmosphere(1.0, a_sound, 2000.0);
  aero.SetDeflections(0.0, 0.0, 0.0);
  aero.Compute(VECTOR3{V * std::cos(alpha), 0.0, V * std::sin(alpha)}, VECTOR3{});
  EXPECT_NEAR(aero.Out.dMach, 0.3, 1e-15);

  const std::string t = folder + "aero/";
  const double cx = node_value(t + "Cx.txt", 10.0, 0.0);  // alpha x elevator
  const double cz = node_value(t + "Cz.txt", 10.0, 0.0);  // alpha x sideslip
  const double cm = node_value(t + "Cm.txt", 10.0, 0.0);
  EXPECT_NEAR(aero.Out.CX, -cx, 1e-12);
  EXPECT_NEAR(aero.Out.CZ, -cz, 1e-12);
  EXPECT_NEAR(aero.Out.Cm, cm, 1e-12);
  EXPECT_NEAR(aero.Out.CY, 0.0, 1e-15);
  EXPECT_NEAR(aero.Out.Cl, 0.0, 1e-15);
  EXPECT_NEAR(aero.Out.Cn, 0.0, 1e-15);
  // Lift of an F-16 at 10 deg is clearly positive.
  EXPECT_GT(aero.Out.dCLift, 0.5);

  // Elevator 12 deg: Cm at that deflection plus CmdDh times it (Cm is a
  // table over alpha and elevator, CmdDh over alpha; CzdDh is constant: a
  // two-node table over alpha).
  aero.SetDeflections(12.0, 0.0, 0.0);
  aero.Compute(VECTOR3{V * std::cos(alpha), 0.0, V * std::sin(alpha)}, VECTOR3{});
  EXPECT_NEAR(aero.Out.CX, -node_value(t + "Cx.txt", 10.0, 12.0), 1e-12);
  EXPECT_NEAR(aero.Out.Cm,
              node_value(t + "Cm.txt", 10.0, 12.0) + node_value(t + "CmdDh.txt", 10.0, 0.0) * 12.0 * kDegToRad,
              1e-12);
  EXPECT_NEAR(aero.Out.CZ, -(cz + node_value(t + "CzdDh.txt", -10.0, 0.0) * 12.0 * kDegToRad), 1e-12);
}

// The tables of a set share their interval searches by grid: every table
// value of an evaluation is exactly the table's own lookup at the flight
// variables of that evaluation, inside and beyond the grids, also after
// tables were rebuilt on other grids or changed their extrapolation while
// the set stayed bound.
TEST(Aerodynamics, SharedSearchesGiveEveryTablesOwnValue) {
  const std::string folder = std::string(TARN_SOURCE_DIR) + "/data/f16/";
  TARN_DATA tarn;
  ASSERT_EQ(tarn.ReadTxt(folder.c_str()), 0);
  AERODYNAMICS aero;
  ASSERT_EQ(aero.Read(&tarn.Airplane, 0), 1);
  TAB_DATA** tables = tarn.Airplane.Aero[0].AeroData.AeroChar;
  int shared = 0;
  for (int id = 0; id < AC_COUNT; ++id) shared += aero.LookupKind[id] == AERODYNAMICS::LOOKUP_SHARED;
  ASSERT_GT(shared, 10);
  ASSERT_LT(aero.nAxes, shared);  // tables share axes

  std::srand(5);
  auto uniform = [](double lo, double hi) { return lo + (hi - lo) * std::rand() / RAND_MAX; };
  auto check = [&](const char* stage) {
    for (int k = 0; k < 200; ++k) {
      const double V = uniform(20.0, 400.0);
      const double alpha = uniform(-40.0, 70.0) * kDegToRad, beta = uniform(-25.0, 25.0) * kDegToRad;
      aero.SetAtmosphere(uniform(0.3, 1.3), 340.0, 2000.0);
      aero.SetDeflections(uniform(-30.0, 30.0), uniform(-25.0, 25.0), uniform(-35.0, 35.0));
      aero.Compute(VECTOR3{V * std::cos(alpha) * std::cos(beta), V * std::sin(beta),
                           V * std::sin(alpha) * std::cos(beta)},
                   VECTOR3{uniform(-2.0, 2.0), uniform(-1.0, 1.0), uniform(-1.0, 1.0)});
      for (int id = 0; id < AC_COUNT; ++id) {
        if (aero.LookupKind[id] == AERODYNAMICS::LOOKUP_SKIP) continue;
        ASSERT_EQ(aero.Out.Val[id], aero.Tab[id]->Value(aero.Out.Par, kFlightVarCount))
            << stage << ": table " << id << ", condition " << k;
      }
    }
  };
  check("as bound");

  // A slow sweep keeps most arguments in the interval of the evaluation
  // before, and crosses nodes on the way: still every table's own value.
  for (int k = 0; k <= 600; ++k) {
    const double alpha = (-12.0 + 0.1 * k) * kDegToRad, beta = (-20.0 + 0.07 * k) * kDegToRad;
    aero.SetDeflections(-25.0 + 0.1 * k, 0.05 * k - 15.0, 10.0 - 0.04 * k);
    aero.Compute(VECTOR3{150.0 * std::cos(alpha) * std::cos(beta), 150.0 * std::sin(beta),
                         150.0 * std::sin(alpha) * std::cos(beta)},
                 VECTOR3{0.2, -0.1, 0.05});
    for (int id = 0; id < AC_COUNT; ++id) {
      if (aero.LookupKind[id] == AERODYNAMICS::LOOKUP_SKIP) continue;
      ASSERT_EQ(aero.Out.Val[id], aero.Tab[id]->Value(aero.Out.Par, kFlightVarCount))
          << "sweep: table " << id << ", step " << k;
    }
  }

  // Arguments held from one evaluation to the next (deflections, air data)
  // while others move, and a condition repeated exactly after another:
  // still every table's own value.
  aero.SetAtmosphere(0.7, 320.0, 3000.0);
  aero.SetDeflections(-4.0, 2.5, -1.5);
  const VECTOR3 rates{0.1, 0.05, -0.02};
  const double alphas_deg[] = {3.0, 7.5, 3.0, 3.0, -2.0, 7.5};
  for (double alpha_deg : alphas_deg) {
    const double alpha = alpha_deg * kDegToRad;
    aero.Compute(VECTOR3{180.0 * std::cos(alpha), 4.0, 180.0 * std::sin(alpha)}, rates);
    for (int id = 0; id < AC_COUNT; ++id) {
      if (aero.LookupKind[id] == AERODYNAMICS::LOOKUP_SKIP) continue;
      ASSERT_EQ(aero.Out.Val[id], aero.Tab[id]->Value(aero.Out.Par, kFlightVarCount))
          << "held arguments: table " << id << ", alpha " << alpha_deg;
    }
  }

  // A NaN deflection: the tables on its axes give NaN, the others their
  // values; the next evaluation is whole again.
  for (double elevator : {std::nan(""), std::nan(""), 5.0, 5.0}) {
    aero.SetDeflections(elevator, 0.0, 0.0);
    aero.Compute(VECTOR3{150.0, 0.0, 10.0}, VECTOR3{});
    for (int id = 0; id < AC_COUNT; ++id) {
      if (aero.LookupKind[id] == AERODYNAMICS::LOOKUP_SKIP) continue;
      const double own = aero.Tab[id]->Value(aero.Out.Par, kFlightVarCount);
      if (std::isnan(own))
        EXPECT_TRUE(std::isnan(aero.Out.Val[id])) << "table " << id;
      else
        EXPECT_EQ(aero.Out.Val[id], own) << "table " << id << ", elevator " << elevator;
    }
    const bool nan_expected = std::isnan(elevator);
    EXPECT_EQ(std::isnan(aero.Out.Val[AC_Cm]), nan_expected);  // Cm is tabulated over the elevator
  }

  // Cm gets another alpha grid (a copy with its nodes moved), CzdDh holds
  // its arguments on the grid, CmdQ extrapolates.
  TAB_DATA* cm = tables[AC_Cm];
  ASSERT_EQ(cm->iDim, 2);
  std::vector<double> x(cm->dTab_X, cm->dTab_X + cm->NX), y(cm->dTab_Y, cm->dTab_Y + cm->NY);
  std::vector<double> v(cm->dTab_Val, cm->dTab_Val + cm->NX * cm->NY);
  for (double& node : x) node *= 0.9;
  const int par[3] = {cm->ParX, cm->ParY, FV_NONE};
  cm->Set(2, par, v.data(), 1.0, x.data(), cm->NX, y.data(), cm->NY, nullptr, 0);
  tables[AC_CzdDh]->SetExtrapolationFor(tables[AC_CzdDh]->ParX, 0);
  tables[AC_CmdQ]->SetExtrapolationFor(tables[AC_CmdQ]->ParX, 1);
  check("changed while bound");
}

// A compact set blends its characteristic tables on the shared axes: the
// coefficients are exactly those of the linked arrays' own sum (a second
// instance told that nothing is bound sums them table by table), inside and
// beyond the grids, with a NaN argument and after a table was rebuilt.
TEST(Aerodynamics, CompactSetSharedSearchesGiveTheLinkedSum) {
  const std::string folder = std::string(TARN_SOURCE_DIR) + "/data/f16/";
  TARN_DATA tarn;
  ASSERT_EQ(tarn.ReadTxt(folder.c_str()), 0);
  ASSERT_NE(tarn.Airplane.iAero2, 0);
  AERODYNAMICS shared, linked;
  ASSERT_EQ(shared.Read(&tarn.Airplane, 1), 1);
  ASSERT_EQ(linked.Read(&tarn.Airplane, 1), 1);
  ASSERT_EQ(shared.AeroDataType, 0);
  ASSERT_EQ(shared.iCompactBound, 1);
  ASSERT_GT(shared.nCompactShared, 40);  // every table of the sample's matrices
  linked.iCompactBound = 0;

  std::srand(11);
  auto uniform = [](double lo, double hi) { return lo + (hi - lo) * std::rand() / RAND_MAX; };
  auto compare = [&](const char* stage, double elevator) {
    for (int k = 0; k < 150; ++k) {
      const double V = uniform(30.0, 450.0);
      const double alpha = uniform(-30.0, 60.0) * kDegToRad, beta = uniform(-35.0, 35.0) * kDegToRad;
      const VECTOR3 vel{V * std::cos(alpha) * std::cos(beta), V * std::sin(beta),
                        V * std::sin(alpha) * std::cos(beta)};
      const VECTOR3 rates{uniform(-3.0, 3.0), uniform(-1.0, 1.0), uniform(-1.0, 1.0)};
      const double de = std::isnan(elevator) ? elevator : uniform(-30.0, 30.0);
      const double da = uniform(-25.0, 25.0), dr = uniform(-35.0, 35.0);
      for (AERODYNAMICS* a : {&shared, &linked}) {
        a->SetAtmosphere(0.9, 320.0, 3000.0);
        a->SetDeflections(de, da, dr);
        a->Compute(vel, rates);
      }
      const AERO_RESULT& s = shared.Out;
      const AERO_RESULT& l = linked.Out;
      const double got[6] = {s.CX, s.CY, s.CZ, s.Cl, s.Cm, s.Cn};
      const double want[6] = {l.CX, l.CY, l.CZ, l.Cl, l.Cm, l.Cn};
      for (int c = 0; c < 6; ++c) {
        if (std::isnan(want[c])) {
          ASSERT_TRUE(std::isnan(got[c])) << stage << ": coefficient " << c;
        } else {
          ASSERT_EQ(got[c], want[c]) << stage << ": coefficient " << c << ", condition " << k;
        }
      }
    }
  };
  compare("as bound", 0.0);
  compare("NaN elevator", std::nan(""));

  // The beta section of Cm gets its sideslip nodes moved.
  TAB_DATA* t = tarn.Airplane.Aero[1].AeroCharSet.AeroCharBeta[AERO_CHAR_LINKS::CM];
  ASSERT_EQ(t->iDim, 3);
  std::vector<double> x(t->dTab_X, t->dTab_X + t->NX), y(t->dTab_Y, t->dTab_Y + t->NY),
      z(t->dTab_Z, t->dTab_Z + t->NZ), v(t->dTab_Val, t->dTab_Val + t->NX * t->NY * t->NZ);
  for (double& node : z) node *= 1.3;
  for (double& value : v) value += 0.01;
  const int par[3] = {t->ParX, t->ParY, t->ParZ};
  t->Set(3, par, v.data(), 1.0, x.data(), t->NX, y.data(), t->NY, z.data(), t->NZ);
  compare("rebuilt while bound", 0.0);
}

TEST(Aerodynamics, F16CompactSetAgreesWithItsTableSet) {
  // The sample's second set holds the same build-up as compact matrices
  // (six decimals): at the shared nodes both paths give the same body-axis
  // coefficients, elevator included.
  const std::string folder = std::string(TARN_SOURCE_DIR) + "/data/f16/";
  TARN_DATA tarn;
  ASSERT_EQ(tarn.ReadTxt(folder.c_str()), 0);
  ASSERT_NE(tarn.Airplane.iAero2, 0);
  AERODYNAMICS tables, matrices;
  ASSERT_EQ(tables.Read(&tarn.Airplane, 0), 1);
  ASSERT_EQ(matrices.Read(&tarn.Airplane, 1), 1);
  ASSERT_EQ(matrices.AeroDataType, 0);
  const double a_sound = 340.0, V = 0.3 * a_sound;
  for (double alpha_deg : {0.0, 10.0, 25.0})
    for (double de : {0.0, -12.0, 12.0}) {
      SCOPED_TRACE(testing::Message() << alpha_deg << " " << de);
      const double alpha = alpha_deg * kDegToRad;
      const VECTOR3 vel{V * std::cos(alpha), 0.0, V * std::sin(alpha)};
      for (AERODYNAMICS* a : {&tables, &matrices}) {
        a->SetAtmosphere(1.0, a_sound, 2000.0);
        a->SetDeflections(de, 0.0, 0.0);
        a->Compute(vel, VECTOR3{});
      }
      EXPECT_NEAR(matrices.Out.CX, tables.Out.CX, 2e-6);
      EXPECT_NEAR(matrices.Out.CZ, tables.Out.CZ, 2e-6);
      EXPECT_NEAR(matrices.Out.Cm, tables.Out.Cm, 2e-6);
      EXPECT_NEAR(matrices.Out.CY, 0.0, 1e-12);
    }
}

TEST(Aerodynamics, EvaluationAllocatesAndPrintsNothing) {
  const std::string folder = std::string(TARN_SOURCE_DIR) + "/data/f16/";
  TARN_DATA tarn;
  ASSERT_EQ(tarn.ReadTxt(folder.c_str()), 0);
  for (int set : {0, 1}) {
    AERODYNAMICS aero;
    ASSERT_EQ(aero.Read(&tarn.Airplane, set), 1);
    aero.SetAtmosphere(1.0, 330.0, 100.0);
    aero.SetDeflections(-3.0, 2.0, 1.0);
    aero.SetLevers(0.5, 0.2, 1.0);
    aero.In.iGroundEffect = 1;
    testing::internal::CaptureStderr();
    const long before = g_allocations;
    for (int i = 0; i < 50; ++i)
      aero.Compute(VECTOR3{100.0, 2.0 * i - 50.0, 0.5 * i}, VECTOR3{0.1, -0.05, 0.02 * i});
    const long allocated = g_allocations - before;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << set;
    EXPECT_EQ(allocated, 0) << set;
  }
}

// A table of one constant value (the acceleration and rate derivatives of
// the samples) gives exactly that value at every angle of attack, inside
// and beyond its grid, so the mass matrix built from it stays the same
// while only the angles move.
TEST(Aerodynamics, ConstantTablesAreExactlyTheirConstantAtEveryAngle) {
  SYNTHETIC ac(1, 0);
  const LINEAR_MODEL& m = ac.lin;
  AERODYNAMICS aero;
  ASSERT_EQ(aero.Read(&ac.data, 0), 1);
  const struct {
    int id;
    double v;
  } constants[] = {{AC_Alfa_max, m.alfa_max}, {AC_CzdDh, m.CzdDh}, {AC_CmdQ, m.CmdQ},
                   {AC_Cmda_prim, m.Cmda},    {AC_Czda_prim, m.Czda}, {AC_Cndb_prim, m.Cndb},
                   {AC_CydBeta, m.CydBeta},   {AC_CldP, m.CldP},     {AC_CydR, m.CydR}};
  const double rho = 0.8;
  const double kc = 0.25 * rho * kS * kC;
  RATE_DERIV_RECORD first;
  for (int k = 0; k <= 230; ++k) {
    const double alpha_deg = -80.0 + 0.7 * k;  // the tables' grid is -10..45 deg
    const double a = alpha_deg * kDegToRad;
    set_flight(aero, FLIGHT{120.0 * std::cos(a), 3.0 - 0.05 * k, 120.0 * std::sin(a), 0.1, -0.2,
                            0.05, 1.0, -2.0, 0.5},
               rho, 330.0);
    for (const auto& c : constants)
      ASSERT_EQ(aero.Out.Val[c.id], c.v) << "table " << c.id << " at " << alpha_deg << " deg";
    const RATE_DERIV_RECORD& rd = aero.Out.RateDeriv;
    EXPECT_NEAR(rd.d[RATE_DERIV_RECORD::M_WDOT], kc * kC * m.Cmda, 1e-12 * std::fabs(kc * kC * m.Cmda));
    if (k == 0) first = rd;
    for (int i = 0; i < RATE_DERIV_RECORD::COUNT; ++i)
      ASSERT_EQ(rd.d[i], first.d[i]) << "element " << i << " at " << alpha_deg << " deg";
  }

  // The light sample's acceleration derivatives are such tables: the value
  // its file gives, at every angle.
  const std::string folder = std::string(TARN_SOURCE_DIR) + "/data/light/";
  TARN_DATA tarn;
  ASSERT_EQ(tarn.ReadTxt(folder.c_str()), 0);
  AERODYNAMICS light;
  ASSERT_EQ(light.Read(&tarn.Airplane, 0), 1);
  const double cmda = node_value(folder + "aero/Cmda_prim.txt", -5.0, 0.0);
  const double czda = node_value(folder + "aero/Czda_prim.txt", 15.0, 0.0);
  ASSERT_EQ(cmda, node_value(folder + "aero/Cmda_prim.txt", 15.0, 0.0));
  light.SetAtmosphere(1.1, 336.0, 1000.0);
  for (int k = 0; k <= 140; ++k) {
    const double alpha_deg = -30.0 + 0.5 * k + 1e-3 * (k % 7);
    const double a = alpha_deg * kDegToRad;
    light.Compute(VECTOR3{55.0 * std::cos(a), 0.0, 55.0 * std::sin(a)}, VECTOR3{});
    ASSERT_EQ(light.Out.Val[AC_Cmda_prim], cmda) << alpha_deg << " deg";
    ASSERT_EQ(light.Out.Val[AC_Czda_prim], czda) << alpha_deg << " deg";
  }
}

// A set stays bound while tables anywhere change: a change of a table the
// set does not use leaves its lookups on the shared axes, a table of the set
// edited after binding (other values and grid) is looked up afresh from
// then on, in both data types.
TEST(Aerodynamics, TablesChangedAfterBindingAreLookedUpAfresh) {
  const FLIGHT flights[] = {{100.0, 5.0, 8.0, 0.1, 0.05, -0.03, -3.0, 2.0, 4.0},
                            {60.0, -4.0, 45.0, -0.2, 0.3, 0.1, 7.0, -1.0, -6.0}};
  for (int type : {1, 0}) {
    SCOPED_TRACE(type == 1 ? "tables" : "matrices");
    SYNTHETIC ac(type, 0);
    AERODYNAMICS aero;
    ASSERT_EQ(aero.Read(&ac.data, 0), 1);
    LINEAR_MODEL lin = ac.lin;
    MATRIX_MODEL mat = ac.mat;
    auto expect_model = [&](const char* stage) {
      for (const FLIGHT& f : flights) {
        set_flight(aero, f, 1.0, 330.0);
        const COEFFS e = type == 0 ? expected_matrices(mat, f) : expected_tables(lin, f);
        const COEFFS g = got(aero);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(g.c[i], e.c[i], 1e-12) << stage << ", coefficient " << i;
      }
    };
    const uint64_t& seen = type == 1 ? aero.SharedSeen : aero.CompactSeen;
    expect_model("as bound");
    EXPECT_EQ(seen, TAB_DATA::Revisions());

    // A table of no set changes: the count moves, the set's tables are
    // found as bound and the count is taken as seen.
    TAB_DATA stray;
    set_constant(&stray, 3.0);
    EXPECT_NE(seen, TAB_DATA::Revisions());
    expect_model("another table changed");
    EXPECT_EQ(seen, TAB_DATA::Revisions());

    // A table of the set gets other values on another grid.
    if (type == 1) {
      lin.cm0 = 0.05;
      lin.cma = -1.1;
      const int par[3] = {FV_ALPHA_RAD, FV_NONE, FV_NONE};
      const double x[3] = {-0.5, 0.1, 2.0};
      double v[3];
      for (int i = 0; i < 3; ++i) v[i] = lin.cm0 + lin.cma * x[i];
      ac.data.Aero[0].AeroData.AeroChar[AC_Cm]->Set(1, par, v, 1.0, x, 3, nullptr, 0, nullptr, 0);
    } else {
      const int cm = AERO_CHAR_LINKS::CM;
      mat.q[cm] = -0.009;
      const double mach[2] = {0.0, 2.0}, alpha[2] = {-20.0, 40.0}, z[3] = {-100.0, 50.0, 300.0};
      double v3[12];
      for (int c = 0; c < 3; ++c)
        for (int a = 0; a < 2; ++a)
          for (int k = 0; k < 2; ++k)
            v3[k + 2 * (a + 2 * c)] = mat.c0[cm] + mat.ca[cm] * alpha[a] + mat.q[cm] * z[c];
      const int par3[3] = {FV_MACH, FV_ALPHA_DEG, FV_Q_DEG};
      ac.data.Aero[0].AeroCharSet.AeroCharQ[cm]->Set(3, par3, v3, 1.0, mach, 2, alpha, 2, z, 3);
    }
    expect_model("edited while bound");
    // Another change elsewhere does not bring the old view back.
    set_constant(&stray, 4.0);
    expect_model("edited, then another table changed");
  }
}

}  // namespace
