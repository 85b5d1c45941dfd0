// The closed-loop modes of the F-16 sample are the aircraft's. With the
// pitch pilot and the pitch-rate damper on (and with every pilot and damper
// on), each pilot's remnant filter (x4' = -zeta x4 - omega^2 x3) has a pair
// of roots that nothing of the aircraft feeds, and the channels that are off
// leave frozen states with roots at zero. None of those is named as a mode;
// the results list them as channel roots. The grid 1000/5000 m x
// 150/200/250 m/s is analysed once per configuration, as the Stability tab
// and a batch run do (open loop, then the closed loop with its gain sweep).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis_engine.h"
#include "analysis/closed_loop_modes.h"
#include "analysis/stabil_access.h"
#include "analysis/tarn_output.h"
#include "linalg.h"
#include "simulation/acf_buffer.h"
#include "tests/simulation/sample_run.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kNH = 2, kNV = 3, kPoints = kNH * kNV;
constexpr double kHmin = 1000.0, kHmax = 5000.0, kVmin = 150.0, kVmax = 250.0;
constexpr int kNcl = ACF_LINEAR_BLOCK::kNcl;
// Closed-loop places of the pitch pilot's remnant filter (x3, x4) in the
// state order of the linearisation.
constexpr int kRemnantX3 = 15, kRemnantX4 = 16;

struct GRID {
  std::vector<STAB_POINT> open, fcs;
};

// One analysed grid of the sample with the given channel switches on; the
// linear block of the last condition analysed when last is given.
void analyse(const std::vector<int>& loops, double h0, double h1, double v0, double v1, int nh, int nv,
             GRID& grid, PILOT_MODEL_SET* pilots = nullptr, ACF_LINEAR_BLOCK* last = nullptr) {
  sample_run::AIRCRAFT data = sample_run::load("f16/");
  ASSERT_TRUE(data);
  if (pilots) *pilots = data->Airplane.FCS.Pilot;
  const std::string folder = tarn_test::make_temp_dir("channel_roots") + "/";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::unique_ptr<ANALYSIS_ENGINE> engine(new ANALYSIS_ENGINE());
  engine->pAirplane = &data->Airplane;
  engine->iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
  for (int k : loops) engine->iSwitch[k] = 1;
  engine->SetEnvelope(folder.c_str(), v0, v1, h0, h1, nv, nh, 0);
  const bool ok = engine->AnalyseEnvelope(nullptr);
  if (ok && engine->StabilOut && engine->StabilOutFcs) {
    grid.open.assign(engine->StabilOut, engine->StabilOut + nh * nv);
    grid.fcs.assign(engine->StabilOutFcs, engine->StabilOutFcs + nh * nv);
  }
  if (last) *last = engine->Acf->Buffer().Linear;
  engine.reset();
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ok);
  ASSERT_EQ(grid.fcs.size(), static_cast<size_t>(nh * nv));
}

enum CONFIG { kPitch = 0, kEvery = 1, kConfigs = 2 };
const char* const kConfigNames[kConfigs] = {"pitch pilot and damper", "every pilot and damper"};

