// The one-point stability analysis on the sample aircraft: the linear
// model repeatable and the model left as found (its roots against an
// independent model are in linear_modes_test), the recognised
// modes against the classical short-period and Lanchester phugoid
// approximations, the report "stab.out" (layout, append modes, closed-loop
// block) and the roll response inside the analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/root_stability.h"
#include "simulation/acf_buffer.h"
#include "simulation/controls.h"
#include "simulation/state.h"
#include "tests/analysis/analysed_run.h"
#include "foundation/units.h"

namespace {

using analysed_run::RUN;

using units::kPi;
constexpr double kG = 9.80665;

TEST(Linearisation, IsRepeatableAndLeavesTheModelAsFound) {
  struct Case {
    double h, v;
  };
  for (const Case& c : {Case{0.0, 153.0}, Case{3000.0, 200.0}}) {
    SCOPED_TRACE("H " + std::to_string(c.h) + " V " + std::to_string(c.v));
    RUN r;
    ASSERT_EQ(r.Start("f16/", c.h, c.v, 0), 0);
    SYMUL* m = r.model();
    ASSERT_NE(m, nullptr);
    STATE& st = *m->State;
    const int n = st.NStates;
    const std::vector<double> s0(st.state, st.state + n);
    const std::vector<double> d0(st.ds_dt, st.ds_dt + n);
    const double defl0[3] = {m->Ctrl->dElevator, m->Ctrl->dAileron, m->Ctrl->dRudder};

    m->Linearize();
    const ACF_LINEAR_BLOCK first = m->Buffer->Linear;
    m->Linearize();
    const ACF_LINEAR_BLOCK& second = m->Buffer->Linear;
    EXPECT_EQ(std::memcmp(first.dAol, second.dAol, sizeof first.dAol), 0);
    EXPECT_EQ(std::memcmp(first.dBol, second.dBol, sizeof first.dBol), 0);
    // The model's state is as it was.
    EXPECT_EQ(std::vector<double>(st.state, st.state + n), s0);
    EXPECT_EQ(std::vector<double>(st.ds_dt, st.ds_dt + n), d0);
    EXPECT_EQ(m->Ctrl->dElevator, defl0[0]);
    EXPECT_EQ(m->Ctrl->dAileron, defl0[1]);
    EXPECT_EQ(m->Ctrl->dRudder, defl0[2]);

    // Trim state in linear-model order.
    EXPECT_EQ(first.dX0ol[LIN_U], s0[STATE::U]);
    EXPECT_EQ(first.dX0ol[LIN_W], s0[STATE::W]);
    EXPECT_NEAR(first.dX0ol[LIN_THETA], m->dTrimTheta, 1e-12);
    EXPECT_EQ(first.dDeflTrim[LIN_ELEVATOR], defl0[0]);
    // Kinematics: theta' = q cos(phi) - r sin(phi) in level flight.
    EXPECT_NEAR(first.dAol[LIN_THETA][LIN_Q], 1.0, 1e-6);
    EXPECT_NEAR(first.dAol[LIN_PHI][LIN_P], 1.0, 1e-6);
    // The load-factor gradient is that of a lifting wing: n/alpha > 0, finite.
    EXPECT_TRUE(std::isfinite(first.dNAlpha));
    const double n_alpha = -first.dAol[LIN_W][LIN_W] * c.v / 9.80665;
    EXPECT_NEAR(first.dNAlpha, n_alpha, 0.1 * n_alpha);
  }
}

TEST(Linearisation, ClosedLoopWithoutExtraStatesHasEmptyChannelRowsAndColumns) {
  RUN r;
  ASSERT_EQ(r.Start("f16/", 1000.0, 180.0, 0), 0);
  SYMUL* m = r.model();
  ASSERT_NE(m, nullptr);
  m->Linearize();
  const ACF_LINEAR_BLOCK open = m->Buffer->Linear;
  m->LinearizeClosedLoop();
  const ACF_LINEAR_BLOCK& closed = m->Buffer->Linear;
  const int n = m->State->NStates;
  const int channels = n - SYMUL::kRigidStates;
  // The open-loop results stay; the rigid block of the closed loop is the
  // open-loop matrix (actuators off: their states do not drive the surfaces).
  EXPECT_EQ(std::memcmp(open.dAol, closed.dAol, sizeof open.dAol), 0);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      EXPECT_NEAR(closed.dAcl[i][j], open.dAol[i][j], 1e-9 * (1.0 + std::fabs(open.dAol[i][j])));
  for (int i = 8 + channels; i < ACF_LINEAR_BLOCK::kNcl; ++i)
    for (int j = 0; j < ACF_LINEAR_BLOCK::kNcl; ++j) {
      EXPECT_EQ(closed.dAcl[i][j], 0.0);
      EXPECT_EQ(closed.dAcl[j][i], 0.0);
    }
  EXPECT_TRUE(std::isfinite(closed.dNAlpha));
}

// Period of the phugoid of the longitudinal block (u, w, q, theta) with w
// and q quasi-steady: w and q follow from their rows set to zero, then u'
// and theta' = q form a 2 x 2 system.
double quasi_steady_phugoid_period(const TRIM_POINT& tp) {
  const auto& A = tp.dA;
  const int u = LIN_U, w = LIN_W, q = LIN_Q, th = LIN_THETA;
  // [w; q] = -S^-1 (c_u u + c_th theta)
  const double s11 = A[w][w], s12 = A[w][q], s21 = A[q][w], s22 = A[q][q];
  const double det = s11 * s22 - s12 * s21;
  auto solve = [&](double b1, double b2, double& x1, double& x2) {
    x1 = -(s22 * b1 - s12 * b2) / det;
    x2 = -(-s21 * b1 + s11 * b2) / det;
  };
  double wu, qu, wt, qt;
  solve(A[w][u], A[q][u], wu, qu);
  solve(A[w][th], A[q][th], wt, qt);
  const double r11 = A[u][u] + A[u][w] * wu + A[u][q] * qu;
  const double r12 = A[u][th] + A[u][w] * wt + A[u][q] * qt;
  const double r21 = A[th][q] * qu;
  const double r22 = A[th][q] * qt;
  const double tr = r11 + r22, dt = r11 * r22 - r12 * r21;
  const double wd2 = dt - 0.25 * tr * tr;
  return wd2 > 0.0 ? 2.0 * kPi / std::sqrt(wd2) : 0.0;
}

int count_mode(const EIGEN_RESULT& e, int32_t code) {
  int k = 0;
  for (int i = 0; i < EIGEN_RESULT::kN; ++i) k += e.iMode[i] == code ? 1 : 0;
  return k;
}

int first_of(const EIGEN_RESULT& e, int32_t code) {
  for (int i = 0; i < EIGEN_RESULT::kN; ++i)
    if (e.iMode[i] == code) return i;
  return -1;
}

TEST(StabilityAnalysis, LightAircraftModesMatchTheClassicalApproximations) {
  struct Case {
    double h, v;
  };
  for (const Case& c : {Case{1500.0, 60.0}, Case{300.0, 50.0}}) {
    SCOPED_TRACE("H " + std::to_string(c.h) + " V " + std::to_string(c.v));
    RUN r;
    ASSERT_EQ(r.Start("light/", c.h, c.v, 1), 0);
    const STAB_POINT& sp = r.result().Stab;
    const EIGEN_RESULT& e = sp.Eigen;
    EXPECT_EQ(sp.iTrimFail, 0);
    EXPECT_EQ(count_mode(e, MODE_PHUGOID), 2);
    EXPECT_EQ(count_mode(e, MODE_SHORT_PERIOD), 2);
    EXPECT_EQ(count_mode(e, MODE_DUTCH_ROLL), 2);
    EXPECT_EQ(count_mode(e, MODE_ROLL), 1);
    EXPECT_EQ(count_mode(e, MODE_SPIRAL), 1);
    // Two-degree-of-freedom short period from the model's own w, q block.
    const TRIM_POINT& tp = r.result().Trim;
    const double a_ww = tp.dA[LIN_W][LIN_W], a_wq = tp.dA[LIN_W][LIN_Q];
    const double a_qw = tp.dA[LIN_Q][LIN_W], a_qq = tp.dA[LIN_Q][LIN_Q];
    const double w_sp = std::sqrt(a_ww * a_qq - a_wq * a_qw);
    const int sp_root = first_of(e, MODE_SHORT_PERIOD);
    ASSERT_GE(sp_root, 0);
    EXPECT_NEAR(e.dUFreq[sp_root], w_sp, 0.15 * w_sp);
    // The phugoid: the model's own longitudinal block with the short
    // period held quasi-steady (w' = q' = 0) gives a two-state oscillation;
    // Lanchester's pi sqrt(2) V/g, which leaves out the speed dependence of
    // drag, thrust and pitching moment, bounds it more loosely (this sample
    // runs about a fifth slower, as it does in free flight).
    const int ph_root = first_of(e, MODE_PHUGOID);
    ASSERT_GE(ph_root, 0);
    EXPECT_NEAR(e.dPeriod[ph_root], quasi_steady_phugoid_period(tp), 0.15 * e.dPeriod[ph_root]);
    const double t_ph = kPi * std::sqrt(2.0) * sp.dTAS / kG;
    EXPECT_NEAR(e.dPeriod[ph_root], t_ph, 0.3 * t_ph);
    EXPECT_NEAR(sp.dTAS, c.v, 1e-6);
    // n/alpha of the lift slope: -Z_w V/g from the same linear model.
    const double n_alpha = -a_ww * sp.dTAS / kG;
    EXPECT_NEAR(sp.dNAlpha, n_alpha, 0.1 * n_alpha);
    EXPECT_GT(sp.dCLCD, 1.0);
    EXPECT_NEAR(sp.dCLCD, sp.dCLTrim / sp.dCDTrim, 1e-9 * sp.dCLCD);
    // Open loop with a roll response; the trim record carries the model.
    EXPECT_GT(sp.Roll.iCount, 0);
    EXPECT_GT(sp.Roll.dTR, 0.0);
    EXPECT_EQ(std::memcmp(tp.dA, r.model()->Buffer->Linear.dAol, sizeof tp.dA), 0);
    EXPECT_NE(tp.iStatus, -1);
  }
}

// At the data's c.g. (0.35 cbar) the F-16 sample is statically unstable in
// pitch at 153 m/s: the pitch motion splits into a divergent and a fast
// real root, which no mode claims; the lateral modes and the phugoid stay.
TEST(StabilityAnalysis, F16AtSeaLevelAnd153MetresPerSecond) {
  RUN r;
  ASSERT_EQ(r.Start("f16/", 0.0, 153.0, 1), 0);
  const EIGEN_RESULT& e = r.result().Stab.Eigen;
  EXPECT_EQ(r.out.find("not found"), std::string::npos);
  EXPECT_EQ(r.result().Stab.iTrimFail, 0);
  int unstable = 0;
  for (int k = 0; k < EIGEN_RESULT::kN; ++k) {
    EXPECT_TRUE(std::isfinite(e.dRe[k]) && std::isfinite(e.dIm[k]));
    if (root_unstable(e, k)) {
      ++unstable;
      EXPECT_EQ(e.dIm[k], 0.0);
      EXPECT_EQ(e.iMode[k], MODE_UNIDENTIFIED);
      EXPECT_NEAR(e.dTHalf[k], -std::log(2.0) / e.dRe[k], 1e-9);
    }
  }
  EXPECT_EQ(unstable, 1);
  EXPECT_EQ(count_mode(e, MODE_SHORT_PERIOD), 0);
  EXPECT_EQ(count_mode(e, MODE_UNIDENTIFIED), 2);
  EXPECT_EQ(count_mode(e, MODE_PHUGOID), 2);
  EXPECT_EQ(count_mode(e, MODE_DUTCH_ROLL), 2);
  EXPECT_EQ(count_mode(e, MODE_ROLL), 1);
  EXPECT_EQ(count_mode(e, MODE_SPIRAL), 1);
}

// The report with its numbers (and the phase marker) as '#', blanks
// collapsed and leading blanks dropped, and the mode names of the root
// lines and the column headings as MODE / MODES.
std::string normalise(const std::string& text) {
  static const std::regex number("-?(inf|nan|[0-9]+(\\.[0-9]+)?)|\\*{7}");
  static const std::regex blanks(" +");
  static const std::regex leading("(^|\n) ");
  static const std::regex root_name("\\(#\\)[^#\n]*#");
  static const std::regex heading("(^|\n)((unident|phugoid|short|Dutch|roll|spiral|spiroll) )+\n");
  std::string t = std::regex_replace(text, number, "#");
  t = std::regex_replace(t, blanks, " ");
  t = std::regex_replace(t, leading, "$1");
  t = std::regex_replace(t, root_name, "(#)MODE #");
  t = std::regex_replace(t, heading, "$1MODES\n");
  t = std::regex_replace(t, heading, "$1MODES\n");
  return t;
}

TEST(StabilityReport, LayoutWithNumbersMaskedAndExactHeadings) {
  RUN r;
  ASSERT_EQ(r.Start("light/", 1500.0, 60.0, 1, 1), 0);
  const std::string report = r.report();
  ASSERT_FALSE(report.empty());
  const std::string golden = tarn_test::read_file(tarn_test::fixture("analysis/stab_out_masked.txt"));
  ASSERT_FALSE(golden.empty());
  // Everything up to the history heading against the golden layout; then
  // one line of four numbers per sample and a closing blank line.
  const std::string masked = normalise(report);
  const std::string history_heading = "\nT Phi Omx Omx_dot\n";
  const size_t cut = masked.find(history_heading);
  ASSERT_NE(cut, std::string::npos);
  EXPECT_EQ(masked.substr(0, cut + history_heading.size()), golden);
  std::string samples;
  for (int k = 0; k < r.result().Stab.Roll.iCount; ++k) samples += "# # # # \n";
  EXPECT_EQ(masked.substr(cut + history_heading.size()), samples + "\n");
  // Exact heading lines.
  for (const char* line :
       {"\n Stability analysis results for V =   60.0 [m/s], H = 1500.0 [m]\n\n",
        " State matrix: \n", " Eigenvalues found with success\n",
        "No.     Re         Im          Mode         Period  T1/2   UFreq   DampR\n",
        " Eigen vectors normed to unit:\n", " Eigen vectors physically normed:\n",
        "\n Roll response analysis results for V =   60.0 [m/s], H = 1500.0 [m]\n\n",
        " Phase shift angles with respect to the most significant (*****) variable:\n",
        "\n Times to perform typical values of roll angle and corresponding roll rate:\n",
        " Phi      Time       OmegaX\n",
        "\n Roll response after aileron deflection (Delta_L =   30.0 [deg]):\n",
        "\n   T       Phi      Omx   Omx_dot\n", "\n roll rate ", "\npitch rate ", "\n         u "})
    EXPECT_NE(report.find(line), std::string::npos) << line;
  // The column heading carries the short names of the recognised modes.
  const EIGEN_RESULT& e = r.result().Stab.Eigen;
  std::string heading = "            ";
  for (int k = 0; k < 8; ++k) heading += std::string(mode_short_name(e.iMode[k])) + " ";
  EXPECT_NE(report.find(heading + "\n"), std::string::npos);
  // One marker per column in the phase block.
  const size_t phase = report.find(" Phase shift angles");
  const size_t roll = report.find("\n Roll response analysis");
  ASSERT_LT(phase, roll);
  const std::string block = report.substr(phase, roll - phase);
  size_t markers = 0;
  for (size_t at = block.find("******* "); at != std::string::npos; at = block.find("******* ", at + 1))
    ++markers;
  EXPECT_EQ(markers, 8u);
  // The roll-response history has iCount lines.
  const std::string hist = report.substr(report.find("   T       Phi      Omx   Omx_dot\n"));
  size_t lines = 0;
  for (char ch : hist) lines += ch == '\n' ? 1 : 0;
  EXPECT_EQ(lines, static_cast<size_t>(r.result().Stab.Roll.iCount) + 2);
}

TEST(StabilityReport, NewFileAppendsBannersAndClosedLoopBlock) {
  RUN r;
  ASSERT_EQ(r.Start("f16/", 2000.0, 180.0, 1, 1), 0);
  const STAB_POINT open = r.result().Stab;
  const std::string first = r.report();
  ASSERT_EQ(r.Start("f16/", 2000.0, 180.0, 1, 3), 0);
  const std::string second_set = r.report();
  EXPECT_EQ(second_set.substr(0, first.size()), first);
  const std::string banner =
      "\n\n ******************** 2nd aero data set ************************\n\n";
  EXPECT_EQ(second_set.substr(first.size(), banner.size()), banner);

  // Closed loop (the three actuators): banner, a 28 x 28 matrix, no roll
  // response section and no trim-record update.
  int loops[LOOP_COUNT] = {};
  loops[LOOP_ACT_E] = loops[LOOP_ACT_A] = loops[LOOP_ACT_R] = 1;
  ASSERT_EQ(r.Start("f16/", 2000.0, 180.0, 1, 2, loops, &open), 0);
  const std::string closed = r.report();
  ASSERT_GT(closed.size(), second_set.size());
  EXPECT_EQ(closed.substr(0, second_set.size()), second_set);
  const std::string tail = closed.substr(second_set.size());
  EXPECT_EQ(tail.find("\n\n ********************* Closed Loop Case ************************\n\n"), 0u);
  EXPECT_NE(r.out.find("START RECOGNITION \n"), std::string::npos);
  const size_t m0 = tail.find(" State matrix: \n") + 16;
  const size_t m1 = tail.find("\n\n", m0);
  std::istringstream rows(tail.substr(m0, m1 - m0));
  std::string line;
  int count = 0;
  while (std::getline(rows, line)) {
    std::istringstream values(line);
    double v;
    int k = 0;
    while (values >> v) ++k;
    EXPECT_EQ(k, 28);
    ++count;
  }
  EXPECT_EQ(count, 28);
  EXPECT_EQ(tail.find("Roll response"), std::string::npos);
  EXPECT_EQ(r.result().Stab.Roll.iCount, 0);  // this run made no roll response
  EXPECT_EQ(r.result().Trim.dTAS, 0.0);
  // Actuators alone move no rigid-body root: all eight are matched.
  const EIGEN_RESULT& e = r.result().Stab.Eigen;
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(e.dRe[k], open.Eigen.dRe[k], 1e-4 * (1.0 + std::fabs(open.Eigen.dRe[k])));

  // Flag 1 starts the file anew.
  ASSERT_EQ(r.Start("f16/", 2000.0, 180.0, 1, 1), 0);
  EXPECT_EQ(r.report(), first);
}

TEST(StabilityReport, OnlyTheLqrSwitchStaysOpenLoopWithoutRollResponse) {
  RUN r;
  int loops[LOOP_COUNT] = {};
  loops[LOOP_LQR] = 1;
  ASSERT_EQ(r.Start("f16/", 2000.0, 180.0, 1, 1, loops), 0);
  EXPECT_EQ(r.result().Stab.Roll.iCount, 0);
  EXPECT_EQ(r.report().find("Roll response"), std::string::npos);
  EXPECT_NE(r.result().Trim.dTAS, 0.0);  // open loop: the trim record is written
  EXPECT_EQ(r.out.find("START RECOGNITION"), std::string::npos);
}

TEST(StabilityReport, AnUnwritableFolderWritesNoReportAndStillAnalyses) {
  RUN r;
  r.folder = "/nonexistent-stab-folder/";
  ASSERT_EQ(r.Start("light/", 1500.0, 60.0, 1, 1), 0);
  EXPECT_EQ(count_mode(r.result().Stab.Eigen, MODE_SHORT_PERIOD), 2);
}

}  // namespace
