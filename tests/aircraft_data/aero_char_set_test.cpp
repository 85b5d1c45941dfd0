// Characteristic table sets built from small synthetic matrices whose
// coefficients are known in closed form: section grids with the inserted
// zero, planes taken from the right rows, the zero-deflection tables and the
// compatibility check of the control matrix.
#include "aircraft_data/aero_char_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Base value of coefficient i (Cz, Cx, Cm, Cy, Cl, Cn) at angle of attack a
// [deg] and Mach m: different per coefficient and node, linear in a and m.
double base_value(int i, double a, double m) {
  return 0.1 * (i + 1) + 0.01 * (i + 1) * a + (i % 2 ? -0.2 : 0.3) * m;
}

// Per-coefficient slope of each section variable (per degree or deg/s).
const double kAeroSlope[4][6] = {
    {0.0, 0.001, 0.0, -0.01, -0.002, 0.003},  // sideslip
    {0.005, 0.0002, -0.005, 0.0, 0.0, 0.0},   // pitch rate
    {0.0, 0.0, 0.0, 0.0001, -0.0005, 0.0002}, // roll rate
    {0.0, 0.0, 0.0, 0.002, 0.0002, -0.0004},  // yaw rate
};
const double kCtrlSlope[3][6] = {
    {0.008, 0.0001, -0.02, 0.0, 0.0, 0.0},    // elevator
    {0.0, 0.0, 0.0, 0.003, 0.0003, -0.002},   // rudder
    {0.0, 0.0, 0.0, 0.0, 0.001, -0.0001},     // ailerons
};

// Synthetic aerodynamic and control matrices in the row order of the files,
// with their grids; every coefficient is the base value plus the section
// variable times its slope, plus an offset per surface and coefficient on
// the control planes (0: compatible data).
struct SYNTHETIC {
  std::vector<double> alpha{-4.0, 0.0, 8.0};
  std::vector<double> mach{0.2, 0.5};
  std::vector<double> sections[4] = {{-10, -5, 5, 10}, {5, 10}, {-20, 20}, {-10, 10}};
  std::vector<double> c_alpha{-4.0, 0.0, 8.0};
  std::vector<double> c_mach{0.2, 0.5};
  std::vector<double> deflections[3] = {{-10, 10}, {-15, 15}, {-10, 10}};
  double offset[3][6] = {};
  // Extra value added to the control planes at exactly zero deflection.
  double own_zero_offset = 0.0;

  std::vector<double> aero_rows, ctrl_rows;
  AERO_TABLE aero;
  CTRL_TABLE ctrl;

  void Make() {
    aero_rows.clear();
    ctrl_rows.clear();
    auto aero_plane = [&](int kind, double v) {
      for (double m : mach) {
        for (double a : alpha) {
          double vars[4] = {0, 0, 0, 0};
          if (kind >= 0) vars[kind] = v;
          const double head[6] = {a, m, vars[0], vars[1], vars[2], vars[3]};
          aero_rows.insert(aero_rows.end(), head, head + 6);
          for (int i = 0; i < 6; ++i) {
            double c = base_value(i, a, m);
            if (kind >= 0) c += kAeroSlope[kind][i] * v;
            aero_rows.push_back(c);
          }
        }
      }
    };
    aero_plane(-1, 0.0);
    for (int k = 0; k < 4; ++k) {
      for (double v : sections[k]) aero_plane(k, v);
    }
    for (int s = 0; s < 3; ++s) {
      for (double d : deflections[s]) {
        for (double m : c_mach) {
          for (double a : c_alpha) {
            double defl[3] = {0, 0, 0};
            defl[s] = d;
            const double head[5] = {a, m, defl[0], defl[1], defl[2]};
            ctrl_rows.insert(ctrl_rows.end(), head, head + 5);
            for (int i = 0; i < 6; ++i) {
              double c = base_value(i, a, m) + kCtrlSlope[s][i] * d + offset[s][i];
              if (d == 0.0) c += own_zero_offset;
              ctrl_rows.push_back(c);
            }
          }
        }
      }
    }
    aero = AERO_TABLE();
    aero.dTable = aero_rows.data();
    aero.dAlphaT = alpha.data();
    aero.dMachT = mach.data();
    aero.NAlpha = static_cast<int>(alpha.size());
    aero.NMach = static_cast<int>(mach.size());
    aero.Nbeta = static_cast<int>(sections[0].size());
    aero.Nq = static_cast<int>(sections[1].size());
    aero.Np = static_cast<int>(sections[2].size());
    aero.Nr = static_cast<int>(sections[3].size());
    aero.NRows = static_cast<int>(aero_rows.size()) / AT_NCOLS;
    ctrl = CTRL_TABLE();
    ctrl.dTable = ctrl_rows.data();
    ctrl.dAlphaT = c_alpha.data();
    ctrl.dMachT = c_mach.data();
    ctrl.NAlpha = static_cast<int>(c_alpha.size());
    ctrl.NMach = static_cast<int>(c_mach.size());
    ctrl.NElevator = static_cast<int>(deflections[0].size());
    ctrl.NRudder = static_cast<int>(deflections[1].size());
    ctrl.NAileron = static_cast<int>(deflections[2].size());
    ctrl.NRows = static_cast<int>(ctrl_rows.size()) / CT_NCOLS;
  }
};