class ChannelRoots : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    grids_ = new GRID[kConfigs];
    point_ = new GRID();
    point_linear_ = new ACF_LINEAR_BLOCK();
    analyse({LOOP_PILOT_E, LOOP_SAS_E}, kHmin, kHmax, kVmin, kVmax, kNH, kNV, grids_[kPitch], &pilots_);
    analyse({LOOP_PILOT_E, LOOP_PILOT_A, LOOP_PILOT_R, LOOP_SAS_E, LOOP_SAS_A, LOOP_SAS_R}, kHmin, kHmax, kVmin,
            kVmax, kNH, kNV, grids_[kEvery]);
    // 1000 m, 250 m/s alone, for the closed-loop matrix of its last step.
    analyse({LOOP_PILOT_E, LOOP_SAS_E}, 1000.0, 1000.0, 250.0, 250.0, 1, 1, *point_, nullptr, point_linear_);
  }
  static void TearDownTestSuite() {
    delete[] grids_;
    delete point_;
    delete point_linear_;
  }
  void SetUp() override {
    ASSERT_EQ(grids_[kPitch].fcs.size(), static_cast<size_t>(kPoints));
    ASSERT_EQ(grids_[kEvery].fcs.size(), static_cast<size_t>(kPoints));
    ASSERT_EQ(point_->fcs.size(), 1u);
  }

  // The remnant filter's pair of one axis: s^2 + zeta s + omega^2 = 0,
  // the member with Im > 0.
  static std::complex<double> remnant(const PILOT_MODEL_AXIS& a) {
    return {-a.Zeta / 2.0, std::sqrt(a.Omega * a.Omega - a.Zeta * a.Zeta / 4.0)};
  }

  static GRID* grids_;
  static GRID* point_;
  static ACF_LINEAR_BLOCK* point_linear_;
  static PILOT_MODEL_SET pilots_;
};
GRID* ChannelRoots::grids_ = nullptr;
GRID* ChannelRoots::point_ = nullptr;
ACF_LINEAR_BLOCK* ChannelRoots::point_linear_ = nullptr;
PILOT_MODEL_SET ChannelRoots::pilots_;

// Index of the grid point at altitude index i, airspeed index k.
int at(int i, int k) { return i * kNV + k; }

TEST_F(ChannelRoots, PitchShortPeriodIsTheAircraftsPitchMotion) {
  // The 1000 m, 250 m/s condition analysed alone is the grid's.
  const EIGEN_RESULT& fcs = point_->fcs[0].Eigen;
  const EIGEN_RESULT& in_grid = grids_[kPitch].fcs[static_cast<size_t>(at(0, 2))].Eigen;
  for (int j = 0; j < EIGEN_RESULT::kN; ++j) EXPECT_EQ(fcs.dRe[j], in_grid.dRe[j]) << j;

  STB_CHART_POINT row;
  int32_t found = 0;
  STB_RES_MAN::collect_mode_points(MODE_SHORT_PERIOD, &point_->fcs[0], 1, &row, found);
  ASSERT_EQ(found, 1);
  const std::complex<double> sp(row.dRe, row.dIm);
  const std::complex<double> filter = remnant(pilots_.Pitch);
  EXPECT_NEAR(std::abs(filter), 3.2, 1e-12);  // the sample's pitch pilot
  EXPECT_GT(std::abs(sp - filter), 0.1) << sp;
  EXPECT_GT(row.dIm, 0.0);  // the row shows the pair's upper member

  // The test's own decomposition of the closed-loop matrix the analysis
  // assembled: the row's root is one of its roots, and its eigenvector is
  // the aircraft's pitch motion (theta follows alpha = w/V) with the
  // remnant filter at rest.
  const ACF_LINEAR_BLOCK& lin = *point_linear_;
  alglib::real_2d_array a;
  a.setlength(kNcl, kNcl);
  for (int i = 0; i < kNcl; ++i)
    for (int j = 0; j < kNcl; ++j) a(i, j) = lin.dAcl[i][j];
  alglib::real_1d_array wr, wi;
  alglib::real_2d_array vl, vr;
  ASSERT_TRUE(alglib::rmatrixevd(a, kNcl, 1, wr, wi, vl, vr));
  int root = -1;
  for (int i = 0; i < kNcl; ++i)
    if (wi[i] > 0.0 && std::abs(std::complex<double>(wr[i], wi[i]) - sp) < 1e-8 * std::abs(sp)) root = i;
  ASSERT_GE(root, 0) << "the short period's row is no root of the closed-loop matrix";
  // Columns root, root + 1 hold Re and Im of the vector of the member Im > 0.
  auto component = [&](int s) { return std::complex<double>(vr(s, root), vr(s, root + 1)); };
  double norm = 0.0;
  for (int s = 0; s < kNcl; ++s) norm += std::norm(component(s));
  norm = std::sqrt(norm);
  EXPECT_LT(std::abs(component(kRemnantX3)), 1e-9 * norm);
  EXPECT_LT(std::abs(component(kRemnantX4)), 1e-9 * norm);
  const double v = lin.dX0cl[LIN_U];
  const double theta_per_alpha = std::abs(component(LIN_THETA)) / (std::abs(component(LIN_W)) / v);
  EXPECT_NEAR(theta_per_alpha, 1.07, 0.05);
  // The frequency and damping of that root.
  const double omega = std::abs(sp), zeta = -sp.real() / omega;
  EXPECT_NEAR(omega, 8.49, 0.05);
  EXPECT_NEAR(zeta, 0.19, 0.01);
  EXPECT_NEAR(row.dUFreq, omega, 1e-9 * omega);
  EXPECT_NEAR(row.dDampR, zeta, 1e-9);
}

