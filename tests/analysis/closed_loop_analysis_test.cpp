// The closed loop on the light sample: the 28-state linear model with
// augmentation and pilot models on against an independent central-difference
// probe of the model's derivatives and against the closed forms of the
// channels; the aircraft modes found among the closed-loop roots, with the
// short-period damping that a pitch-rate feedback adds, predicted from the
// two-degree-of-freedom short period of the open-loop model; the engine's
// one-point run appending the closed-loop roots to "stab.out"; and the
// regulator's feedback (gains designed here by its own synthesis) seen in the
// roots of the linear model.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "foundation/units.h"
#include "linalg.h"
#include "simulation/acf_buffer.h"
#include "simulation/controls.h"
#include "simulation/lqr_control.h"
#include "simulation/state.h"
#include "tests/analysis/analysed_run.h"
#include "tests/simulation/lqr_test_support.h"

namespace {

using analysed_run::RUN;

constexpr int kNcl = ACF_LINEAR_BLOCK::kNcl;
constexpr double kH = 1500.0, kV = 60.0;  // the light aircraft's cruise

// Gains of the channels for the probe: every channel acts on the
// rigid-body states.
void set_channel_gains(AIRPLANE_DATA& a) {
  a.FCS.SAS.K_q = 0.1;
  a.FCS.SAS.K_p = 0.2;
  a.FCS.SAS.K_r = 0.4;
  a.FCS.Pilot.Pitch.K_2 = 0.5;
  a.FCS.Pilot.Roll.K_2 = 0.4;
  a.FCS.Pilot.Yaw.K_2 = 0.3;
}

// The 28 derivatives of the closed-loop order at the state s: body
// accelerations, local Euler rates, then the model's states from 12 on.
std::vector<double> closed_rates(SYMUL& m, const std::vector<double>& s) {
  const int n = m.State->NStates;
  std::vector<double> d(static_cast<size_t>(n));
  m.Derivatives(d.data(), s.data(), n, 0.0);
  std::vector<double> f(d.begin(), d.begin() + 6);
  f.push_back(m.State->ds_dt_local[STATE::THETA]);
  f.push_back(m.State->ds_dt_local[STATE::PHI]);
  for (int k = SYMUL::kRigidStates; k < n && static_cast<int>(f.size()) < kNcl; ++k)
    f.push_back(d[static_cast<size_t>(k)]);
  f.resize(kNcl, 0.0);
  return f;
}

// Column c of the closed-loop matrix by central differences.
std::vector<double> closed_column(SYMUL& m, const std::vector<double>& s0, int c, double h) {
  std::vector<double> f[2];
  for (int side = 0; side < 2; ++side) {
    const double delta = side == 0 ? -h : h;
    std::vector<double> s = s0;
    if (c < 6) {
      s[static_cast<size_t>(c)] += delta;
    } else if (c < 8) {
      m.State->Unpack(s0.data());
      VECTOR3 local = m.State->EulerLocal;
      (c == 6 ? local.y : local.x) += delta;
      const VECTOR3 e = m.State->EarthAxesAttitude(local);
      s[STATE::PHI] = e.x;
      s[STATE::THETA] = e.y;
      s[STATE::PSI] = e.z;
    } else {
      s[static_cast<size_t>(c - 8 + SYMUL::kRigidStates)] += delta;
    }
    f[side] = closed_rates(m, s);
  }
  std::vector<double> col(kNcl);
  for (int r = 0; r < kNcl; ++r)
    col[static_cast<size_t>(r)] = (f[1][static_cast<size_t>(r)] - f[0][static_cast<size_t>(r)]) / (2.0 * h);
  return col;
}

// Eigenvalues of an n x n row-major matrix.
std::vector<std::complex<double>> roots_of(const double* a, int n) {
  alglib::real_2d_array m;
  m.setlength(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m(i, j) = a[i * n + j];
  alglib::real_1d_array wr, wi;
  alglib::real_2d_array vl, vr;
  EXPECT_TRUE(alglib::rmatrixevd(m, n, 0, wr, wi, vl, vr));
  std::vector<std::complex<double>> z;
  for (int i = 0; i < n; ++i) z.emplace_back(wr[i], wi[i]);
  return z;
}

double nearest(const std::vector<std::complex<double>>& set, std::complex<double> z) {
  double best = 1e300;
  for (const auto& w : set) best = std::fmin(best, std::abs(w - z));
  return best;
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

// Two-degree-of-freedom short period (w, q) of an 8 x 8 row-major model with
// a pitch-rate feedback: elevator [deg] = 57.3 k q, entering through the
// elevator column b (per degree). Natural frequency and damping ratio.
struct SHORT_PERIOD {
  double omega = 0.0, zeta = 0.0;
};
SHORT_PERIOD short_period(const double (&a)[8][8], const double (&b)[8][3], double k) {
  const double a_ww = a[LIN_W][LIN_W], a_qw = a[LIN_Q][LIN_W];
  const double a_wq = a[LIN_W][LIN_Q] + b[LIN_W][LIN_ELEVATOR] * units::kRadToDeg * k;
  const double a_qq = a[LIN_Q][LIN_Q] + b[LIN_Q][LIN_ELEVATOR] * units::kRadToDeg * k;
  SHORT_PERIOD sp;
  sp.omega = std::sqrt(a_ww * a_qq - a_wq * a_qw);
  sp.zeta = -(a_ww + a_qq) / (2.0 * sp.omega);
  return sp;
}

TEST(ClosedLoopLinearisation, AugmentationAndPilotsMatchAProbeAndTheChannelLaws) {
  RUN r;
  r.data = sample_run::load("light/");
  ASSERT_TRUE(r.data);
  set_channel_gains(r.data->Airplane);
  // The open loop of the same condition, for the feedback terms below.
  ASSERT_EQ(r.Start("light/", kH, kV, 1), 0);
  const TRIM_POINT plain = r.result().Trim;
  int loops[LOOP_COUNT] = {};
  for (int k : {LOOP_PILOT_E, LOOP_PILOT_A, LOOP_PILOT_R, LOOP_SAS_E, LOOP_SAS_A, LOOP_SAS_R})
    loops[k] = 1;
  ASSERT_EQ(r.Start("light/", kH, kV, 0, 0, loops), 0);
  SYMUL* m = r.model();
  ASSERT_NE(m, nullptr);
  m->Linearize();
  const ACF_LINEAR_BLOCK open = m->Buffer->Linear;

  STATE& st = *m->State;
  const int n = st.NStates;
  ASSERT_EQ(n, SYMUL::kRigidStates + SYMUL::kChannelStates);
  ASSERT_EQ(8 + n - SYMUL::kRigidStates, kNcl);  // every model state has its column
  const std::vector<double> s0(st.state, st.state + n);
  const std::vector<double> d0(st.ds_dt, st.ds_dt + n);
  const double command0[3] = {m->dCommand[0], m->dCommand[1], m->dCommand[2]};
  const double defl0[3] = {m->Ctrl->dElevator, m->Ctrl->dAileron, m->Ctrl->dRudder};

  m->LinearizeClosedLoop();
  const ACF_LINEAR_BLOCK first = m->Buffer->Linear;
  m->LinearizeClosedLoop();
  const ACF_LINEAR_BLOCK& second = m->Buffer->Linear;
  EXPECT_EQ(std::memcmp(first.dAcl, second.dAcl, sizeof first.dAcl), 0);
  // The model is as it was found.
  EXPECT_EQ(std::vector<double>(st.state, st.state + n), s0);
  EXPECT_EQ(std::vector<double>(st.ds_dt, st.ds_dt + n), d0);
  for (int a = 0; a < 3; ++a) EXPECT_EQ(m->dCommand[a], command0[a]) << a;
  EXPECT_EQ(m->Ctrl->dElevator, defl0[0]);
  EXPECT_EQ(m->Ctrl->dAileron, defl0[1]);
  EXPECT_EQ(m->Ctrl->dRudder, defl0[2]);
  // The open-loop results are left alone.
  EXPECT_EQ(std::memcmp(open.dAol, first.dAol, sizeof open.dAol), 0);
  EXPECT_EQ(std::memcmp(open.dBol, first.dBol, sizeof open.dBol), 0);
  // Trim state in the closed-loop order.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(first.dX0cl[i], s0[static_cast<size_t>(i)]);
  for (int c = 8; c < kNcl; ++c) EXPECT_EQ(first.dX0cl[c], s0[static_cast<size_t>(c + 4)]);

  // Every column against the probe, on entries above 1e-6 of its largest.
  // The linear model holds the throttle, not the thrust: the probe's engines
  // follow the perturbed condition in the same way.
  m->ThrustLawBegin();
  std::vector<std::vector<double>> probes;
  for (int c = 0; c < kNcl; ++c) probes.push_back(closed_column(*m, s0, c, 1e-6));
  m->ThrustLawEnd();
  for (int c = 0; c < kNcl; ++c) {
    const std::vector<double>& probe = probes[static_cast<size_t>(c)];
    double largest = 0.0;
    for (double v : probe) largest = std::fmax(largest, std::fabs(v));
    for (int row = 0; row < kNcl; ++row) {
      const double p = probe[static_cast<size_t>(row)];
      if (std::fabs(p) <= 1e-6 * largest) continue;
      EXPECT_NEAR(first.dAcl[row][c], p, 1e-6 * std::fabs(p)) << "row " << row << " col " << c;
    }
  }

  // Closed forms. Roll augmentation (lag on p, state 15 = place 11):
  // x' = (K p - x) / T; yaw augmentation (proportional plus lag on r,
  // state 16 = place 12) the same on r.
  const SAS_PARAMS& sas = r.data->Airplane.FCS.SAS;
  EXPECT_NEAR(first.dAcl[11][11], -1.0 / sas.Tau_p, 1e-6 / sas.Tau_p);
  EXPECT_NEAR(first.dAcl[11][LIN_P], sas.K_p / sas.Tau_p, 1e-6 * sas.K_p / sas.Tau_p);
  EXPECT_NEAR(first.dAcl[12][12], -1.0 / sas.Tau_r, 1e-6 / sas.Tau_r);
  EXPECT_NEAR(first.dAcl[12][LIN_R], sas.K_r / sas.Tau_r, 1e-6 * sas.K_r / sas.Tau_r);
  // Pitch-rate feedback without actuator: the elevator follows 57.3 K_q q
  // at once, so the q column gains the elevator column times 57.3 K_q.
  for (int row : {LIN_U, LIN_W, LIN_Q}) {
    const double expected = plain.dA[row][LIN_Q] + plain.dB[row][LIN_ELEVATOR] * units::kRadToDeg * sas.K_q;
    EXPECT_NEAR(first.dAcl[row][LIN_Q], expected, 1e-4 * (std::fabs(expected) + 1e-3)) << row;
  }
  // Kinematics of level flight: theta' = q, phi' = p.
  EXPECT_NEAR(first.dAcl[LIN_THETA][LIN_Q], 1.0, 1e-6);
  EXPECT_NEAR(first.dAcl[LIN_PHI][LIN_P], 1.0, 1e-6);
  EXPECT_TRUE(std::isfinite(first.dNAlpha));
  EXPECT_GT(first.dNAlpha, 0.0);
}

// Open loop, then the same condition with the pitch-rate augmentation on
// (gain k), matched against the open loop.
struct PITCH_SAS_RUN {
  STAB_POINT open, closed;
  TRIM_POINT trim;
  ACF_LINEAR_BLOCK lin;
  std::string out;
};
void run_pitch_sas(double k, PITCH_SAS_RUN& result) {
  RUN r;
  r.data = sample_run::load("light/");
  ASSERT_TRUE(r.data);
  r.data->Airplane.FCS.SAS.K_q = k;
  ASSERT_EQ(r.Start("light/", kH, kV, 1), 0);
  result.open = r.result().Stab;
  result.trim = r.result().Trim;
  int loops[LOOP_COUNT] = {};
  loops[LOOP_SAS_E] = 1;
  ASSERT_EQ(r.Start("light/", kH, kV, 1, 0, loops, &result.open), 0);
  result.closed = r.result().Stab;
  result.lin = r.model()->Buffer->Linear;
  result.out = r.out;
}

TEST(ClosedLoopRecognition, PitchRateAugmentationDampsTheShortPeriod) {
  // The sample's short period is already damped (zeta about 0.85): a gain
  // that keeps it oscillatory.
  const double k_q = 0.04;
  PITCH_SAS_RUN run;
  run_pitch_sas(k_q, run);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(run.out.find("not found"), std::string::npos);
  const EIGEN_RESULT& o = run.open.Eigen;
  const EIGEN_RESULT& c = run.closed.Eigen;

  // Every named root is a root of the closed-loop matrix, and the aircraft's
  // modes are all there.
  const std::vector<std::complex<double>> roots = roots_of(&run.lin.dAcl[0][0], kNcl);
  for (int i = 0; i < EIGEN_RESULT::kN; ++i) {
    const std::complex<double> z(c.dRe[i], c.dIm[i]);
    EXPECT_LT(nearest(roots, z), 1e-8 * (1.0 + std::abs(z))) << i;
  }
  struct Count {
    int32_t code;
    int count;
  };
  for (const Count& k : {Count{MODE_PHUGOID, 2}, Count{MODE_SHORT_PERIOD, 2},
                         Count{MODE_DUTCH_ROLL, 2}, Count{MODE_ROLL, 1}, Count{MODE_SPIRAL, 1}})
    EXPECT_EQ(count_mode(c, k.code), k.count) << mode_long_name(k.code);

  // Elevator down pitches the nose down (M_de < 0), so a positive gain on q
  // adds pitch damping: the two-degree-of-freedom short period of the open
  // model with M_q + 57.3 K_q M_de.
  ASSERT_LT(run.trim.dB[LIN_Q][LIN_ELEVATOR], 0.0);
  const SHORT_PERIOD sp_open = short_period(run.trim.dA, run.trim.dB, 0.0);
  const SHORT_PERIOD sp_closed = short_period(run.trim.dA, run.trim.dB, k_q);
  ASSERT_GT(sp_closed.zeta, sp_open.zeta + 0.05);
  const int so = first_of(o, MODE_SHORT_PERIOD), sc = first_of(c, MODE_SHORT_PERIOD);
  ASSERT_GE(so, 0);
  ASSERT_GE(sc, 0);
  EXPECT_NEAR(o.dDampR[so], sp_open.zeta, 0.15 * sp_open.zeta);
  EXPECT_NEAR(c.dDampR[sc], sp_closed.zeta, 0.15 * sp_closed.zeta);
  EXPECT_NEAR(c.dUFreq[sc], sp_closed.omega, 0.15 * sp_closed.omega);
  EXPECT_GT(c.dDampR[sc], o.dDampR[so] + 0.05);
  // The lateral modes do not see the pitch channel.
  const int dro = first_of(o, MODE_DUTCH_ROLL), drc = first_of(c, MODE_DUTCH_ROLL);
  ASSERT_GE(dro, 0);
  ASSERT_GE(drc, 0);
  EXPECT_NEAR(c.dUFreq[drc], o.dUFreq[dro], 1e-6 * o.dUFreq[dro]);
  std::printf("light H %.0f m V %.0f m/s, K_q %.2f: short period open %.5f %+.5fi (zeta %.4f, "
              "omega %.4f), closed %.5f %+.5fi (zeta %.4f, omega %.4f); 2-DOF zeta %.4f -> %.4f\n",
              kH, kV, k_q, o.dRe[so], o.dIm[so], o.dDampR[so], o.dUFreq[so], c.dRe[sc], c.dIm[sc],
              c.dDampR[sc], c.dUFreq[sc], sp_open.zeta, sp_closed.zeta);
}

// The root lines of the last report block that follows the banner.
struct REPORTED_ROOT {
  int index = -1, mode = -1;
  double re = 0.0, im = 0.0;
};
std::vector<REPORTED_ROOT> roots_after(const std::string& report, const std::string& banner) {
  std::vector<REPORTED_ROOT> roots;
  const size_t at = report.rfind(banner);
  if (at == std::string::npos) return roots;
  const std::string heading = "No.     Re         Im          Mode         Period  T1/2   UFreq   DampR\n";
  const size_t h = report.find(heading, at);
  if (h == std::string::npos) return roots;
  std::istringstream lines(report.substr(h + heading.size()));
  std::string line;
  for (int k = 0; k < EIGEN_RESULT::kN && std::getline(lines, line); ++k) {
    REPORTED_ROOT z;
    if (std::sscanf(line.c_str(), "%d %lf %lf - (%d)", &z.index, &z.re, &z.im, &z.mode) != 4) break;
    roots.push_back(z);
  }
  return roots;
}

TEST(ClosedLoopEngine, OnePointRunAppendsTheClosedLoopRootsToTheReport) {
  const double k_q = 0.04;
  sample_run::AIRCRAFT data = sample_run::load("light/");
  ASSERT_TRUE(data);
  data->Airplane.FCS.SAS.K_q = k_q;
  const std::string folder = tarn_test::make_temp_dir("closed-engine") + "/";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    std::unique_ptr<ANALYSIS_ENGINE> e(new ANALYSIS_ENGINE());
    e->pAirplane = &data->Airplane;
    e->iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
    int32_t loops[LOOP_COUNT] = {};
    loops[LOOP_SAS_E] = 1;
    e->AnalysePoint(folder.c_str(), kV, kH, 0, loops, ANALYSIS_ENGINE::REPORT_NEW);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    // The closed-loop result is the last step of the sweep: full gain.
    EXPECT_EQ(data->Airplane.FCS.SAS.K_q, k_q);
    const std::string report = tarn_test::read_file(folder + "stab.out");
    const std::string banner = "\n\n ********************* Closed Loop Case ************************\n\n";
    const std::vector<REPORTED_ROOT> closed = roots_after(report, banner);
    ASSERT_EQ(closed.size(), 8u);
    const EIGEN_RESULT& fcs = e->StabFcs.Eigen;
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(closed[static_cast<size_t>(k)].index, k);
      EXPECT_NEAR(closed[static_cast<size_t>(k)].re, fcs.dRe[k], 6e-6) << k;
      EXPECT_NEAR(closed[static_cast<size_t>(k)].im, fcs.dIm[k], 6e-6) << k;
      EXPECT_EQ(closed[static_cast<size_t>(k)].mode, fcs.iMode[k]) << k;
    }
    // The block's banner follows the open-loop report and its roll
    // response; the closed-loop block has no roll response of its own.
    const size_t b = report.rfind(banner);
    EXPECT_LT(report.find(" Roll response analysis"), b);
    EXPECT_EQ(report.find("Roll response", b), std::string::npos);

    // The same closed loop as the executive's own analysis of the point.
    PITCH_SAS_RUN direct;
    run_pitch_sas(k_q, direct);
    ASSERT_FALSE(HasFatalFailure());
    const int sc = first_of(fcs, MODE_SHORT_PERIOD);
    const int so = first_of(e->Stab.Eigen, MODE_SHORT_PERIOD);
    const int sd = first_of(direct.closed.Eigen, MODE_SHORT_PERIOD);
    ASSERT_GE(sc, 0);
    ASSERT_GE(so, 0);
    ASSERT_GE(sd, 0);
    EXPECT_NEAR(fcs.dDampR[sc], direct.closed.Eigen.dDampR[sd], 1e-6);
    EXPECT_NEAR(fcs.dUFreq[sc], direct.closed.Eigen.dUFreq[sd], 1e-6 * fcs.dUFreq[sc]);
    EXPECT_GT(fcs.dDampR[sc], e->Stab.Eigen.dDampR[so] + 0.05);
    testing::internal::CaptureStderr();
  }
  testing::internal::GetCapturedStderr();
}

// A 2 x 2 design grid around the cruise point, every point designed by the
// regulator's synthesis from the cruise point's linear model (so the
// scheduled gain is the same everywhere).
void design_regulator(LQR_CONTROL& lqr, const TRIM_POINT& trim) {
  const double H[2] = {kH - 200.0, kH + 200.0}, V[2] = {kV - 5.0, kV + 5.0};
  lqr.Clear(2, 2);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      FCS_INP& in = lqr.Tab_Inp[i * 2 + j];
      for (int r = 0; r < kLqrStates; ++r) {
        for (int c = 0; c < kLqrStates; ++c) in.A[r + kLqrStates * c] = trim.dA[r][c];
        for (int c = 0; c < kLqrControls; ++c) in.B[r + kLqrStates * c] = trim.dB[r][c];
      }
      // Speeds in m/s, rates and angles in rad, deflections in degrees.
      const double q[kLqrStates] = {0.01, 0.01, 0.01, 10.0, 10.0, 10.0, 100.0, 100.0};
      for (int s = 0; s < kLqrStates; ++s) in.Q[s + kLqrStates * s] = q[s];
      for (int c = 0; c < kLqrControls; ++c) in.R[c + kLqrControls * c] = 1.0;
      in.dRho = 1.0;
      in.dH = H[i];
      in.dTAS = V[j];
      in.iFlag = 1;
      in.iFlagE = 1;
    }
  }
  for (int i = 0; i < 2; ++i) lqr.H_env[i] = H[i];
  for (int j = 0; j < 2; ++j) lqr.V_env[j] = V[j];
  testing::internal::CaptureStdout();
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(lqr.Synthesis(i, j), V[j]) << i << "," << j;
  testing::internal::GetCapturedStdout();
  lqr.H_min = H[0];
  lqr.H_max = H[1];
  lqr.V_min = V[0];
  lqr.V_max = V[1];
}

