// Regulator synthesis: a decoupled system whose Riccati solution has a closed
// form, random stabilisable pairs checked against the Riccati equation and
// the closed loop, the weight multiplier, the controllability report and the
// failures that leave a point undesigned.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "simulation/lqr_control.h"
#include "simulation/lqr_matrix.h"
#include "tests/simulation/lqr_test_support.h"

namespace {

using lqr_test::make_regulator;

constexpr int n = kLqrStates;
constexpr int m = kLqrControls;

double& at(double* M, int rows, int i, int j) { return M[i + rows * j]; }

// A 1 x 1 design grid holding the given input; the synthesis output is
// captured so the checks can read it.
class LqrSynthesis : public testing::Test {
 protected:
  void SetUp() override {
    lqr_ = make_regulator();
    lqr_->Clear(1, 2);
  }
  FCS_INP& Input(int jV = 0) { return lqr_->Tab_Inp[jV]; }
  double Design(int jV = 0) {
    testing::internal::CaptureStdout();
    double r = lqr_->Synthesis(0, jV);
    out_ = testing::internal::GetCapturedStdout();
    return r;
  }
  std::unique_ptr<LQR_CONTROL> lqr_;
  std::string out_;
};

void set_identity(double* M, int size, double scale = 1.0) {
  for (int k = 0; k < size * size; ++k) M[k] = 0.0;
  for (int k = 0; k < size; ++k) M[k + size * k] = scale;
}

// Scalar Riccati equation 2 a p - p^2 b^2 / r + q = 0 per state; states
// 0..2 are driven by controls 0..2 with b = 1, the others are not driven.
struct Decoupled {
  double a, q;
};

TEST_F(LqrSynthesis, DecoupledSystemMatchesTheScalarRiccatiSolutions) {
  const Decoupled states[n] = {{-1.0, 1.0}, {0.5, 2.0},  {-2.0, 0.25}, {-1.5, 1.0},
                               {-0.7, 3.0}, {-3.0, 0.5}, {-0.4, 1.0},  {-2.5, 2.0}};
  const double r = 2.0, rho = 1.5;  // effective control weight r * rho
  FCS_INP& in = Input();
  for (int i = 0; i < n; ++i) {
    at(in.A, n, i, i) = states[i].a;
    at(in.Q, n, i, i) = states[i].q;
  }
  for (int i = 0; i < m; ++i) at(in.B, n, i, i) = 1.0;
  set_identity(in.R, m, r);
  in.dRho = rho;
  in.iFlag = 1;
  in.dH = 4200.0;
  in.dTAS = 155.5;
  ASSERT_EQ(Design(), 155.5) << out_;
  // Not every state is driven: the report says so, the design goes on.
  EXPECT_NE(out_.find("WARNING! rank < n, system is NOT controllable!"), std::string::npos);

  for (int i = 0; i < n; ++i) {
    const double a = states[i].a, q = states[i].q, w = r * rho;
    double p = i < m ? w * (a + std::sqrt(a * a + q / w)) : -q / (2.0 * a);
    for (int j = 0; j < n; ++j)
      EXPECT_NEAR(at(lqr_->P, n, i, j), i == j ? p : 0.0, 1e-12) << i << "," << j;
  }
  // K = R^-1 B' P: the driven diagonal only. a = -1, q = 1, r rho = 1 would
  // give sqrt(2) - 1; here each is a + sqrt(a^2 + q / (r rho)).
  const FCS_OUT& out = lqr_->Tab_Out[0];
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      const double a = states[i].a, q = states[i].q;
      double k = i == j ? a + std::sqrt(a * a + q / (r * rho)) : 0.0;
      EXPECT_NEAR(out.K[i + m * j], k, 1e-12) << i << "," << j;
    }
  }
}

TEST_F(LqrSynthesis, TextbookScalarCaseGivesRootTwoMinusOne) {
  FCS_INP& in = Input();
  set_identity(in.A, n, -1.0);
  set_identity(in.Q, n, 1.0);
  for (int i = 0; i < m; ++i) at(in.B, n, i, i) = 1.0;
  set_identity(in.R, m);
  in.dRho = 1.0;
  in.iFlag = 1;
  in.dTAS = 120.0;
  ASSERT_EQ(Design(), 120.0) << out_;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j)
      EXPECT_NEAR(lqr_->Tab_Out[0].K[i + m * j], i == j ? std::sqrt(2.0) - 1.0 : 0.0, 1e-12);
}

// Frobenius norm of an n x n matrix.
double norm(const std::vector<double>& M) {
  double s = 0.0;
  for (double v : M) s += v * v;
  return std::sqrt(s);
}