TEST_F(ChannelRoots, NoModeRowIsARemnantOrFrozenRoot) {
  const std::complex<double> filters[3] = {remnant(pilots_.Pitch), remnant(pilots_.Roll), remnant(pilots_.Yaw)};
  for (int c = 0; c < kConfigs; ++c) {
    for (int p = 0; p < kPoints; ++p) {
      SCOPED_TRACE(std::string(kConfigNames[c]) + ", point " + std::to_string(p));
      const STAB_POINT& point = grids_[c].fcs[static_cast<size_t>(p)];
      ASSERT_EQ(point.iTrimFail, 0);
      for (int32_t mode = MODE_PHUGOID; mode < MODE_COUNT; ++mode) {
        STB_CHART_POINT row;
        int32_t found = 0;
        STB_RES_MAN::collect_mode_points(mode, &point, 1, &row, found);
        if (found == 0) continue;
        const std::complex<double> z(row.dRe, row.dIm);
        EXPECT_GE(row.dIm, 0.0) << mode_long_name(mode);
        EXPECT_GT(std::abs(z), 1e-6) << mode_long_name(mode) << " is a zero root";
        for (const auto& f : filters) EXPECT_GT(std::abs(z - f), 1e-6) << mode_long_name(mode) << " " << z;
      }
      // The remnant pair is listed among the channel roots, once; a frozen
      // channel's zero with the pitch channel alone.
      int remnants = 0, zeros = 0;
      for (int k = 0; k < point.Eigen.nChannel; ++k) {
        const STAB_ROOT r = stab_channel_root(point, k);
        const std::complex<double> z(r.dRe, r.dIm);
        remnants += std::abs(z - filters[0]) < 1e-6 ? 1 : 0;
        zeros += std::abs(z) < 1e-6 ? 1 : 0;
        EXPECT_GE(r.dIm, 0.0);
      }
      EXPECT_EQ(remnants, 1);
      if (c == kPitch) {
        EXPECT_EQ(zeros, 1);
      }
    }
  }
}

