// The regulator design from trim records, without the analysis engine:
// inputs made from a record, the grid design (designed, thrust-short,
// untrimmed and failing points, axes, the gain copy), the closed-form gains
// of a decoupled plant and the one-point printout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/regulator_design.h"
#include "simulation/lqr_control.h"
#include "simulation/stab_records.h"
#include "tests/app/lqr_check.h"
#include "tests/support/test_support.h"

namespace {

// A plant whose first three states each have a control of their own and
// whose other five states are stable and uncontrolled: the regulator
// problem splits into three scalar ones with K = (a + sqrt(a^2 + b^2 q/r))/b.
TRIM_POINT decoupled_plant(double h, double v, int status) {
  TRIM_POINT t;
  t.dTAS = v;
  t.dEAS = v * 0.9;
  t.dIAS = v * 0.91;
  t.dMach = v / 340.0;
  t.dH = h;
  t.iStatus = status;
  const double diagonal[8] = {0.5, -0.2, 1.5, -1, -2, -3, -0.5, -0.7};
  for (int i = 0; i < 8; ++i) t.dA[i][i] = diagonal[i];
  // A coupling into the uncontrolled part (shows the matrix order).
  t.dA[5][0] = 0.3;
  t.dB[0][0] = 2.0;
  t.dB[1][1] = 0.5;
  t.dB[2][2] = -1.5;
  return t;
}

LQR_WEIGHTS weights() {
  LQR_WEIGHTS w;
  const double q[8] = {4, 1, 9, 1, 1, 1, 1, 1};
  for (int i = 0; i < 8; ++i) w.Q[i] = q[i];
  w.R[0] = 1;
  w.R[1] = 2;
  w.R[2] = 0.5;
  w.Rho = 2;
  return w;
}

double scalar_gain(double a, double b, double q, double r) { return (a + std::sqrt(a * a + b * b * q / r)) / b; }

TEST(LqrGridCount, StepsAndDegenerateSteps) {
  struct CASE {
    double min, max, step;
    int count;
  } cases[] = {{80, 150, 20, 4}, {0, 6000, 1000, 7}, {0, 5000, 2000, 3}, {100, 100, 10, 1},
               {0, 5000, 0, 1},  {0, 5000, -10, 1},  {0, 99.9, 10, 10}};
  for (const CASE& c : cases) EXPECT_EQ(lqr_grid_count(c.min, c.max, c.step), c.count) << c.min << " " << c.step;
}

TEST(MakeLqrInput, RowOrderWeightsAndUseFlag) {
  const LQR_WEIGHTS w = weights();
  for (int status : {1, 0, -1}) {
    TRIM_POINT t = decoupled_plant(1000, 120, status);
    t.dA[2][6] = 7.25;
    t.dB[6][1] = -3.5;
    FCS_INP in;
    for (double& c : in.C) c = 99;  // a stale record: C must be cleared
    const bool use = make_lqr_input(in, t, w);
    EXPECT_EQ(use, status >= 0);
    EXPECT_EQ(in.iFlag, status >= 0 ? 1 : 0);
    EXPECT_EQ(in.iFlagE, status);
    EXPECT_DOUBLE_EQ(in.A[2 * 8 + 6], 7.25);
    EXPECT_DOUBLE_EQ(in.B[6 * 3 + 1], -3.5);
    EXPECT_DOUBLE_EQ(in.Q[2 * 8 + 2], 9);
    EXPECT_DOUBLE_EQ(in.Q[2 * 8 + 3], 0);
    EXPECT_DOUBLE_EQ(in.R[1 * 3 + 1], 2);
    EXPECT_DOUBLE_EQ(in.R[1 * 3 + 2], 0);
    EXPECT_DOUBLE_EQ(in.dRho, 2);
    EXPECT_DOUBLE_EQ(in.C[5], 0);
    EXPECT_DOUBLE_EQ(in.dMa, 120 / 340.0);
    EXPECT_DOUBLE_EQ(in.dH, 1000);
  }
}

class GridDesign : public testing::Test {
 protected:
  void TearDown() override {
    delete[] inputs;
    delete[] gains;
    lqr->~LQR_CONTROL();
    ::operator delete(static_cast<void*>(lqr));
  }
  LQR_CONTROL* lqr = new (MEMFUN::Allocate(sizeof(LQR_CONTROL), "LQR", 0)) LQR_CONTROL();
  FCS_INP* inputs = nullptr;
  FCS_OUT* gains = nullptr;
  int count = 0;
};

TEST_F(GridDesign, EveryKindOfPointGetsAWrittenRecord) {
  // 2 altitudes x 2 airspeeds: designed, short of thrust (designed too),
  // untrimmed, and one whose synthesis fails (B = 0 with an unstable A).
  TRIM_POINT trims[4] = {decoupled_plant(10, 82, 1), decoupled_plant(10, 148, 0), decoupled_plant(2500, 82, -1),
                         decoupled_plant(2500, 148, 1)};
  for (auto& row : trims[3].dB)
    for (double& b : row) b = 0;
  LQR_GRID grid;
  grid.h_min = 0;
  grid.h_max = 2000;
  grid.h_step = 2000;
  grid.v_min = 80;
  grid.v_max = 150;
  grid.v_step = 70;
  const LQR_WEIGHTS w = weights();
  // A stale copy from an earlier design is replaced.
  replace_gain_copy(gains, count, &lqr->Out, 1);
  lqr_design_grid(*lqr, trims, 2, 2, grid, w, inputs, gains, count);

  ASSERT_EQ(count, 4);
  ASSERT_NE(gains, lqr->Tab_Out);
  ASSERT_NE(inputs, nullptr);
  struct EXPECTED {
    int use, designed;
  } expected[4] = {{1, 1}, {1, 1}, {0, 0}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const FCS_OUT& g = gains[k];
    EXPECT_EQ(g.iFlag, expected[k].use);
    EXPECT_EQ(g.iErr, 0);
    EXPECT_EQ(g.iFlagE, trims[k].iStatus);
    EXPECT_DOUBLE_EQ(g.dTAS, trims[k].dTAS);
    EXPECT_DOUBLE_EQ(g.dH, trims[k].dH);
    EXPECT_DOUBLE_EQ(g.dMa, trims[k].dMach);
    double norm = 0;
    for (double v : g.K) norm += std::fabs(v);
    if (expected[k].designed) {
      EXPECT_GT(norm, 0);
      for (const auto& e : lqr_check::eigenvalues(lqr_check::closed_loop(trims[k], g), 8)) EXPECT_LT(e.real(), 0);
    } else {
      EXPECT_EQ(norm, 0);
    }
    // The copy holds what the regulator holds.
    EXPECT_EQ(g.iFlag, lqr->Tab_Out[k].iFlag);
    EXPECT_DOUBLE_EQ(g.K[4], lqr->Tab_Out[k].K[4]);
  }
  // The table of inputs stays in row order; the regulator's copy of a
  // designed point is in column order.
  EXPECT_DOUBLE_EQ(inputs[0].A[5 * 8 + 0], 0.3);
  EXPECT_DOUBLE_EQ(lqr->Tab_Inp[0].A[5 + 8 * 0], 0.3);
  EXPECT_DOUBLE_EQ(lqr->Tab_Inp[0].B[2 + 8 * 2], -1.5);
  // The axes are the grid asked for, designed or not, whatever state a
  // point was designed at (10 m, 82 and 148 m/s here): the altitudes and
  // airspeeds the analyses and the gain lookup use.
  EXPECT_EQ(lqr->H_env[0], 0);
  EXPECT_EQ(lqr->H_env[1], 2000);
  EXPECT_EQ(lqr->V_env[0], 80);
  EXPECT_EQ(lqr->V_env[1], 150);
  EXPECT_EQ(lqr->H_min, 0);
  EXPECT_EQ(lqr->H_max, 2000);
  EXPECT_EQ(lqr->V_min, 80);
  EXPECT_EQ(lqr->V_max, 150);
  // The point records keep their design state.
  EXPECT_DOUBLE_EQ(lqr->Tab_Out[0].dH, 10);
  EXPECT_DOUBLE_EQ(lqr->Tab_Out[1].dTAS, 148);
}

// A range whose step does not divide it is spaced as the analysis engine
// spaces it: evenly from its minimum to its maximum.
TEST_F(GridDesign, UnevenStepsGiveTheEngineSpacedAxes) {
  TRIM_POINT trims[6] = {decoupled_plant(1000, 150, 1), decoupled_plant(1000, 200, 1),
                         decoupled_plant(1000, 250, 1), decoupled_plant(7000, 150, 1),
                         decoupled_plant(7000, 200, 1), decoupled_plant(7000, 250, 1)};
  LQR_GRID grid;
  grid.h_min = 1000;
  grid.h_max = 7000;
  grid.h_step = 4000;  // two altitudes: 1000 and 7000
  grid.v_min = 150;
  grid.v_max = 250;
  grid.v_step = 45;    // three airspeeds: 150, 200, 250
  const int nH = lqr_grid_count(grid.h_min, grid.h_max, grid.h_step);
  const int nV = lqr_grid_count(grid.v_min, grid.v_max, grid.v_step);
  ASSERT_EQ(nH, 2);
  ASSERT_EQ(nV, 3);
  lqr_design_grid(*lqr, trims, nH, nV, grid, weights(), inputs, gains, count);
  EXPECT_EQ(lqr->H_env[1], 7000);
  EXPECT_EQ(lqr->V_env[1], 200);
  EXPECT_EQ(lqr->V_env[2], 250);
  EXPECT_EQ(lqr->V_max, 250);
}

TEST_F(GridDesign, DecoupledPlantGetsTheScalarGains) {
  TRIM_POINT trim = decoupled_plant(500, 100, 1);
  trim.dA[5][0] = 0;
  const LQR_WEIGHTS w = weights();
  LQR_GRID grid;
  grid.h_min = 500;
  grid.v_min = 100;
  lqr_design_grid(*lqr, &trim, 1, 1, grid, w, inputs, gains, count);
  ASSERT_EQ(count, 1);
  for (int a = 0; a < 3; ++a) {
    for (int p = 0; p < 8; ++p) {
      // R is scaled by rho before the solution.
      const double want = p == a ? scalar_gain(trim.dA[a][a], trim.dB[a][a], w.Q[a], w.Rho * w.R[a]) : 0.0;
      EXPECT_NEAR(gains[0].K[3 * p + a], want, 1e-6) << "K(" << a << ", " << p << ")";
    }
  }
}

TEST_F(GridDesign, NoTrimmedPointKeepsTheTabAxes) {
  TRIM_POINT trims[3] = {decoupled_plant(10, 80, -1), decoupled_plant(10, 90, -1), decoupled_plant(10, 100, -1)};
  LQR_GRID grid;
  grid.h_min = 0;
  grid.h_step = 1000;
  grid.v_min = 80;
  grid.v_max = 100;
  grid.v_step = 10;
  lqr_design_grid(*lqr, trims, 1, 3, grid, weights(), inputs, gains, count);
  ASSERT_EQ(count, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(gains[k].iFlag, 0);
  EXPECT_DOUBLE_EQ(lqr->H_env[0], 0);
  EXPECT_DOUBLE_EQ(lqr->V_env[2], 100);
  EXPECT_DOUBLE_EQ(lqr->V_env[1], 90);
}

TEST_F(GridDesign, OnePointPrintoutMatchesItsGains) {
  const std::string path = tarn_test::make_temp_dir("printout") + "/point.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  const TRIM_POINT trim = decoupled_plant(1000, 100, 1);
  FCS_INP in;
  FCS_OUT out;
  lqr_design_point(*lqr, trim, weights(), in, out, f);
  std::fclose(f);
  EXPECT_EQ(lqr->n_H, 1);
  EXPECT_EQ(out.iFlag, 1);

  const lqr_check::PRINTOUT p = lqr_check::read_printout(tarn_test::read_file(path));
  const auto* a = p.Find("Matrix A");
  const auto* bk = p.Find("Matrix B*K");
  const auto* af = p.Find("Matrix A-B*K");
  const auto* ev = p.Find("   Eigenvalues of AF");
  ASSERT_TRUE(a && bk && af && ev);
  ASSERT_EQ(a->size(), 8u);
  ASSERT_EQ(bk->size(), 8u);
  ASSERT_EQ(af->size(), 8u);
  ASSERT_EQ(ev->size(), 8u);
  std::vector<double> printed(64);
  for (int l = 0; l < 8; ++l) {
    ASSERT_EQ((*bk)[l].size(), 8u);
    for (int c = 0; c < 8; ++c) {
      EXPECT_NEAR((*a)[l][c], trim.dA[l][c], 5e-5);
      double want = 0;
      for (int k = 0; k < 3; ++k) want += trim.dB[l][k] * out.K[3 * c + k];
      EXPECT_NEAR((*bk)[l][c], want, 5e-5);
      printed[l * 8 + c] = (*af)[l][c];
    }
  }
  // Eigenvalues of the printed (rounded) A - B*K, as an unordered set.
  std::vector<std::complex<double>> mine = lqr_check::eigenvalues(printed, 8);
  ASSERT_EQ(mine.size(), 8u);
  for (const auto& row : *ev) {
    ASSERT_EQ(row.size(), 2u);
    double best = 1e9;
    for (const auto& e : mine) best = std::min(best, std::abs(e - std::complex<double>(row[0], row[1])));
    EXPECT_LT(best, 1e-3) << row[0] << " " << row[1];
    EXPECT_LT(row[0], 0);
  }
}

TEST_F(GridDesign, OnePointFailureShowsZeroGains) {
  const std::string path = tarn_test::make_temp_dir("fail") + "/point.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  TRIM_POINT trim = decoupled_plant(1000, 100, 1);
  for (auto& row : trim.dB)
    for (double& b : row) b = 0;
  FCS_INP in;
  FCS_OUT out;
  out.K[0] = 42;  // a stale record is overwritten
  lqr_design_point(*lqr, trim, weights(), in, out, f);
  std::fclose(f);
  EXPECT_EQ(out.iFlag, 0);
  for (double k : out.K) EXPECT_EQ(k, 0);
  EXPECT_DOUBLE_EQ(out.dTAS, 100);
  const lqr_check::PRINTOUT p = lqr_check::read_printout(tarn_test::read_file(path));
  const auto* bk = p.Find("Matrix B*K");
  ASSERT_TRUE(bk);
  ASSERT_EQ(bk->size(), 8u);
  for (const auto& row : *bk)
    for (double v : row) EXPECT_EQ(v, 0);
}

}  // namespace
