// Compact matrices: layout checks and the table builders of AERO_DATA on
// small synthetic matrices whose derivatives are known in closed form.
#include "aircraft_data/aero_matrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "aircraft_data/aero_data.h"
#include "foundation/units.h"

namespace {

using units::kRadToDeg;
constexpr double kSoundSpeed = 340.0;

// Coefficients of one row in matrix order: Cz, Cx, Cm, Cy, Cl, Cn.
struct COEFS {
  double cz = 0, cx = 0, cm = 0, cy = 0, cl = 0, cn = 0;
};

// The variables of one AeroTable row (angles in degrees, rates in deg/s)
// and the grid node indices it belongs to.
struct AERO_POINT {
  double alpha, mach, beta, q, p, r;
  int a, m;
};
using AERO_FN = std::function<COEFS(const AERO_POINT&)>;

// An AeroTable laid out as the files give it: basic plane, then the
// sideslip, pitch-rate, roll-rate and yaw-rate sections, each plane Mach-major;
// the grids extracted from column 0 of the first NAlpha rows and column 1 of
// every NAlpha-th row.
struct AERO_MATRIX {
  std::vector<double> rows, alpha_grid, mach_grid;
  AERO_TABLE t;

  AERO_MATRIX(const std::vector<double>& alpha, const std::vector<double>& mach,
              const std::vector<double>& betas, const std::vector<double>& qs,
              const std::vector<double>& ps, const std::vector<double>& rs, const AERO_FN& fn) {
    const int na = static_cast<int>(alpha.size());
    const int nm = static_cast<int>(mach.size());
    auto plane = [&](double beta, double q, double p, double r) {
      for (int m = 0; m < nm; ++m) {
        for (int a = 0; a < na; ++a) {
          const AERO_POINT pt = {alpha[a], mach[m], beta, q, p, r, a, m};
          const COEFS c = fn(pt);
          const double row[12] = {alpha[a], mach[m], beta, q,    p,    r,
                                  c.cz,     c.cx,    c.cm, c.cy, c.cl, c.cn};
          rows.insert(rows.end(), row, row + 12);
        }
      }
    };
    plane(0, 0, 0, 0);
    for (double b : betas) plane(b, 0, 0, 0);
    for (double q : qs) plane(0, q, 0, 0);
    for (double p : ps) plane(0, 0, p, 0);
    for (double r : rs) plane(0, 0, 0, r);
    t.NAlpha = na;
    t.NMach = nm;
    t.Nbeta = static_cast<int>(betas.size());
    t.Nq = static_cast<int>(qs.size());
    t.Np = static_cast<int>(ps.size());
    t.Nr = static_cast<int>(rs.size());
    t.NRows = static_cast<int>(rows.size() / 12);
    t.dTable = rows.data();
    for (int a = 0; a < na; ++a) alpha_grid.push_back(rows[a * 12 + 0]);
    for (int m = 0; m < nm; ++m) mach_grid.push_back(rows[m * na * 12 + 1]);
    t.dAlphaT = alpha_grid.data();
    t.dMachT = mach_grid.data();
  }
};

struct CTRL_POINT {
  double alpha, mach, dh, dv, da;
  int a, m;
};
using CTRL_FN = std::function<COEFS(const CTRL_POINT&)>;

// A CtrlTable: elevator, rudder and aileron sections.
struct CTRL_MATRIX {
  std::vector<double> rows, alpha_grid, mach_grid;
  CTRL_TABLE t;