TEST_F(ChannelRoots, RootsWhoseChainsNeverMetAChannelRootAreAsBefore) {
  // The closed-loop roots chosen for reference places whose sweep chain
  // never took a channel root, as the recognition chose them before channel
  // roots were passed over (recorded from that code): the first place and
  // the lateral ones (4 Dutch roll, 6 roll, 7 spiral). Left out: the places
  // whose chain took the remnant pair or a frozen zero at some step.
  struct ROOT {
    int config, point, place;
    double re, im;
  };
  const ROOT before[] = {
      {kPitch, 0, 0, -1.000605849162e+00, 0.0},         {kPitch, 0, 4, -3.896540246566e-01, 2.909234043962e+00},
      {kPitch, 0, 6, -3.170090089480e+00, 0.0},         {kPitch, 0, 7, -1.425726156862e-02, 0.0},
      {kPitch, 1, 0, -1.760210197072e+00, 0.0},         {kPitch, 1, 4, -4.706099127571e-01, 3.685435294910e+00},
      {kPitch, 1, 6, -4.409864632719e+00, 0.0},         {kPitch, 1, 7, -1.157670554626e-02, 0.0},
      {kPitch, 2, 4, -5.650297837819e-01, 4.513743593801e+00},
      {kPitch, 2, 6, -5.608829144797e+00, 0.0},         {kPitch, 2, 7, -9.534411867232e-03, 0.0},
      {kPitch, 3, 0, -6.560674992782e-01, 0.0},         {kPitch, 3, 4, -3.000709056374e-01, 2.554689791863e+00},
      {kPitch, 3, 6, -1.968403986956e+00, 0.0},         {kPitch, 3, 7, -1.264515840713e-02, 0.0},
      {kPitch, 4, 0, -8.772000826400e-01, 0.0},         {kPitch, 4, 4, -3.371361788810e-01, 3.108931519090e+00},
      {kPitch, 4, 6, -2.833691210179e+00, 0.0},         {kPitch, 4, 7, -1.104595409180e-02, 0.0},
      {kPitch, 5, 0, -1.864438655203e+00, 0.0},         {kPitch, 5, 4, -3.894288694769e-01, 3.748289415901e+00},
      {kPitch, 5, 6, -3.655627951145e+00, 0.0},         {kPitch, 5, 7, -9.314428477620e-03, 0.0},
      {kEvery, 0, 0, -1.000605849161e+00, 0.0},         {kEvery, 0, 4, -3.237863922062e+00, 3.824516725692e+00},
      {kEvery, 0, 6, -4.818912504756e+00, -7.569036090460e+00},
      {kEvery, 0, 7, -1.965771856568e+00, 0.0},
      {kEvery, 1, 0, -1.760210197072e+00, 0.0},         {kEvery, 1, 4, -3.860080427906e+00, 6.683258948466e+00},
      {kEvery, 2, 4, -4.144120993787e+00, 8.762537529151e+00},
      {kEvery, 2, 6, -2.418804832460e+00, 0.0},         {kEvery, 2, 7, -1.980279805802e+00, 0.0},
      {kEvery, 3, 0, -6.560674992781e-01, 0.0},         {kEvery, 3, 4, -2.053473438050e+00, 2.633086676240e+00},
      {kEvery, 3, 6, -2.148835406428e+00, 0.0},         {kEvery, 3, 7, -3.768094350825e+00, -6.252912804560e+00},
      {kEvery, 4, 0, -8.772000826395e-01, 0.0},         {kEvery, 4, 4, -3.277284122004e+00, 5.024734441115e+00},
      {kEvery, 4, 6, -2.027337333328e+00, 0.0},
      {kEvery, 5, 0, -1.864438655203e+00, 0.0},         {kEvery, 5, 4, -3.456124932744e+00, 7.195219881010e+00},
      {kEvery, 5, 6, -2.013328646444e+00, 0.0},         {kEvery, 5, 7, -6.753410235877e+00, 9.426970729058e+00},
  };
  for (const ROOT& r : before) {
    const EIGEN_RESULT& e = grids_[r.config].fcs[static_cast<size_t>(r.point)].Eigen;
    EXPECT_NEAR(e.dRe[r.place], r.re, 1e-9 * (1.0 + std::fabs(r.re)))
        << kConfigNames[r.config] << ", point " << r.point << ", place " << r.place;
    EXPECT_NEAR(e.dIm[r.place], r.im, 1e-9 * (1.0 + std::fabs(r.im)))
        << kConfigNames[r.config] << ", point " << r.point << ", place " << r.place;
  }
  // The open loop keeps no channel roots.
  for (const STAB_POINT& p : grids_[kPitch].open) EXPECT_EQ(p.Eigen.nChannel, 0);
}