TEST_F(LqrSynthesis, RandomStabilisablePairsSolveTheRiccatiEquation) {
  std::mt19937 gen(20261214);
  std::uniform_real_distribution<double> u(-1.0, 1.0), w(0.5, 2.0);
  for (int trial = 0; trial < 25; ++trial) {
    SCOPED_TRACE(trial);
    FCS_INP& in = Input();
    in = FCS_INP();
    for (double& v : in.A) v = 2.0 * u(gen);
    for (double& v : in.B) v = u(gen);
    for (int i = 0; i < n; ++i) at(in.Q, n, i, i) = w(gen);
    for (int i = 0; i < m; ++i) at(in.R, m, i, i) = w(gen);
    in.dRho = w(gen);
    in.iFlag = 1;
    in.dTAS = 100.0 + trial;
    const FCS_INP design = in;
    ASSERT_EQ(Design(), 100.0 + trial) << out_;
    EXPECT_NE(out_.find("system is controllable"), std::string::npos);

    std::vector<double> P(lqr_->P, lqr_->P + n * n);
    const double size = norm(P);
    // Symmetric.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) EXPECT_NEAR(P[i + n * j], P[j + n * i], 1e-8 * size);

    // A'P + PA - P B (rho R)^-1 B' P + Q = 0 with the diagonal R of the test.
    double Rinv[m];
    for (int i = 0; i < m; ++i) Rinv[i] = 1.0 / (design.dRho * design.R[i + m * i]);
    std::vector<double> res(n * n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        double s = design.Q[i + n * j];
        for (int l = 0; l < n; ++l)
          s += design.A[l + n * i] * P[l + n * j] + P[i + n * l] * design.A[l + n * j];
        for (int c = 0; c < m; ++c) {
          double pb_i = 0.0, pb_j = 0.0;  // (P B)(i, c) and (P B)(j, c)
          for (int l = 0; l < n; ++l) {
            pb_i += P[i + n * l] * design.B[l + n * c];
            pb_j += P[j + n * l] * design.B[l + n * c];
          }
          s -= pb_i * Rinv[c] * pb_j;
        }
        res[i + n * j] = s;
      }
    }
    EXPECT_LT(norm(res), 1e-8 * size);

    // K = R^-1 B' P, and A - B K is Hurwitz.
    const double* K = lqr_->Tab_Out[0].K;
    std::vector<double> Acl(design.A, design.A + n * n);
    for (int c = 0; c < m; ++c) {
      for (int j = 0; j < n; ++j) {
        double btp = 0.0;
        for (int l = 0; l < n; ++l) btp += design.B[l + n * c] * P[l + n * j];
        EXPECT_NEAR(K[c + m * j], Rinv[c] * btp, 1e-9 * (1.0 + std::fabs(K[c + m * j])));
      }
    }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int c = 0; c < m; ++c) Acl[i + n * j] -= design.B[i + n * c] * K[c + m * j];
    LQR_COMPLEX values[n], vectors[n * n];
    ASSERT_EQ(EIGEN_MAT(Acl.data(), n, values, vectors), 0);
    for (const LQR_COMPLEX& v : values) EXPECT_LT(v.real(), 0.0) << v;
  }
}

TEST_F(LqrSynthesis, WeightMultiplierActsLikeAScaledWeight) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  FCS_INP base;
  for (double& v : base.A) v = u(gen);
  for (double& v : base.B) v = u(gen);
  set_identity(base.Q, n);
  base.iFlag = 1;
  base.dTAS = 150.0;
  FCS_INP& a = Input(0);
  FCS_INP& b = Input(1);
  a = base;
  set_identity(a.R, m);
  a.dRho = 4.0;
  b = base;
  set_identity(b.R, m, 4.0);
  b.dRho = 1.0;
  ASSERT_EQ(Design(0), 150.0);
  ASSERT_EQ(Design(1), 150.0);
  for (int g = 0; g < kLqrGains; ++g) EXPECT_EQ(lqr_->Tab_Out[0].K[g], lqr_->Tab_Out[1].K[g]) << g;
  // And the multiplier matters: R = I with dRho = 1 differs.
  b.R[0] = b.R[4] = b.R[8] = 1.0;
  ASSERT_EQ(Design(1), 150.0);
  double diff = 0.0;
  for (int g = 0; g < kLqrGains; ++g)
    diff += std::fabs(lqr_->Tab_Out[0].K[g] - lqr_->Tab_Out[1].K[g]);
  EXPECT_GT(diff, 1e-3);
}