  CTRL_MATRIX(const std::vector<double>& alpha, const std::vector<double>& mach,
              const std::vector<double>& dhs, const std::vector<double>& dvs,
              const std::vector<double>& das, const CTRL_FN& fn) {
    const int na = static_cast<int>(alpha.size());
    const int nm = static_cast<int>(mach.size());
    auto plane = [&](double dh, double dv, double da) {
      for (int m = 0; m < nm; ++m) {
        for (int a = 0; a < na; ++a) {
          const COEFS c = fn({alpha[a], mach[m], dh, dv, da, a, m});
          const double row[11] = {alpha[a], mach[m], dh,   dv,   da,  c.cz,
                                  c.cx,     c.cm,    c.cy, c.cl, c.cn};
          rows.insert(rows.end(), row, row + 11);
        }
      }
    };
    for (double d : dhs) plane(d, 0, 0);
    for (double d : dvs) plane(0, d, 0);
    for (double d : das) plane(0, 0, d);
    t.NAlpha = na;
    t.NMach = nm;
    t.NElevator = static_cast<int>(dhs.size());
    t.NRudder = static_cast<int>(dvs.size());
    t.NAileron = static_cast<int>(das.size());
    t.NRows = static_cast<int>(rows.size() / 11);
    t.dTable = rows.data();
    for (int a = 0; a < na; ++a) alpha_grid.push_back(rows[a * 11 + 0]);
    for (int m = 0; m < nm; ++m) mach_grid.push_back(rows[m * na * 11 + 1]);
    t.dAlphaT = alpha_grid.data();
    t.dMachT = mach_grid.data();
  }
};

const std::vector<double> kAlpha = {-4.0, 2.0, 12.0};
const std::vector<double> kMach = {0.0, 0.3, 0.7};

// Reference lengths [m].
constexpr double kMac = 2.5;
constexpr double kSpan = 9.0;

// Slopes per degree (or per deg/s) of the linear test data.
constexpr double kClBeta = -0.0015;
constexpr double kCzQ = 0.004;
constexpr double kCmQ = -0.012;
constexpr double kCxQ = 0.0005;
constexpr double kClP = -0.006;
constexpr double kCnP = 0.0011;
constexpr double kCyP = 0.0003;
constexpr double kClR = 0.0021;
constexpr double kCnR = -0.0033;
constexpr double kCyR = 0.0007;

// Every coefficient linear in its section's variable, offsets depending on
// the angle of attack and Mach number so that each node differs.
COEFS linear_aero(const AERO_POINT& pt) {
  COEFS c;
  c.cz = 0.1 * pt.alpha + 0.05 * pt.mach + kCzQ * pt.q;
  c.cx = 0.02 + 0.001 * pt.alpha * pt.alpha + kCxQ * pt.q;
  c.cm = -0.03 * pt.alpha + kCmQ * pt.q;
  // Sideslip slopes of Cy and Cn change with the angle-of-attack node.
  c.cy = -0.01 * (1 + pt.a) * pt.beta + kCyP * pt.p + kCyR * pt.r;
  c.cl = 0.001 * pt.alpha + kClBeta * pt.beta + kClP * pt.p + kClR * pt.r;
  c.cn = 0.002 * (1 + pt.a) * pt.beta + kCnP * pt.p + kCnR * pt.r;
  return c;
}

AERO_MATRIX linear_aero_matrix() {
  return AERO_MATRIX(kAlpha, kMach, {-5, 5}, {-10, 10}, {-20, 20}, {-15, 15}, linear_aero);
}

// Per non-dimensional rate: slope per deg/s -> per rad/s -> times 2V/L.
double rate_derivative(double slope_per_deg, double mach, double length) {
  return slope_per_deg * kRadToDeg * 2.0 * mach * kSoundSpeed / length;
}

double value_2d(const AERO_DATA& d, int table, int m, int a) {
  const TAB_DATA* t = d.AeroChar[table];
  return t->dTab_Val[m + t->NX * a];
}

TEST(AeroMatrices, RowCountsFollowTheSections) {
  EXPECT_EQ(aero_table_rows(3, 2, 2, 2, 2, 2), 54);
  EXPECT_EQ(ctrl_table_rows(3, 2, 2, 2, 2), 36);
  EXPECT_EQ(aero_table_rows(2, 1, 2, 2, 2, 2), 18);
  EXPECT_EQ(aero_table_rows(3, -2, 2, 2, 2, 2), -1);
  EXPECT_EQ(ctrl_table_rows(3, 2, 2, -1, 2), -1);
  EXPECT_EQ(aero_table_rows(100000, 100000, 2, 2, 2, 2), -1);  // beyond an int
  const AERO_MATRIX m(kAlpha, {0.3, 0.7}, {-5, 5}, {-1, 1}, {-1, 1}, {-1, 1}, linear_aero);
  EXPECT_EQ(m.t.NRows, 54);
  EXPECT_EQ(check_aero_table(m.t, "aero.txt"), 0);
}

TEST(AeroMatrices, BasicPlaneGivesCzCxCmOverMachAndAlpha) {
  const AERO_MATRIX m = linear_aero_matrix();
  AERO_DATA d;
  const CTRL_MATRIX c(kAlpha, kMach, {-10, 10}, {-10, 10}, {-10, 10},
                      [](const CTRL_POINT&) { return COEFS(); });
  ASSERT_EQ(d.BuildTables(kMac, kSpan, m.t, c.t), 0);
  EXPECT_EQ(d.dMAC, kMac);
  EXPECT_EQ(d.dSpan, kSpan);
  const TAB_DATA* cz = d.AeroChar[AC_Cz];
  ASSERT_EQ(cz->iDim, 2);
  EXPECT_EQ(cz->ParX, FV_MACH);
  EXPECT_EQ(cz->ParY, FV_ALPHA_DEG);
  EXPECT_EQ(cz->NX, 3);
  EXPECT_EQ(cz->NY, 3);
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(cz->iExtr[axis], 1);
  for (int mi = 0; mi < 3; ++mi) {
    EXPECT_EQ(cz->dTab_X[mi], kMach[mi]);
    for (int a = 0; a < 3; ++a) {
      const COEFS e = linear_aero({kAlpha[a], kMach[mi], 0, 0, 0, 0, a, mi});
      EXPECT_EQ(value_2d(d, AC_Cz, mi, a), e.cz);
      EXPECT_EQ(value_2d(d, AC_Cx, mi, a), e.cx);
      EXPECT_EQ(value_2d(d, AC_Cm, mi, a), e.cm);
    }
  }
  EXPECT_EQ(cz->dTab_Y[2], 12.0);
  // Not built here: Alfa_max and the alpha-dot / beta-dot tables.
  EXPECT_EQ(d.AeroChar[AC_Alfa_max]->iDim, 0);
  for (int i = AC_Cmda_prim; i <= AC_Cndb_prim; ++i) EXPECT_EQ(d.AeroChar[i]->iDim, 0) << i;
}

TEST(AeroMatrices, SideslipDerivativesArePerRadian) {
  const AERO_MATRIX m = linear_aero_matrix();
  AERO_DATA d;
  ASSERT_EQ(d.BuildFromAeroTable(m.t), 0);
  // Cl linear in sideslip with slope k per degree: 57.29577951308232 k.
  for (int mi = 0; mi < 3; ++mi) {
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(value_2d(d, AC_CldBeta, mi, a), kRadToDeg * kClBeta, 1e-12) << mi << a;
    }
  }
  // Cy and Cn: one-dimensional over Mach, from the first alpha node only
  // (whose slopes are -0.01 and 0.002 per degree).
  const TAB_DATA* cy = d.AeroChar[AC_CydBeta];
  ASSERT_EQ(cy->iDim, 1);
  EXPECT_EQ(cy->ParX, FV_MACH);
  EXPECT_EQ(cy->ParY, -1);
  EXPECT_EQ(cy->NX, 3);
  for (int mi = 0; mi < 3; ++mi) {
    EXPECT_NEAR(cy->dTab_Val[mi], -0.01 * kRadToDeg, 1e-12);
    EXPECT_NEAR(d.AeroChar[AC_CndBeta]->dTab_Val[mi], 0.002 * kRadToDeg, 1e-12);
  }
}