TEST_F(ChannelRoots, ResultsListChannelRootsAndNameNoSecondRootAsAMode) {
  const GRID& g = grids_[kPitch];
  const std::string folder = tarn_test::make_temp_dir("channel_roots_text") + "/";
  testing::internal::CaptureStderr();
  TARN_OUT out;
  out.UpdateStabil(1, g.open.data(), kNV, kNH, g.fcs.data(), kNV, kNH, 1);
  const bool saved = out.SaveTXT((folder + "res.txt").c_str(), SAVE_STABILITY);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(saved);
  const std::string text = tarn_test::read_file(folder + "res.txt");
  const size_t fcs = text.find("\tFCS results\n");
  const size_t others = text.find("\tFCS unidentified and unstable roots\n");
  ASSERT_NE(fcs, std::string::npos);
  ASSERT_NE(others, std::string::npos);

  // Every FCS mode row shows Im >= 0 and is no remnant root.
  std::istringstream rows(text.substr(fcs, text.find("\tTrim results\n", fcs) - fcs));
  std::string line;
  int mode_rows = 0;
  while (std::getline(rows, line)) {
    double v[7];
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) != 7)
      continue;
    ++mode_rows;
    EXPECT_GE(v[6], 0.0) << line;
    EXPECT_FALSE(std::fabs(v[5] + 2.2150) < 1e-4 && std::fabs(v[6] - 2.3095) < 1e-4) << line;
  }
  EXPECT_GT(mode_rows, 0);

  // The list: one channel-root line of the remnant pair per condition; no
  // line is named by a mode (a root a mode row shows is not listed again).
  std::istringstream list(text.substr(others));
  int remnant_lines = 0, listed = 0;
  while (std::getline(list, line)) {
    double v[7];
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) != 7)
      continue;
    if (line.find("Conditions") != std::string::npos) break;
    ++listed;
    const bool channel = line.find("channel root") != std::string::npos;
    if (channel && std::fabs(v[5] + 2.2150) < 1e-4 && std::fabs(v[6] - 2.3095) < 1e-4) ++remnant_lines;
    const bool unnamed = channel || line.find(" unidentified") != std::string::npos;
    EXPECT_TRUE(unnamed) << line;
  }
  EXPECT_EQ(remnant_lines, kPoints) << text.substr(others);
  // Below 1000/250 m/s the short period's second root (-1.7132 -0.2848i,
  // the flight path under attitude hold) is listed, not as a short period,
  // by the pair's member with Im > 0.
  EXPECT_NE(text.find("-1.7132     0.2848", others), std::string::npos) << text.substr(others);
  EXPECT_EQ(text.find("-1.7132    -0.2848", others), std::string::npos) << text.substr(others);
  EXPECT_GT(listed, remnant_lines);
}

TEST(ChannelStates, UndrivenStatesFollowTheChainsOfTheMatrix) {
  // Aircraft states 0..7 drive place 8, place 8 drives 9, 9 drives 12:
  // driven. Place 10 feeds the aircraft but is fed by nothing but itself,
  // and 11 only by 10: undriven, as is every place with an empty row.
  std::vector<double> a(static_cast<size_t>(kNcl * kNcl), 0.0);
  auto set = [&](int row, int col, double v) { a[static_cast<size_t>(row * kNcl + col)] = v; };
  for (int i = 0; i < LIN_STATE_COUNT; ++i) set(i, i, -1.0);
  set(8, LIN_Q, 2.0);
  set(9, 8, 1.0);
  set(12, 11, 1.0);
  set(12, 9, 0.5);
  set(10, 10, -4.0);
  set(LIN_W, 10, 3.0);
  set(11, 10, 1.0);
  set(11, 11, -2.0);
  const std::vector<bool> undriven = MODE_RECOGNITION::UndrivenStates(a.data(), kNcl);
  ASSERT_EQ(undriven.size(), static_cast<size_t>(kNcl));
  for (int i = 0; i < kNcl; ++i) {
    const bool expected = !(i < LIN_STATE_COUNT || i == 8 || i == 9 || i == 12);
    EXPECT_EQ(undriven[static_cast<size_t>(i)], expected) << i;
  }
}

}  // namespace