std::vector<double> grid_of(const double* g, int n) { return std::vector<double>(g, g + n); }

// Value (Mach node m, alpha node a, plane k) of a built 3-D table.
double node(const TAB_DATA* t, int m, int a, int k) {
  return t->dTab_Val[m + t->NX * (a + t->NY * k)];
}

void build(AERO_CHAR_SET& cs, SYNTHETIC& s, const char* name = "Test set") {
  s.Make();
  cs.Build(s.aero, s.ctrl, name);
}

TEST(AeroCharSet, ConstructedEmptyAndCheckOnUnbuiltAddsNothing) {
  AERO_CHAR_SET cs;
  EXPECT_EQ(cs.iBuilt, 0);
  EXPECT_EQ(cs.iAeroCols, 12);
  EXPECT_EQ(cs.iCtrlCols, 11);
  EXPECT_EQ(cs.NCoeff, 6);
  TAB_DATA** arrays[9] = {cs.AeroChar0, cs.AeroCharBeta, cs.AeroCharQ, cs.AeroCharP, cs.AeroCharR,
                          cs.CtrlChar0, cs.CtrlCharElev, cs.CtrlCharRud, cs.CtrlCharAil};
  for (TAB_DATA** a : arrays) {
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 6; ++i) {
      ASSERT_NE(a[i], nullptr);
      EXPECT_EQ(a[i]->iDim, 0);
    }
  }
  cs.Messages.emplace_back("stale", 1);
  cs.CheckAllSurfaces();
  EXPECT_TRUE(cs.Messages.empty());
}

TEST(AeroCharSet, ZeroTablesHoldTheBasicPlane) {
  SYNTHETIC s;
  AERO_CHAR_SET cs;
  build(cs, s);
  ASSERT_EQ(cs.iBuilt, 1);
  for (int i = 0; i < 6; ++i) {
    const TAB_DATA* t = cs.AeroChar0[i];
    ASSERT_EQ(t->iDim, 2);
    EXPECT_EQ(t->ParX, 0);
    EXPECT_EQ(t->ParY, 4);
    EXPECT_EQ(grid_of(t->dTab_X, t->NX), s.mach);
    EXPECT_EQ(grid_of(t->dTab_Y, t->NY), s.alpha);
    for (int m = 0; m < 2; ++m) {
      for (int a = 0; a < 3; ++a) {
        EXPECT_DOUBLE_EQ(t->dTab_Val[m + 2 * a], base_value(i, s.alpha[a], s.mach[m]));
      }
    }
  }
}

// Section grids: zero inserted where it belongs, the base plane standing at
// zero and the section's own planes around it.
TEST(AeroCharSet, SectionGridsGetZeroAndTheBasePlane) {
  struct CASE {
    const char* what;
    int kind;                      // 0 sideslip, 1 pitch, 2 roll, 3 yaw
    std::vector<double> values;
    std::vector<double> grid;      // expected Z grid
    int zero_at;                   // index of the base plane
  };
  const CASE cases[] = {
      {"sideslip on both sides", 0, {-10, -5, 5, 10}, {-10, -5, 0, 5, 10}, 2},
      {"pitch rate positive only", 1, {5, 10}, {0, 5, 10}, 0},
      {"roll rate negative only", 2, {-20, -10}, {-20, -10, 0}, 2},
      {"yaw rate holding zero", 3, {-10, 0, 10}, {-10, 0, 0, 10}, 2},
  };
  const int z_codes[4] = {6, 10, 8, 12};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    SYNTHETIC s;
    s.sections[c.kind] = c.values;
    AERO_CHAR_SET cs;
    build(cs, s);
    TAB_DATA** arrays[4] = {cs.AeroCharBeta, cs.AeroCharQ, cs.AeroCharP, cs.AeroCharR};
    for (int i = 0; i < 6; ++i) {
      const TAB_DATA* t = arrays[c.kind][i];
      ASSERT_EQ(t->iDim, 3);
      EXPECT_EQ(t->ParX, 0);
      EXPECT_EQ(t->ParY, 4);
      EXPECT_EQ(t->ParZ, z_codes[c.kind]);
      EXPECT_EQ(grid_of(t->dTab_Z, t->NZ), c.grid);
      for (int m = 0; m < 2; ++m) {
        for (int a = 0; a < 3; ++a) {
          const double base = base_value(i, s.alpha[a], s.mach[m]);
          for (int k = 0, plane = 0; k < t->NZ; ++k) {
            if (k == c.zero_at) {
              EXPECT_DOUBLE_EQ(node(t, m, a, k), base);
            } else {
              const double v = c.values[plane++];
              EXPECT_NEAR(node(t, m, a, k), base + kAeroSlope[c.kind][i] * v, 1e-12);
            }
          }
        }
      }
    }
  }
}