TEST(AeroMatrices, PitchRateDerivativesScaleWithSpeedAndChord) {
  const AERO_MATRIX m = linear_aero_matrix();
  AERO_DATA d;
  d.dMAC = kMac;
  ASSERT_EQ(d.BuildFromAeroTable(m.t), 0);
  for (int mi = 0; mi < 3; ++mi) {
    for (int a = 0; a < 3; ++a) {
      SCOPED_TRACE(std::to_string(mi) + "," + std::to_string(a));
      // Cz grows with q: CzdQ negative; Cm falls with q: CmdQ negative too
      // (the sign follows the data, not negated); Cx negated.
      EXPECT_NEAR(value_2d(d, AC_CzdQ, mi, a), -rate_derivative(kCzQ, kMach[mi], kMac), 1e-9);
      EXPECT_NEAR(value_2d(d, AC_CmdQ, mi, a), rate_derivative(kCmQ, kMach[mi], kMac), 1e-9);
      EXPECT_NEAR(value_2d(d, AC_CxdQ, mi, a), -rate_derivative(kCxQ, kMach[mi], kMac), 1e-9);
    }
  }
  // Mach 0.7 and a 2.5 m chord: -0.004 * 57.2958 * 2 * 238 / 2.5.
  EXPECT_NEAR(value_2d(d, AC_CzdQ, 2, 1), -0.004 * kRadToDeg * 190.4, 1e-9);
  EXPECT_LT(value_2d(d, AC_CzdQ, 1, 0), 0.0);
  EXPECT_EQ(d.AeroChar[AC_CmdQ]->ParY, FV_ALPHA_DEG);
}