TEST_F(LqrSynthesis, ResultCarriesTheConditionOfThePoint) {
  FCS_INP& in = Input(1);
  set_identity(in.A, n, -1.0);
  set_identity(in.Q, n);
  for (int i = 0; i < m; ++i) at(in.B, n, i, i) = 1.0;
  set_identity(in.R, m);
  in.dRho = 1.0;
  in.dTAS = 210.0;
  in.dEAS = 180.0;
  in.dIAS = 179.0;
  in.dMa = 0.66;
  in.dH = 5100.0;
  in.iFlagE = 1;
  in.iFlag = 1;
  lqr_->Tab_Out[1].iErr = 9;
  ASSERT_EQ(Design(1), 210.0);
  const FCS_OUT& o = lqr_->Tab_Out[1];
  EXPECT_EQ(o.dTAS, 210.0);
  EXPECT_EQ(o.dEAS, 180.0);
  EXPECT_EQ(o.dIAS, 179.0);
  EXPECT_EQ(o.dMa, 0.66);
  EXPECT_EQ(o.dH, 5100.0);
  EXPECT_EQ(o.iFlagE, 1);
  EXPECT_EQ(o.iFlag, 1);
  EXPECT_EQ(o.iErr, 0);
  EXPECT_EQ(lqr_->H_env[0], 5100.0);
  EXPECT_EQ(lqr_->V_env[1], 210.0);
}

TEST_F(LqrSynthesis, SingularWeightLeavesThePointAsItWas) {
  FCS_INP& in = Input();
  set_identity(in.A, n, -1.0);
  set_identity(in.Q, n);
  for (int i = 0; i < m; ++i) at(in.B, n, i, i) = 1.0;
  set_identity(in.R, m);
  in.dRho = 0.0;
  in.iFlag = 1;
  in.dTAS = 99.0;
  FCS_OUT& o = lqr_->Tab_Out[0];
  o.iErr = 7;
  o.K[5] = 3.25;
  o.dTAS = 1.0;
  const FCS_OUT before = o;
  lqr_->V_env[0] = 42.0;
  EXPECT_EQ(Design(), 0.0);
  EXPECT_NE(out_.find("ERROR! GEN_SOLV_FULLPVT: singularity in row 0 detected!\n"
                      "\n LQR_ControlSynthesis:: INV_MAT( R ) fails!  R is not S.P.D.\n"),
            std::string::npos)
      << out_;
  EXPECT_EQ(std::memcmp(&o, &before, sizeof before), 0);
  EXPECT_EQ(lqr_->V_env[0], 42.0);
}

TEST_F(LqrSynthesis, UnstableUndrivenModeFailsAtTheInverse) {
  // State 7 is unstable and no control reaches it: no stabilising solution.
  FCS_INP& in = Input();
  set_identity(in.A, n, -1.0);
  at(in.A, n, 7, 7) = 0.5;
  set_identity(in.Q, n);
  for (int i = 0; i < m; ++i) at(in.B, n, i, i) = 1.0;
  set_identity(in.R, m);
  in.dRho = 1.0;
  in.iFlag = 1;
  in.dTAS = 99.0;
  EXPECT_EQ(Design(), 0.0);
  EXPECT_NE(out_.find("LQR_ControlSynthesis:: INV_MAT( V_12 ) failed! "), std::string::npos)
      << out_;
  EXPECT_EQ(lqr_->Tab_Out[0].iFlag, 0);
}

TEST_F(LqrSynthesis, ControllabilityReportCountsTheRank) {
  // A = 0 and B = I in rows 0..2: rank 3, smallest singular value 0.
  FCS_INP& in = lqr_->Inp;
  in = FCS_INP();
  for (int i = 0; i < m; ++i) at(in.B, n, i, i) = 1.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(lqr_->controlability_check(), 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "****  Controlability check  ****\n"
            "sig_min =0 => for tol = 1e-14  rank(C) = 3  WARNING! rank < n, system is NOT "
            "controllable! \n");
  // A chain of integrators driven at its end is controllable.
  for (int i = 0; i + 1 < n; ++i) at(in.A, n, i, i + 1) = 1.0;
  in.B[n - 1] = 1.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(lqr_->controlability_check(), 0);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("rank(C) = 8   -->  rank == n, system is controllable \n"), std::string::npos)
      << out;
  // A matrix the decomposition cannot take is reported.
  in.A[3] = NAN;
  testing::internal::CaptureStdout();
  EXPECT_EQ(lqr_->controlability_check(), -1);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("singular value decomposition failed!"), std::string::npos);
}

TEST_F(LqrSynthesis, PointsOutsideTheGridAreRefused) {
  for (int jV : {-1, 2}) {
    EXPECT_EQ(Design(jV), 0.0);
    EXPECT_NE(out_.find("LQR_CONTROL::Synthesis  ERROR!"), std::string::npos);
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(lqr_->Synthesis(1, 0), 0.0);
  testing::internal::GetCapturedStdout();
}

}  // namespace
