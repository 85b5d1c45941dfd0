// Eigen analysis and mode recognition on synthetic block-diagonal state
// matrices with known roots: characteristics, markers, mode codes, the
// correction rules on crafted orders, failure of the decomposition, and the
// closed-loop matching when the channels are decoupled.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/closed_loop_modes.h"
#include "analysis/eigen_analysis.h"
#include "foundation/units.h"

namespace {

using units::kPi;
constexpr double kV = 100.0, kMAC = 2.0, kSpan = 10.0;
// A partner component this many times smaller than the dominant one.
constexpr double kWeak = 1e4;

struct ROOT_SPEC {
  int state;    // dominant state
  int partner;  // second state of an oscillatory block, -1 for a real root
  double re, im;
  int32_t expected_mode;
};

LINEAR_MODEL model_of(const std::vector<ROOT_SPEC>& roots) {
  LINEAR_MODEL m;
  for (const ROOT_SPEC& r : roots) {
    const int i = r.state;
    m.dA[i][i] = r.re;
    if (r.partner >= 0) {
      const int j = r.partner;
      m.dA[j][j] = r.re;
      // Eigenvector (1, i/k) on (i, j): the partner is k times weaker.
      m.dA[i][j] = r.im * kWeak;
      m.dA[j][i] = -r.im / kWeak;
    }
  }
  m.dX0[LIN_U] = kV;
  m.dMAC = kMAC;
  m.dSpan = kSpan;
  m.dLD = 10.0;
  return m;
}

// Index of the root equal to (re, +-im), the member with the sign of im.
int find_root(const EIGEN_RESULT& e, double re, double im) {
  for (int k = 0; k < EIGEN_RESULT::kN; ++k)
    if (std::fabs(e.dRe[k] - re) < 1e-9 && std::fabs(e.dIm[k] - im) < 1e-9) return k;
  return -1;
}

const std::vector<ROOT_SPEC> kClassic = {
    {LIN_U, LIN_THETA, -0.01, 0.1, MODE_PHUGOID},
    {LIN_W, LIN_Q, -2.0, 3.0, MODE_SHORT_PERIOD},
    {LIN_R, LIN_V, -0.3, 2.0, MODE_DUTCH_ROLL},
    {LIN_P, -1, -3.0, 0.0, MODE_ROLL},
    // A real phi root reads roll; as the second roll root with the larger
    // real part it becomes the spiral.
    {LIN_PHI, -1, -0.02, 0.0, MODE_SPIRAL},
};

TEST(EigenAnalysis, CharacteristicsMarkersAndModesOfKnownRoots) {
  struct Case {
    const char* name;
    std::vector<ROOT_SPEC> roots;
  };
  const Case cases[] = {
      {"classic", kClassic},
      {"unstable spiral on r and roll on p",
       {{LIN_U, LIN_THETA, -0.005, 0.07, MODE_PHUGOID},
        {LIN_W, LIN_Q, -1.5, 2.5, MODE_SHORT_PERIOD},
        {LIN_V, LIN_PHI, -0.2, 1.5, MODE_DUTCH_ROLL},
        {LIN_P, -1, -2.0, 0.0, MODE_ROLL},
        {LIN_R, -1, 0.05, 0.0, MODE_SPIRAL}}},
      {"four theta/u oscillations: the faster pair is the short period",
       {{LIN_U, LIN_W, -0.01, 0.1, MODE_PHUGOID},
        {LIN_THETA, LIN_Q, -1.0, 4.0, MODE_SHORT_PERIOD},
        {LIN_R, LIN_V, -0.3, 2.0, MODE_DUTCH_ROLL},
        {LIN_P, -1, -3.0, 0.0, MODE_ROLL},
        {LIN_PHI, -1, -0.02, 0.0, MODE_SPIRAL}}},
      {"q-dominated oscillation reads phugoid",
       {{LIN_Q, LIN_W, -0.02, 0.2, MODE_PHUGOID},
        {LIN_U, -1, -0.5, 0.0, MODE_UNIDENTIFIED},
        {LIN_THETA, -1, -0.7, 0.0, MODE_UNIDENTIFIED},
        {LIN_V, LIN_R, -0.3, 2.0, MODE_DUTCH_ROLL},
        {LIN_P, -1, -3.0, 0.0, MODE_ROLL},
        {LIN_PHI, -1, -0.02, 0.0, MODE_SPIRAL}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LINEAR_MODEL m = model_of(c.roots);
    EIGEN_RESULT e;
    ASSERT_TRUE(m.Eigenvalues(e));
    for (const ROOT_SPEC& r : c.roots) {
      SCOPED_TRACE("root " + std::to_string(r.re) + " " + std::to_string(r.im));
      const int members = r.partner >= 0 ? 2 : 1;
      int first = -1;
      for (int s = 0; s < members; ++s) {
        const double im = s == 0 ? r.im : -r.im;
        const int k = find_root(e, r.re, im);
        ASSERT_GE(k, 0);
        if (s == 0) first = k;
        const double freq = std::sqrt(r.re * r.re + r.im * r.im);
        EXPECT_NEAR(e.dUFreq[k], freq, 1e-9);
        EXPECT_NEAR(e.dDampR[k], -r.re / freq, 1e-9);
        EXPECT_NEAR(e.dPeriod[k], r.im != 0.0 ? 2.0 * kPi / r.im : 0.0, 1e-7);
        EXPECT_NEAR(e.dTHalf[k], -std::log(2.0) / r.re, 1e-7);
        EXPECT_EQ(e.iMode[k], r.expected_mode);
        // One marker per column, on the dominant state.
        int markers = 0;
        for (int j = 0; j < EIGEN_RESULT::kN; ++j) markers += e.dPhase[j][k] == 1e8 ? 1 : 0;
        EXPECT_EQ(markers, 1);
        EXPECT_EQ(e.dPhase[r.state][k], 1e8);
        if (s == 1) {
          for (int j = 0; j < EIGEN_RESULT::kN; ++j) {
            EXPECT_EQ(e.dPhys[j][k], e.dPhys[j][first]);
            EXPECT_EQ(e.dPhase[j][k], e.dPhase[j][first]);
            EXPECT_EQ(e.dVecRe[j][k], e.dVecRe[j][first]);
            EXPECT_EQ(e.dVecIm[j][k], e.dVecIm[j][first]);
          }
        }
      }
    }
  }
}

TEST(EigenAnalysis, PhysicalNormOfAnAngleDividesTheRadianValueBy90) {
  // One real root on u and theta together: theta' = -5 u - 2 theta gives
  // the vector (1, -5) on (u, theta) for lambda = -1.
  LINEAR_MODEL m = model_of({});
  m.dA[LIN_U][LIN_U] = -1.0;
  m.dA[LIN_THETA][LIN_U] = -5.0;
  m.dA[LIN_THETA][LIN_THETA] = -2.0;
  for (int i = 1; i < 6; ++i) m.dA[i][i] = -10.0 - i;
  m.dA[LIN_PHI][LIN_PHI] = -20.0;
  EIGEN_RESULT e;
  ASSERT_TRUE(m.Eigenvalues(e));
  const int k = find_root(e, -1.0, 0.0);
  ASSERT_GE(k, 0);
  const double qu = 1.0 / kV, qt = 5.0 / 90.0;
  EXPECT_NEAR(e.dPhys[LIN_U][k], qu / (qu + qt), 1e-9);
  EXPECT_NEAR(e.dPhys[LIN_THETA][k], qt / (qu + qt), 1e-9);
  EXPECT_EQ(e.dPhase[LIN_THETA][k], 1e8);  // theta dominates after the norm
  EXPECT_NEAR(e.dPhase[LIN_U][k], 180.0, 1e-9);  // opposite signs: half a turn
}

// A pair whose imaginary part lies within the neutral band of the
// condition (1e-8 of its largest root, here the short period's
// |-2 + 3i|) is what the solver's rounding leaves of a real root: real,
// with no period, and no oscillatory mode names it. Just outside the band
// it still oscillates, with its period.
TEST(EigenAnalysis, AnImaginaryPartWithinTheNeutralBandIsARealRoot) {
  const double band = 1e-8 * std::hypot(2.0, 3.0);
  const struct {
    const char* name;
    double im;
    bool real;
  } cases[] = {
      {"a tenth of the band", 0.1 * band, true},
      {"half the band", 0.5 * band, true},
      {"three times the band", 3.0 * band, false},
      {"a period of a day", 2.0 * kPi / 86400.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ROOT_SPEC> roots = kClassic;
    roots[0] = {LIN_U, LIN_THETA, -0.01, c.im, MODE_PHUGOID};
    LINEAR_MODEL m = model_of(roots);
    EIGEN_RESULT e;
    ASSERT_TRUE(m.Eigenvalues(e));
    int members = 0;
    for (int k = 0; k < EIGEN_RESULT::kN; ++k) {
      if (std::fabs(e.dRe[k] + 0.01) > 1e-9) continue;
      ++members;
      if (c.real) {
        EXPECT_EQ(e.dIm[k], 0.0);
        EXPECT_EQ(e.dPeriod[k], 0.0);
        EXPECT_NEAR(e.dDampR[k], 1.0, 1e-12);
        EXPECT_NE(e.iMode[k], MODE_PHUGOID);
      } else {
        EXPECT_NEAR(std::fabs(e.dIm[k]), c.im, 1e-6 * c.im);
        EXPECT_NEAR(e.dPeriod[k], 2.0 * kPi / c.im, 1e-6 * 2.0 * kPi / c.im);
        EXPECT_EQ(e.iMode[k], MODE_PHUGOID);
      }
    }
    EXPECT_EQ(members, 2);
    // The other modes keep their names.
    const int sp = find_root(e, -2.0, 3.0);
    ASSERT_GE(sp, 0);
    EXPECT_EQ(e.iMode[sp], MODE_SHORT_PERIOD);
  }
  // By the same band a real part is zero: a spiral root that close to zero
  // is neutral, undamped (damping ratio 0, not -1 for a rounding's +);
  // outside the band a real root has the damping ratio 1 or -1.
  const struct {
    double re, damping;
  } spirals[] = {{0.5 * band, 0.0}, {-0.5 * band, 0.0}, {3.0 * band, -1.0}, {-3.0 * band, 1.0}};
  for (const auto& c : spirals) {
    SCOPED_TRACE("spiral root " + std::to_string(c.re));
    std::vector<ROOT_SPEC> roots = kClassic;
    roots[4] = {LIN_PHI, -1, c.re, 0.0, MODE_SPIRAL};
    LINEAR_MODEL m = model_of(roots);
    EIGEN_RESULT e;
    ASSERT_TRUE(m.Eigenvalues(e));
    const int k = find_root(e, c.re, 0.0);
    ASSERT_GE(k, 0);
    EXPECT_EQ(e.dDampR[k], c.damping);
    EXPECT_EQ(e.dPeriod[k], 0.0);
  }
}

TEST(EigenAnalysis, FailedDecompositionLeavesTheResultAndSaysSo) {
  LINEAR_MODEL m = model_of(kClassic);
  m.dA[2][3] = std::nan("");
  EIGEN_RESULT e;
  e.iMode[0] = 42;
  e.dRe[3] = 7.5;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(m.Eigenvalues(e));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" Eigenvalues not found !!!\n"), std::string::npos);
  EXPECT_EQ(e.iMode[0], 42);
  EXPECT_EQ(e.dRe[3], 7.5);
}

TEST(EigenAnalysis, ImplicitFormAnalysesTheInverseProduct) {
  LINEAR_MODEL m = model_of(kClassic);
  // M = 2 I, N = 2 A: the same roots.
  for (int i = 0; i < LINEAR_MODEL::kN; ++i) {
    m.dM[i][i] = 2.0;
    for (int j = 0; j < LINEAR_MODEL::kN; ++j) m.dN[i][j] = 2.0 * m.dA[i][j];
  }
  const LINEAR_MODEL explicit_form = m;
  for (auto& row : m.dA)
    for (double& v : row) v = 0.0;
  m.iImplicit = 1;
  EIGEN_RESULT e;
  ASSERT_TRUE(m.Eigenvalues(e));
  for (int i = 0; i < LINEAR_MODEL::kN; ++i)
    for (int j = 0; j < LINEAR_MODEL::kN; ++j)
      EXPECT_NEAR(m.dA[i][j], explicit_form.dA[i][j], 1e-9 * (1.0 + std::fabs(explicit_form.dA[i][j])));
  EXPECT_GE(find_root(e, -2.0, 3.0), 0);
}

// Access to the correction rules with crafted codes, periods and real parts.
class CRAFTED : public EIGEN_ANALYSIS {
 public:
  CRAFTED(std::vector<int32_t> modes, std::vector<double> periods, std::vector<double> re,
          double phugoid_d = 0.0) {
    mode_ = modes;
    period_ = periods;
    re_ = re;
    dPhugoidD_ = phugoid_d;
  }
  std::vector<int32_t> Corrected() {
    Correct();
    return mode_;
  }
};

TEST(EigenAnalysis, CorrectionRulesOnCraftedOrders) {
  const std::vector<double> no_re(8, -1.0);
  struct Case {
    const char* name;
    std::vector<int32_t> modes;
    std::vector<double> periods;
    std::vector<double> re;
    double phugoid_d;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {"four short period, slower second pair", {2, 2, 2, 2, 0, 0, 0, 0},
       {1, 1, 30, 30, 0, 0, 0, 0}, no_re, 0.0, {2, 2, 1, 1, 0, 0, 0, 0}},
      {"four short period, slower first pair", {2, 2, 2, 2, 0, 0, 0, 0},
       {30, 30, 1, 1, 0, 0, 0, 0}, no_re, 0.0, {1, 1, 2, 2, 0, 0, 0, 0}},
      {"four short period, equal periods: the first pair", {2, 2, 2, 2, 0, 0, 0, 0},
       {5, 5, 5, 5, 0, 0, 0, 0}, no_re, 0.0, {1, 1, 2, 2, 0, 0, 0, 0}},
      // Three roots of a code: the first two a pair, the third alone the
      // other; in the closed loop two reference roots may take one root.
      {"three short period, the third slower: it alone is the phugoid", {2, 2, 0, 2, 0, 0, 0, 0},
       {1, 1, 0, 30, 0, 0, 0, 0}, no_re, 0.0, {2, 2, 0, 1, 0, 0, 0, 0}},
      {"three short period, the first pair slower", {2, 2, 2, 0, 0, 0, 0, 0},
       {30, 30, 1, 0, 0, 0, 0, 0}, no_re, 0.0, {1, 1, 2, 0, 0, 0, 0, 0}},
      {"three phugoid, the third faster: it alone is the short period", {1, 1, 1, 0, 0, 0, 0, 0},
       {30, 30, 2, 0, 0, 0, 0, 0}, no_re, 0.0, {1, 1, 2, 0, 0, 0, 0, 0}},
      {"three Dutch roll: no second pair, none renamed", {3, 3, 3, 0, 0, 0, 0, 0},
       {2, 2, 5, 0, 0, 0, 0, 0}, no_re, 0.0, {3, 3, 3, 0, 0, 0, 0, 0}},
      {"four phugoid, faster second pair", {1, 1, 1, 1, 0, 0, 0, 0},
       {30, 30, 2, 2, 0, 0, 0, 0}, no_re, 0.0, {1, 1, 2, 2, 0, 0, 0, 0}},
      {"four phugoid, faster first pair", {0, 1, 1, 1, 1, 0, 0, 0},
       {0, 2, 2, 30, 30, 0, 0, 0}, no_re, 0.0, {0, 2, 2, 1, 1, 0, 0, 0}},
      {"phugoid and short period swapped", {1, 1, 0, 2, 2, 0, 0, 0},
       {2, 2, 0, 40, 40, 0, 0, 0}, no_re, 0.0, {2, 2, 0, 1, 1, 0, 0, 0}},
      {"phugoid and short period in order", {1, 1, 0, 2, 2, 0, 0, 0},
       {40, 40, 0, 2, 2, 0, 0, 0}, no_re, 0.0, {1, 1, 0, 2, 2, 0, 0, 0}},
      {"lone short period near the phugoid estimate", {0, 2, 2, 0, 0, 0, 0, 0},
       {0, 60, 60, 0, 0, 0, 0, 0}, no_re, 0.1, {0, 1, 1, 0, 0, 0, 0, 0}},
      {"lone short period far from the phugoid estimate", {0, 2, 2, 0, 0, 0, 0, 0},
       {0, 20, 20, 0, 0, 0, 0, 0}, no_re, 0.1, {0, 2, 2, 0, 0, 0, 0, 0}},
      {"four Dutch roll, slower second pair", {3, 3, 3, 3, 0, 0, 0, 0},
       {2, 2, 5, 5, 0, 0, 0, 0}, no_re, 0.0, {3, 3, 6, 6, 0, 0, 0, 0}},
      {"four Dutch roll, equal periods: the first pair", {3, 3, 3, 3, 0, 0, 0, 0},
       {2, 2, 2, 2, 0, 0, 0, 0}, no_re, 0.0, {6, 6, 3, 3, 0, 0, 0, 0}},
      {"two roll roots: the slower is the spiral", {0, 0, 0, 0, 0, 4, 0, 4},
       no_re, {0, 0, 0, 0, 0, -3, 0, -0.1}, 0.0, {0, 0, 0, 0, 0, 4, 0, 5}},
      {"two roll roots, equal real parts: the first", {4, 4, 0, 0, 0, 0, 0, 0},
       no_re, {-1, -1, 0, 0, 0, 0, 0, 0}, 0.0, {5, 4, 0, 0, 0, 0, 0, 0}},
      {"two spiral roots: the faster is the roll", {0, 5, 0, 5, 0, 0, 0, 0},
       no_re, {0, -0.1, 0, -3, 0, 0, 0, 0}, 0.0, {0, 5, 0, 4, 0, 0, 0, 0}},
      {"two spiral roots, equal real parts: the second", {5, 5, 0, 0, 0, 0, 0, 0},
       no_re, {-1, -1, 0, 0, 0, 0, 0, 0}, 0.0, {5, 4, 0, 0, 0, 0, 0, 0}},
      {"roll and spiral already distinct", {4, 5, 0, 0, 0, 0, 0, 0},
       no_re, {-0.1, -3, 0, 0, 0, 0, 0, 0}, 0.0, {4, 5, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRAFTED a(c.modes, c.periods, c.re, c.phugoid_d);
    EXPECT_EQ(a.Corrected(), c.expected);
  }
}

TEST(ModeRecognition, DecoupledChannelsKeepTheOpenLoopRoots) {
  LINEAR_MODEL open = model_of(kClassic);
  EIGEN_RESULT reference;
  ASSERT_TRUE(open.Eigenvalues(reference));
  CLOSED_LOOP_MODEL closed;
  for (int i = 0; i < LIN_STATE_COUNT; ++i)
    for (int j = 0; j < LIN_STATE_COUNT; ++j) closed.dA[i][j] = open.dA[i][j];
  for (int i = LIN_STATE_COUNT; i < CLOSED_LOOP_MODEL::kN; ++i) closed.dA[i][i] = -5.0 - i;
  closed.dX0[LIN_U] = kV;
  closed.dMAC = kMAC;
  closed.dSpan = kSpan;
  closed.dLD = 10.0;
  MODE_RECOGNITION rec;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(rec.Run(closed, reference));
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("START RECOGNITION \n"), std::string::npos);
  for (const char* name : {"index", "dDiff", "dVectValue"})
    EXPECT_NE(err.find(std::string(" Delete tab: ") + name + " address = "), std::string::npos);
  EIGEN_RESULT e;
  rec.GetResults(e);
  EXPECT_EQ(rec.Size(), 8);
  for (int k = 0; k < EIGEN_RESULT::kN; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(e.dRe[k], reference.dRe[k], 1e-9);
    EXPECT_NEAR(e.dIm[k], reference.dIm[k], 1e-9);
    // Only u..r count here: the phi-dominated spiral has no marker.
    bool phi_root = std::fabs(reference.dRe[k] + 0.02) < 1e-9;
    EXPECT_EQ(e.iMode[k], phi_root ? MODE_UNIDENTIFIED : reference.iMode[k]);
  }
}

TEST(ModeRecognition, AChannelDominatedRootIsPassedOverForALateralMode) {
  // The roll root (p, odd place) has a channel root next to it whose vector
  // is dominated by place 8 (even): the check passes it over.
  LINEAR_MODEL open = model_of(kClassic);
  EIGEN_RESULT reference;
  ASSERT_TRUE(open.Eigenvalues(reference));
  CLOSED_LOOP_MODEL closed;
  for (int i = 0; i < LIN_STATE_COUNT; ++i)
    for (int j = 0; j < LIN_STATE_COUNT; ++j) closed.dA[i][j] = open.dA[i][j];
  for (int i = LIN_STATE_COUNT; i < CLOSED_LOOP_MODEL::kN; ++i) closed.dA[i][i] = -30.0 - i;
  closed.dA[LIN_P][LIN_P] = -3.5;   // the roll root moves
  closed.dA[8][8] = -3.01;          // a channel root lands nearer the open-loop roll root
  closed.dX0[LIN_U] = kV;
  closed.dMAC = kMAC;
  closed.dSpan = kSpan;
  closed.dLD = 10.0;
  MODE_RECOGNITION rec;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(rec.Run(closed, reference));
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EIGEN_RESULT e;
  rec.GetResults(e);
  const int k = find_root(reference, -3.0, 0.0);
  ASSERT_GE(k, 0);
  EXPECT_NEAR(e.dRe[k], -3.5, 1e-9);
  EXPECT_EQ(e.iMode[k], MODE_ROLL);
}

}  // namespace