TEST(AeroMatrices, RollAndYawRateDerivativesUseTheSpan) {
  const AERO_MATRIX m = linear_aero_matrix();
  AERO_DATA d;
  d.dSpan = kSpan;
  d.dMAC = 123.0;  // not used by these
  ASSERT_EQ(d.BuildFromAeroTable(m.t), 0);
  struct CASE {
    int table;
    double slope;
  } cases[] = {{AC_CldP, kClP}, {AC_CndP, kCnP}, {AC_CydP, kCyP},
               {AC_CldR, kClR}, {AC_CndR, kCnR}, {AC_CydR, kCyR}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(AERO_DATA::ShortName(c.table));
    ASSERT_EQ(d.AeroChar[c.table]->iDim, 2);
    for (int mi = 0; mi < 3; ++mi) {
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(value_2d(d, c.table, mi, a), rate_derivative(c.slope, kMach[mi], kSpan), 1e-9);
      }
    }
  }
}

TEST(AeroMatrices, MachNodeZeroGivesRateDerivativesOfZero) {
  const AERO_MATRIX m = linear_aero_matrix();
  AERO_DATA d;
  d.dMAC = kMac;
  d.dSpan = kSpan;
  ASSERT_EQ(d.BuildFromAeroTable(m.t), 0);
  for (int table :
       {AC_CzdQ, AC_CmdQ, AC_CxdQ, AC_CldP, AC_CndP, AC_CydP, AC_CldR, AC_CndR, AC_CydR}) {
    for (int a = 0; a < 3; ++a) {
      const double v = value_2d(d, table, 0, a);
      EXPECT_EQ(v, 0.0) << AERO_DATA::ShortName(table);
      EXPECT_FALSE(std::signbit(v)) << AERO_DATA::ShortName(table);
    }
    EXPECT_NE(value_2d(d, table, 1, 0), 0.0);
  }
  // Even with no reference lengths at all.
  AERO_DATA z;
  ASSERT_EQ(z.BuildFromAeroTable(m.t), 0);
  EXPECT_EQ(value_2d(z, AC_CmdQ, 0, 1), 0.0);
}

TEST(AeroMatrices, DerivativeAtZeroInterpolatesTheNodeSlopes) {
  // Cl = k1 beta below zero, k2 beta above: the central difference at the
  // 0 node straddles both, so the derivative at zero is their mean.
  const double k1 = -0.002, k2 = -0.004;
  auto kinked = [&](const AERO_POINT& pt) {
    COEFS c;
    c.cl = pt.beta < 0 ? k1 * pt.beta : k2 * pt.beta;
    return c;
  };
  const AERO_MATRIX m(kAlpha, kMach, {-10, 0, 10}, {-1, 1}, {-1, 1}, {-1, 1}, kinked);
  AERO_DATA d;
  ASSERT_EQ(d.BuildFromAeroTable(m.t), 0);
  EXPECT_NEAR(value_2d(d, AC_CldBeta, 1, 1), 0.5 * (k1 + k2) * kRadToDeg, 1e-12);

  // Planes on one side of zero: the node slopes are extrapolated to zero.
  auto quadratic = [](const AERO_POINT& pt) {
    COEFS c;
    c.cl = 0.0001 * pt.beta * pt.beta;
    return c;
  };
  const AERO_MATRIX one_side(kAlpha, kMach, {2, 4, 6}, {-1, 1}, {-1, 1}, {-1, 1}, quadratic);
  AERO_DATA e;
  ASSERT_EQ(e.BuildFromAeroTable(one_side.t), 0);
  // Chord slopes (per degree) 0.0006 on 2..4 and 0.001 on 4..6; the node
  // slopes 0.0006, 0.0008, 0.001 continue linearly to 0.0004 at zero.
  EXPECT_NEAR(value_2d(e, AC_CldBeta, 0, 0), 0.0004 * kRadToDeg, 1e-9);
}