TEST(ClosedLoopRegulator, DesignedGainsMoveTheRootsToThoseOfAMinusBK) {
  RUN r;
  ASSERT_EQ(r.Start("light/", kH, kV, 1), 0);
  const TRIM_POINT trim = r.result().Trim;
  const STAB_POINT open = r.result().Stab;
  std::unique_ptr<LQR_CONTROL> lqr = lqr_test::make_regulator();
  design_regulator(*lqr, trim);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(lqr->HasGainTable());
  const double* K = lqr->Tab_Out[0].K;

  // The expected closed loop A - B K from the open loop's own model.
  double acl[8][8];
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      double bk = 0.0;
      for (int c = 0; c < kLqrControls; ++c) bk += trim.dB[i][c] * K[c + kLqrControls * j];
      acl[i][j] = trim.dA[i][j] - bk;
    }
  const std::vector<std::complex<double>> expected = roots_of(&acl[0][0], 8);
  for (const auto& z : expected) EXPECT_LT(z.real(), 0.0);  // the design stabilises

  // The regulator alone keeps the analysis open-loop: the feedback acts in
  // the eight-state model.
  r.regulator = lqr.get();
  int loops[LOOP_COUNT] = {};
  loops[LOOP_LQR] = 1;
  ASSERT_EQ(r.Start("light/", kH, kV, 1, 0, loops, &open), 0);
  EXPECT_EQ(r.result().iLqrLawState, 1);  // the law ran with table gains
  EXPECT_EQ(r.out.find("START RECOGNITION"), std::string::npos);
  // At its reference state the law holds the trimmed deflections, so the
  // trim stays an equilibrium under the regulator.
  SYMUL* m = r.model();
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(m->dCommand[SYMUL::AXIS_ELEVATOR], trim.dElev, 1e-9);
  EXPECT_NEAR(m->dCommand[SYMUL::AXIS_AILERON], trim.dAil, 1e-9);
  EXPECT_NEAR(m->dCommand[SYMUL::AXIS_RUDDER], trim.dRud, 1e-9);
  const EIGEN_RESULT& e = r.result().Stab.Eigen;
  std::vector<std::complex<double>> open_roots;
  for (int k = 0; k < 8; ++k) open_roots.emplace_back(open.Eigen.dRe[k], open.Eigen.dIm[k]);
  double moved = 0.0;
  for (int k = 0; k < 8; ++k) {
    const std::complex<double> z(e.dRe[k], e.dIm[k]);
    EXPECT_LT(nearest(expected, z), 1e-4 * std::abs(z)) << k << " " << z;
    moved = std::fmax(moved, nearest(open_roots, z));
  }
  EXPECT_GT(moved, 0.1);  // the feedback shows in the roots
  EXPECT_EQ(r.result().Stab.Roll.iCount, 0);  // no roll response under the regulator
}

}  // namespace