// The control zero tables come from the aerodynamic zero plane, looked up
// at the control grid's nodes (here a finer angle-of-attack grid inside the
// aerodynamic one and a Mach node beyond it, which extrapolates linearly).
TEST(AeroCharSet, ControlZeroTablesAreLookedUpOnTheControlGrid) {
  SYNTHETIC s;
  s.c_alpha = {-4.0, -2.0, 0.0, 4.0, 8.0};
  s.c_mach = {0.2, 0.6};
  AERO_CHAR_SET cs;
  build(cs, s);
  for (int i = 0; i < 6; ++i) {
    const TAB_DATA* t = cs.CtrlChar0[i];
    ASSERT_EQ(t->iDim, 2);
    EXPECT_EQ(grid_of(t->dTab_X, t->NX), s.c_mach);
    EXPECT_EQ(grid_of(t->dTab_Y, t->NY), s.c_alpha);
    for (int m = 0; m < 2; ++m) {
      for (int a = 0; a < 5; ++a) {
        EXPECT_NEAR(t->dTab_Val[m + 2 * a], base_value(i, s.c_alpha[a], s.c_mach[m]), 1e-12);
      }
    }
  }
  // Linear control data through the zero plane: compatible.
  EXPECT_TRUE(cs.Messages.empty());
}

TEST(AeroCharSet, CompatibilityWarnings) {
  struct CASE {
    const char* what;
    int surface;                    // where an offset is put (-1 none)
    int coeff;
    double offset;
    std::vector<double> defl;       // deflections of that surface
    double own_zero_offset;
    std::vector<std::string> expected;  // "<coefficient>|<surface>" per warning
  };
  const CASE cases[] = {
      {"compatible data", -1, 0, 0.0, {-10, 10}, 0.0, {}},
      {"elevator planes off the basic plane in Cm", 0, 2, 0.01, {-10, 10}, 0.0,
       {"Pitching moment|Elevator"}},
      {"offset below the tolerance", 0, 2, 5e-7, {-10, 10}, 0.0, {}},
      {"rudder Cy planes off", 1, 3, -0.02, {-15, 15}, 0.0, {"Lateral force|Rudder"}},
      {"ailerons, positive deflections only, linear through zero", 2, 4, 0.0, {5, 10}, 0.0, {}},
      {"ailerons, positive deflections only, offset", 2, 4, 0.003, {5, 10}, 0.0,
       {"Rolling moment|Ailerons"}},
      {"elevator -10 0 10 with a wrong own zero plane", 0, 0, 0.0, {-10, 0, 10}, 0.5, {}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    SYNTHETIC s;
    const int surface = c.surface < 0 ? 0 : c.surface;
    s.deflections[surface] = c.defl;
    if (c.surface >= 0) s.offset[c.surface][c.coeff] = c.offset;
    s.own_zero_offset = c.own_zero_offset;
    AERO_CHAR_SET cs;
    build(cs, s, "Trainer");
    ASSERT_EQ(cs.Messages.size(), c.expected.size());
    for (size_t k = 0; k < c.expected.size(); ++k) {
      const std::string& e = c.expected[k];
      const std::string coeff = e.substr(0, e.find('|'));
      const std::string surf = e.substr(e.find('|') + 1);
      EXPECT_EQ(cs.Messages[k].type, 1);
      EXPECT_EQ(std::string(cs.Messages[k].text),
                "Incompatible data: " + coeff + " coefficients for " + surf +
                    " deflection\n\t\tAerodynamic coefficients computed for control surface "
                    "deflection = 0\n\t\tfrom aerodynamic data and from control data are "
                    "different ( Trainer )\n");
    }
  }
}

TEST(AeroCharSet, WarningsComeInSurfaceThenCoefficientOrder) {
  SYNTHETIC s;
  s.offset[2][5] = 0.01;  // ailerons Cn
  s.offset[0][1] = 0.01;  // elevator Cx
  s.offset[0][0] = 0.01;  // elevator Cz
  s.offset[1][4] = 0.01;  // rudder Cl
  AERO_CHAR_SET cs;
  build(cs, s);
  const char* const expected[4][2] = {{"Lift force", "Elevator"},
                                      {"Drag force", "Elevator"},
                                      {"Rolling moment", "Rudder"},
                                      {"Yawing moment", "Ailerons"}};
  ASSERT_EQ(cs.Messages.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const std::string text = cs.Messages[k].text;
    EXPECT_EQ(text.rfind(std::string("Incompatible data: ") + expected[k][0] + " coefficients for " +
                             expected[k][1] + " deflection\n",
                         0),
              0u)
        << text;
  }
  // The check can be run again: same warnings, not appended twice.
  cs.CheckAllSurfaces();
  EXPECT_EQ(cs.Messages.size(), 4u);
}

TEST(AeroCharSet, ControlSectionTablesUseTheDeflectionCodes) {
  SYNTHETIC s;
  AERO_CHAR_SET cs;
  build(cs, s);
  TAB_DATA** arrays[3] = {cs.CtrlCharElev, cs.CtrlCharRud, cs.CtrlCharAil};
  const int codes[3] = {14, 16, 18};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 6; ++i) {
      const TAB_DATA* t = arrays[k][i];
      ASSERT_EQ(t->iDim, 3);
      EXPECT_EQ(t->ParZ, codes[k]);
      const std::vector<double> z = grid_of(t->dTab_Z, t->NZ);
      EXPECT_EQ(z, (std::vector<double>{s.deflections[k][0], 0.0, s.deflections[k][1]}));
      // The middle plane is the zero-deflection table.
      for (int v = 0; v < 6; ++v) {
        EXPECT_DOUBLE_EQ(t->dTab_Val[6 + v], cs.CtrlChar0[i]->dTab_Val[v]);
      }
    }
  }
}