TEST(AeroMatrices, ControlSectionsGiveLocalSlopesPerRadian) {
  const double kCzDh = 0.005, kCmDh = -0.02;
  const double kCyDv = 0.003, kClDv = 0.0004, kCnDv = -0.0015;
  const double kClDa1 = -0.003, kClDa2 = -0.001, kCnDa = 0.0002;
  auto ctrl = [&](const CTRL_POINT& pt) {
    COEFS c;
    c.cz = 0.1 * pt.alpha + kCzDh * pt.dh;
    c.cm = 0.01 + kCmDh * pt.dh;
    c.cy = kCyDv * pt.dv;
    c.cl = kClDv * pt.dv + (pt.da < 0 ? kClDa1 * pt.da : kClDa2 * pt.da);
    c.cn = kCnDv * pt.dv + kCnDa * pt.da;
    return c;
  };
  const CTRL_MATRIX c(kAlpha, {0.2, 0.6}, {-10, 0, 10}, {-20, 20}, {-15, 0, 15}, ctrl);
  EXPECT_EQ(c.t.NRows, 3 * 2 * 8);
  AERO_DATA d;
  ASSERT_EQ(d.BuildFromCtrlTable(c.t), 0);

  struct CASE {
    int table;
    int code;
    std::vector<double> deflections;
    std::vector<double> slopes_per_deg;  // one per deflection node
  } cases[] = {
      {AC_CzdDh, FV_DH_DEG, {-10, 0, 10}, {kCzDh, kCzDh, kCzDh}},
      {AC_CmdDh, FV_DH_DEG, {-10, 0, 10}, {kCmDh, kCmDh, kCmDh}},
      {AC_CydDv, FV_DV_DEG, {-20, 20}, {kCyDv, kCyDv}},
      {AC_CldDv, FV_DV_DEG, {-20, 20}, {kClDv, kClDv}},
      {AC_CndDv, FV_DV_DEG, {-20, 20}, {kCnDv, kCnDv}},
      {AC_CldDl, FV_DA_DEG, {-15, 0, 15}, {kClDa1, 0.5 * (kClDa1 + kClDa2), kClDa2}},
      {AC_CndDl, FV_DA_DEG, {-15, 0, 15}, {kCnDa, kCnDa, kCnDa}},
  };
  for (const CASE& k : cases) {
    SCOPED_TRACE(AERO_DATA::ShortName(k.table));
    const TAB_DATA* t = d.AeroChar[k.table];
    ASSERT_EQ(t->iDim, 3);
    EXPECT_EQ(t->ParX, FV_MACH);
    EXPECT_EQ(t->ParY, FV_ALPHA_DEG);
    EXPECT_EQ(t->ParZ, k.code);
    ASSERT_EQ(t->NZ, static_cast<int>(k.deflections.size()));
    EXPECT_EQ(t->NX, 2);
    EXPECT_EQ(t->NY, 3);
    for (int s = 0; s < t->NZ; ++s) {
      EXPECT_EQ(t->dTab_Z[s], k.deflections[s]);
      for (int a = 0; a < 3; ++a) {
        for (int mi = 0; mi < 2; ++mi) {
          EXPECT_NEAR(t->dTab_Val[mi + 2 * (a + 3 * s)], k.slopes_per_deg[s] * kRadToDeg, 1e-9);
        }
      }
    }
  }
  // The AeroTable's tables stay as they were.
  EXPECT_EQ(d.AeroChar[AC_Cz]->iDim, 0);
}

// ------------------------------------------------------------ bad layouts