TEST(AeroCharSet, InterpolationOptionsReachEveryTable) {
  SYNTHETIC s;
  AERO_CHAR_SET cs;
  build(cs, s);
  INTERP_OPTIONS opt;
  opt.Opt[0] = 0;   // Mach: clamp
  opt.Opt[4] = 1;   // angle of attack [deg]: extrapolate
  opt.Opt[6] = 0;   // sideslip [deg]
  opt.Opt[14] = 1;  // elevator [deg]
  cs.SetInterpOptions(opt);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(cs.AeroChar0[i]->iExtr[0], 0);
    EXPECT_EQ(cs.AeroChar0[i]->iExtr[1], 1);
    EXPECT_EQ(cs.AeroCharBeta[i]->iExtr[2], 0);
    EXPECT_EQ(cs.CtrlCharElev[i]->iExtr[2], 1);
    EXPECT_EQ(cs.AeroCharQ[i]->iExtr[2], 0);  // code 10, entry 10 is 0
  }
  // Clamped in Mach: beyond the grid the last node's value.
  EXPECT_NEAR(cs.AeroChar0[0]->Value(0.9, 0.0), base_value(0, 0.0, 0.5), 1e-12);
}

TEST(AeroCharSet, BrokenMatricesAreRefusedAndLeaveEmptyTables) {
  SYNTHETIC s;
  AERO_CHAR_SET cs;
  build(cs, s);
  ASSERT_EQ(cs.iBuilt, 1);
  // One rudder plane only: the check would need two deflections beside zero.
  s.deflections[1] = {10};
  testing::internal::CaptureStderr();
  build(cs, s);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("rudder"), std::string::npos) << err;
  EXPECT_EQ(cs.iBuilt, 0);
  EXPECT_TRUE(cs.Messages.empty());
  EXPECT_EQ(cs.AeroChar0[0]->iDim, 0);
  EXPECT_EQ(cs.CtrlCharRud[0]->iDim, 0);
}

TEST(AeroCharSet, RebuildFollowsTheMatricesUntilDetached) {
  SYNTHETIC s;
  AERO_CHAR_SET cs;
  build(cs, s);
  // Change the basic plane's Cz at Mach node 0, alpha node 0 in place.
  s.aero_rows[AT_CZ] += 1.0;
  cs.RebuildCtrlZero();
  EXPECT_DOUBLE_EQ(cs.AeroChar0[0]->dTab_Val[0], base_value(0, -4.0, 0.2));
  cs.Rebuild();
  EXPECT_DOUBLE_EQ(cs.AeroChar0[0]->dTab_Val[0], base_value(0, -4.0, 0.2) + 1.0);
  EXPECT_DOUBLE_EQ(cs.CtrlChar0[0]->dTab_Val[0], base_value(0, -4.0, 0.2) + 1.0);
  // The control planes still meet the old zero plane: Cz disagrees now.
  ASSERT_EQ(cs.Messages.size(), 3u);
  cs.Detach();
  s.aero_rows[AT_CZ] += 1.0;
  cs.Rebuild();
  EXPECT_DOUBLE_EQ(cs.AeroChar0[0]->dTab_Val[0], base_value(0, -4.0, 0.2) + 1.0);
  EXPECT_EQ(cs.dAeroTab, nullptr);
}

}  // namespace