TEST(AeroMatrices, LayoutChecksRefuseBrokenMatrices) {
  struct CASE {
    const char* what;
    std::function<void(AERO_TABLE&)> breakit;
    const char* message;
  } cases[] = {
      {"one sideslip plane", [](AERO_TABLE& t) { t.Nbeta = 1; },
       "the sideslip section has 1 planes"},
      {"no yaw-rate planes", [](AERO_TABLE& t) { t.Nr = 0; }, "the yaw rate section has 0 planes"},
      {"rows short of the counts", [](AERO_TABLE& t) { t.NRows -= 1; },
       "53 rows do not match the counts (54"},
      {"negative Mach count", [](AERO_TABLE& t) { t.NMach = -2; }, "NMach = -2"},
      {"no alpha nodes", [](AERO_TABLE& t) { t.NAlpha = 0; }, "NAlpha = 0"},
      {"wrong column count", [](AERO_TABLE& t) { t.NCols = 11; }, "11 columns, 12 needed"},
      {"no rows", [](AERO_TABLE& t) { t.dTable = nullptr; }, "no rows were read"},
      {"counts beyond an int", [](AERO_TABLE& t) { t.NAlpha = t.NMach = 1 << 20; },
       "the counts give too many rows"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    AERO_MATRIX m(kAlpha, {0.3, 0.7}, {-5, 5}, {-1, 1}, {-1, 1}, {-1, 1}, linear_aero);
    c.breakit(m.t);
    testing::internal::CaptureStderr();
    EXPECT_EQ(check_aero_table(m.t, "aero/aero.txt"), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("AeroTable aero/aero.txt: "), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  CTRL_MATRIX c(kAlpha, {0.3}, {-5, 5}, {-5, 5}, {-5}, [](const CTRL_POINT&) { return COEFS(); });
  testing::internal::CaptureStderr();
  EXPECT_EQ(check_ctrl_table(c.t, "aero/ctrl.txt"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "CtrlTable aero/ctrl.txt: the aileron section has 1 planes, at least 2 are needed\n");
}

TEST(AeroMatrices, BuildTablesRefusesABrokenMatrixAndBuildsNothingFromIt) {
  AERO_MATRIX m = linear_aero_matrix();
  CTRL_MATRIX c(kAlpha, kMach, {-5, 5}, {-5, 5}, {-5, 5},
                [](const CTRL_POINT&) { return COEFS(); });
  m.t.Nq = 1;
  m.t.NRows = aero_table_rows(m.t.NAlpha, m.t.NMach, m.t.Nbeta, m.t.Nq, m.t.Np, m.t.Nr);
  AERO_DATA d;
  testing::internal::CaptureStderr();
  EXPECT_EQ(d.BuildTables(kMac, kSpan, m.t, c.t), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the pitch rate section has 1 planes"),
            std::string::npos);
  EXPECT_EQ(d.AeroChar[AC_Cz]->iDim, 0);
  EXPECT_EQ(d.AeroChar[AC_CzdQ]->iDim, 0);
  EXPECT_EQ(d.AeroChar[AC_CmdDh]->iDim, 3);  // the control matrix was sound

  // A sound AeroTable with a CtrlTable whose rows do not match.
  AERO_MATRIX good = linear_aero_matrix();
  c.t.NRows = 7;
  AERO_DATA e;
  testing::internal::CaptureStderr();
  EXPECT_EQ(e.BuildTables(kMac, kSpan, good.t, c.t), -1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(e.AeroChar[AC_Cz]->iDim, 2);
  EXPECT_EQ(e.AeroChar[AC_CzdDh]->iDim, 0);

  // Grids that were never extracted.
  good.t.dMachT = nullptr;
  AERO_DATA g;
  testing::internal::CaptureStderr();
  EXPECT_EQ(g.BuildFromAeroTable(good.t), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("grids"), std::string::npos);
  EXPECT_EQ(g.AeroChar[AC_Cz]->iDim, 0);
}

TEST(AeroMatrices, OneAlphaNodeGivesTablesConstantInAlpha) {
  const AERO_MATRIX m({5.0}, {0.2, 0.6}, {-5, 5}, {-10, 10}, {-1, 1}, {-1, 1}, linear_aero);
  AERO_DATA d;
  d.dMAC = kMac;
  ASSERT_EQ(d.BuildFromAeroTable(m.t), 0);
  const TAB_DATA* cz = d.AeroChar[AC_Cz];
  ASSERT_EQ(cz->NY, 1);
  EXPECT_DOUBLE_EQ(cz->dTab_Val[0], 0.5 + 0.01);
  EXPECT_DOUBLE_EQ(d.AeroChar[AC_Cz]->Value(0.2, -30.0), 0.51);
  EXPECT_DOUBLE_EQ(d.AeroChar[AC_Cz]->Value(0.2, 30.0), 0.51);
}

}  // namespace
