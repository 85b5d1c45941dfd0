// The regulator object, its gain scheduling and the feedback law: the grid
// bookkeeping, bilinear lookups against gains that are a known bilinear
// function of altitude and airspeed, every refusal, the +-30 deg limit, the
// polynomial fit and the gain comparison files.
#include "simulation/lqr_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/simulation/lqr_test_support.h"

namespace {

using lqr_test::bilinear_gain;
using lqr_test::fill_grid;
using lqr_test::make_regulator;

const std::vector<double> kH = {1000.0, 3000.0, 6000.0};
const std::vector<double> kV = {100.0, 150.0, 200.0, 250.0};

// ------------------------------------------------------------ object

TEST(LqrObject, StartsWithTheDefaultGridAndNoEnvelope) {
  auto lqr = make_regulator();
  EXPECT_EQ(lqr->n_H, 100);
  EXPECT_EQ(lqr->n_Vel, 100);
  EXPECT_EQ(lqr->n_Tab, 10000);
  EXPECT_EQ(lqr->H_min, 0.0);
  EXPECT_EQ(lqr->H_max, 0.0);
  EXPECT_EQ(lqr->V_min, 0.0);
  EXPECT_EQ(lqr->V_max, 0.0);
  EXPECT_EQ(lqr->iPolyMode, 0);
  // The records are zero: no point counts as designed.
  EXPECT_EQ(lqr->Tab_Out[9999].iFlag, 0);
  EXPECT_EQ(lqr->Tab_Inp[9999].dRho, 0.0);
  double K[kLqrGains];
  EXPECT_EQ(lqr->TableGains(K, 0.0, 0.0), kLqrCornerNotDesigned);
}

TEST(LqrObject, ClearTracesEveryReleasedArrayAndSizesTheGrid) {
  auto lqr = make_regulator();
  testing::internal::CaptureStderr();
  lqr->Clear(3, 4);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(lqr->n_Tab, 12);
  std::istringstream lines(err);
  std::string line;
  std::vector<std::string> names;
  while (std::getline(lines, line)) {
    ASSERT_EQ(line.rfind(" Delete tab: ", 0), 0u) << line;
    names.push_back(line.substr(13, line.find(' ', 13) - 13));
    EXPECT_NE(line.find(" address = "), std::string::npos);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Tab_Inp", "Tab_Out", "H_env", "V_env"}));
  EXPECT_TRUE(lqr->HasGainTable());
  EXPECT_TRUE(lqr->HasDesignInputs());
  EXPECT_EQ(lqr->Tab_Out[11].iFlag, 0);
}

TEST(LqrObject, ClearWithoutPointsLeavesNoGrid) {
  auto lqr = make_regulator();
  lqr->Clear(0, 5);
  EXPECT_EQ(lqr->n_Tab, 0);
  EXPECT_EQ(lqr->Tab_Out, nullptr);
  EXPECT_FALSE(lqr->HasGainTable());
  double K[kLqrGains];
  EXPECT_EQ(lqr->TableGains(K, 0.0, 0.0), kLqrNoTable);
  EXPECT_THROW(lqr->Clear(100000, 100000), std::bad_alloc);
}

TEST(LqrObject, InitialStateStoresThetaBeforePhi) {
  auto lqr = make_regulator();
  const double rates[6] = {80.0, 1.0, 4.0, 0.1, 0.2, 0.3};
  testing::internal::CaptureStdout();
  lqr->InitialState(rates, 0.05, -0.2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "LQR_CONTROL::InitialState \n");
  const double expected[8] = {80.0, 1.0, 4.0, 0.1, 0.2, 0.3, 0.05, -0.2};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(lqr->X_ref[k], expected[k]) << k;

  // Model state: u v w p q r, X Y Z, phi theta psi.
  const double state[12] = {70.0, 2.0, 3.0, 0.4, 0.5, 0.6, 1e6, 2e6, 3e6, 0.7, 0.8, 0.9};
  testing::internal::CaptureStdout();
  lqr->InitialState(state);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const double expected12[8] = {70.0, 2.0, 3.0, 0.4, 0.5, 0.6, 0.8, 0.7};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(lqr->X_ref[k], expected12[k]) << k;
}

// ------------------------------------------------------------ lookup

class LqrLookup : public testing::Test {
 protected:
  void SetUp() override {
    lqr_ = make_regulator();
    fill_grid(*lqr_, kH, kV);
  }
  std::unique_ptr<LQR_CONTROL> lqr_;
};

struct Condition {
  double H, V;
};

TEST_F(LqrLookup, ReproducesABilinearScheduleAnywhereInTheEnvelope) {
  const Condition cases[] = {{1000.0, 100.0},  // first node
                             {6000.0, 250.0},  // top corner: last cell with both fractions 1
                             {6000.0, 100.0}, {1000.0, 250.0}, {3000.0, 150.0},  // inner node
                             {2000.0, 125.0},                                    // cell centre
                             {5999.0, 249.5}, {1234.5, 222.2}, {4500.0, 100.0}};
  for (const Condition& c : cases) {
    double K[kLqrGains];
    ASSERT_EQ(lqr_->TableGains(K, c.H, c.V), 0) << c.H << " " << c.V;
    for (int g = 0; g < kLqrGains; ++g)
      EXPECT_NEAR(K[g], bilinear_gain(g, c.H, c.V), 1e-12) << c.H << " " << c.V << " " << g;
  }
}

TEST_F(LqrLookup, FindCellPutsTheTopEndsInTheLastCell) {
  int32_t i, j;
  double fH, fV;
  lqr_->FindCell(6000.0, 250.0, i, fH, j, fV);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 2);
  EXPECT_EQ(fH, 1.0);
  EXPECT_EQ(fV, 1.0);
  lqr_->FindCell(3000.0, 175.0, i, fH, j, fV);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(fH, 0.0);
  EXPECT_EQ(j, 1);
  EXPECT_EQ(fV, 0.5);
}

struct Refusal {
  const char* name;
  double H, V;
  int32_t code;
};

class LqrLookupRefusal : public LqrLookup, public testing::WithParamInterface<Refusal> {};

TEST_P(LqrLookupRefusal, LeavesTheGainsUntouched) {
  const Refusal& r = GetParam();
  double K[kLqrGains];
  for (double& k : K) k = -77.0;
  EXPECT_EQ(lqr_->TableGains(K, r.H, r.V), r.code);
  for (double k : K) EXPECT_EQ(k, -77.0);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LqrLookupRefusal,
    testing::Values(Refusal{"aboveHmax", 6000.001, 150.0, kLqrAltitudeOutside},
                    Refusal{"belowHmin", 999.999, 150.0, kLqrAltitudeOutside},
                    Refusal{"belowVmin", 3000.0, 99.999, kLqrAirspeedOutside},
                    Refusal{"aboveVmax", 3000.0, 250.001, kLqrAirspeedOutside},
                    Refusal{"bothOutsideAltitudeFirst", 9000.0, 10.0, kLqrAltitudeOutside},
                    Refusal{"altitudeNaN", NAN, 150.0, kLqrAltitudeOutside},
                    Refusal{"airspeedNaN", 3000.0, NAN, kLqrAirspeedOutside}),
    [](const testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST_F(LqrLookup, CornersWithoutDesignedGainsAreRefused) {
  // Point (i_H 1, j_V 2) is a corner of four cells.
  for (int32_t flag : {-1, 0}) {
    lqr_->Tab_Out[1 * 4 + 2].iFlag = flag;
    double K[kLqrGains];
    const Condition touching[] = {{2000, 175}, {2000, 225}, {4000, 175}, {4000, 225}};
    for (const Condition& c : touching)
      EXPECT_EQ(lqr_->TableGains(K, c.H, c.V), kLqrCornerNotDesigned) << flag;
    // A cell away from it still answers.
    EXPECT_EQ(lqr_->TableGains(K, 2000, 125), 0);
  }
}

// The low-speed column undesigned at the two upper altitudes, as when those
// points do not trim: a condition at or beside a designed point flies on the
// designed points' gains (a corner of zero weight takes no part, and a
// condition a linearisation's step away from a grid line counts as on it);
// one that leans on an undesigned point has none.
TEST_F(LqrLookup, DesignedPointsBesideUndesignedOnesKeepTheirGains) {
  lqr_->Tab_Out[1 * 4 + 0].iFlag = 0;  // 3000 m, 100 m/s
  lqr_->Tab_Out[2 * 4 + 0].iFlag = 0;  // 6000 m, 100 m/s
  for (int g = 0; g < kLqrGains; ++g) lqr_->Tab_Out[1 * 4 + 0].K[g] = lqr_->Tab_Out[2 * 4 + 0].K[g] = 1e6;
  const double step = 1e-6;  // the closed loop's linearisation step [m/s]
  struct CASE {
    const char* what;
    double H, V;
    bool gains;
  } cases[] = {
      {"designed corner of a cell with an undesigned corner", 1000, 100, true},
      {"designed point, below it a step", 3000, 150 - step, true},
      {"designed point, above it a step", 3000, 150 + step, true},
      {"top designed point, below it a step", 6000, 150 - step, true},
      {"edge between designed points, a step into the cell", 2000, 150 - step, true},
      {"edge between designed points beside undesigned ones", 1000, 125, true},
      {"designed point, a step above its altitude", 3000 + 1e-6, 150 - step, true},
      {"centre of a cell with an undesigned corner", 2000, 125, false},
      {"edge to an undesigned point", 3000, 125, false},
      {"beside a designed point but no step", 3000, 150 - 0.01, false},
      {"beside an undesigned point", 3000, 100 + step, false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    double K[kLqrGains];
    const int32_t r = lqr_->TableGains(K, c.H, c.V);
    if (!c.gains) {
      EXPECT_EQ(r, kLqrCornerNotDesigned);
      continue;
    }
    ASSERT_EQ(r, 0);
    for (int g = 0; g < kLqrGains; ++g) EXPECT_NEAR(K[g], bilinear_gain(g, c.H, c.V), 1e-8) << g;
  }
}

TEST(LqrLookupTable, NeedsTwoPointsOnEachAxis) {
  auto lqr = make_regulator();
  fill_grid(*lqr, {3000.0}, {150.0});  // a one-point design
  double K[kLqrGains];
  EXPECT_EQ(lqr->TableGains(K, 3000.0, 150.0), kLqrNoTable);
  EXPECT_EQ(lqr->PolyGains(K, 3000.0, 150.0), kLqrNoTable);
  fill_grid(*lqr, {1000.0, 2000.0}, {150.0});
  EXPECT_EQ(lqr->TableGains(K, 1500.0, 150.0), kLqrNoTable);
  fill_grid(*lqr, {1000.0, 2000.0}, {150.0, 160.0});
  EXPECT_EQ(lqr->TableGains(K, 1500.0, 155.0), 0);
}

// ------------------------------------------------------------ feedback law

class LqrFeedback : public LqrLookup {
 protected:
  // Deflections for a state deviation e from the reference at (H, V).
  int32_t Fly(const double e[8], double H, double V, double out[3]) {
    const double ref[6] = {90.0, -1.0, 3.0, 0.01, -0.02, 0.03};
    testing::internal::CaptureStdout();
    lqr_->InitialState(ref, 0.04, -0.05);
    testing::internal::GetCapturedStdout();
    double rates[6];
    for (int k = 0; k < 6; ++k) rates[k] = ref[k] + e[k];
    return lqr_->Control(out[0], out[1], out[2], H, V, rates, 0.04 + e[6], -0.05 + e[7]);
  }
};

TEST_F(LqrFeedback, ReferenceStateGivesZeroDeflections) {
  const double e[8] = {};
  double out[3] = {5, 5, 5};
  ASSERT_EQ(Fly(e, 2500.0, 180.0, out), 0);
  for (double d : out) EXPECT_EQ(d, 0.0);
}

TEST_F(LqrFeedback, DeflectionIsMinusKTimesTheDeviation) {
  const double e[8] = {0.5, -0.2, 0.1, 0.01, -0.02, 0.005, 0.003, -0.004};
  double out[3];
  const double H = 2500.0, V = 180.0;
  ASSERT_EQ(Fly(e, H, V, out), 0);
  for (int i = 0; i < 3; ++i) {
    double s = 0.0;
    for (int j = 0; j < 8; ++j) s += bilinear_gain(i + 3 * j, H, V) * e[j];
    ASSERT_LT(std::fabs(s), 30.0);
    EXPECT_NEAR(out[i], -s, 1e-12) << i;
  }
  // The gains of this evaluation stay in K.
  for (int g = 0; g < kLqrGains; ++g) EXPECT_NEAR(lqr_->K[g], bilinear_gain(g, H, V), 1e-12);
}

TEST_F(LqrFeedback, LargeDeviationsAreLimitedToThirtyDegrees) {
  for (double sign : {1.0, -1.0}) {
    double e[8] = {};
    e[0] = sign * 1e4;
    double out[3];
    ASSERT_EQ(Fly(e, 2500.0, 180.0, out), 0);
    for (int i = 0; i < 3; ++i) {
      double s = bilinear_gain(i, 2500.0, 180.0) * e[0];
      ASSERT_GT(std::fabs(s), 30.0);
      EXPECT_EQ(out[i], s > 0.0 ? -30.0 : 30.0) << i;
    }
  }
}

TEST_F(LqrFeedback, NoGainsLeaveTheOutputsAlone) {
  const double e[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  // An undesigned corner, then no gain table at all.
  lqr_->Tab_Out[1 * 4 + 2].iFlag = 0;
  double out[3] = {1.5, 2.5, 3.5};
  EXPECT_EQ(Fly(e, 2000.0, 175.0, out), -1);
  lqr_->Clear(0, 0);
  EXPECT_EQ(Fly(e, 2000.0, 125.0, out), -1);
  EXPECT_EQ(out[0], 1.5);
  EXPECT_EQ(out[1], 2.5);
  EXPECT_EQ(out[2], 3.5);
}

// Outside the envelope the schedule holds the gains of its nearest point:
// altitude and airspeed each at their nearer limit.
TEST_F(LqrFeedback, ConditionsOutsideTheTableFlyOnTheGainsOfItsNearestEdge) {
  struct EDGE {
    double H, V;        // asked
    double edgeH, edgeV;  // the gains' point
    int32_t result;
  };
  const EDGE cases[] = {
      {6000.0, 250.0, 6000.0, 250.0, 0},                  // the top corner is inside
      {6000.001, 180.0, 6000.0, 180.0, kLqrGainsAtEdge},  // just above
      {10000.0, 180.0, 6000.0, 180.0, kLqrGainsAtEdge},   // far above
      {-50.0, 90.0, 1000.0, 100.0, kLqrGainsAtEdge},      // below both
      {2500.0, 400.0, 2500.0, 250.0, kLqrGainsAtEdge},    // too fast
      {INFINITY, 180.0, 6000.0, 180.0, kLqrGainsAtEdge},
      // Within 1e-9 of an axis's span (5000 m, 150 m/s) beyond its end the
      // condition lies on the table: an evenly spaced grid's rounding.
      {6000.0000000000009, 250.00000000000003, 6000.0, 250.0, 0},
      {1000.0 - 4e-6, 100.0 - 1.4e-7, 1000.0, 100.0, 0},
      {1000.0 - 6e-6, 150.0, 1000.0, 150.0, kLqrGainsAtEdge},
      {3000.0, 100.0 - 1.6e-7, 3000.0, 100.0, kLqrGainsAtEdge},
  };
  const double e[8] = {0.5, -0.2, 0.1, 0.01, -0.02, 0.005, 0.003, -0.004};
  for (const EDGE& c : cases) {
    SCOPED_TRACE(std::to_string(c.H) + " " + std::to_string(c.V));
    double K[kLqrGains];
    ASSERT_EQ(lqr_->ScheduledGains(K, c.H, c.V), c.result);
    for (int g = 0; g < kLqrGains; ++g) EXPECT_NEAR(K[g], bilinear_gain(g, c.edgeH, c.edgeV), 1e-12) << g;
    double out[3];
    ASSERT_EQ(Fly(e, c.H, c.V, out), c.result);
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int j = 0; j < 8; ++j) s += bilinear_gain(i + 3 * j, c.edgeH, c.edgeV) * e[j];
      EXPECT_NEAR(out[i], -s, 1e-12) << i;
    }
  }
  // A condition that is not a number has no nearest edge.
  double K[kLqrGains];
  EXPECT_EQ(lqr_->ScheduledGains(K, NAN, 180.0), kLqrAltitudeOutside);
  EXPECT_EQ(lqr_->ScheduledGains(K, 3000.0, NAN), kLqrAirspeedOutside);
  // An edge point next to an undesigned one has no gains either.
  lqr_->Tab_Out[2 * 4 + 3].iFlag = 0;
  EXPECT_EQ(lqr_->ScheduledGains(K, 9000.0, 300.0), kLqrCornerNotDesigned);
}

TEST_F(LqrFeedback, ModelStateFormReadsThetaAndPhiFromTheirPlaces) {
  const double state[12] = {91.0, -0.5, 2.0, 0.02, 0.01, -0.01, 0, 0, 0, 0.3, -0.1, 2.0};
  const double rates[6] = {91.0, -0.5, 2.0, 0.02, 0.01, -0.01};
  double a[3], b[3];
  ASSERT_EQ(lqr_->Control(a[0], a[1], a[2], 2500.0, 180.0, state), 0);
  ASSERT_EQ(lqr_->Control(b[0], b[1], b[2], 2500.0, 180.0, rates, -0.1, 0.3), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], b[i]);
}

// ------------------------------------------------------------ polynomial

// Gain g as a polynomial of degree <= 5 in the normalised coordinates.
double poly_gain(int g, double x, double y) {
  return 1.0 + 0.1 * g - 2.0 * x * y + (g % 4) * std::pow(x, 5) + 0.5 * std::pow(y, 3) * x * x -
         (g % 3) * std::pow(y, 5);
}

class LqrPolynomial : public testing::Test {
 protected:
  void SetUp() override {
    lqr_ = make_regulator();
    std::vector<double> H, V;
    for (int i = 0; i < 6; ++i) H.push_back(1000.0 + 1000.2 * i);  // 1000 ... 6001
    for (int j = 0; j < 7; ++j) V.push_back(150.0 + 10.0 * j);     // 150 ... 210
    fill_grid(*lqr_, H, V);
    for (int32_t i = 0; i < lqr_->n_H; ++i)
      for (int32_t j = 0; j < lqr_->n_Vel; ++j)
        for (int g = 0; g < kLqrGains; ++g)
          lqr_->Tab_Out[i * lqr_->n_Vel + j].K[g] = poly_gain(g, X(H[i]), Y(V[j]));
  }
  double X(double H) const { return (H - lqr_->H_min) / (lqr_->H_max - lqr_->H_min); }
  double Y(double V) const { return (V - lqr_->V_min) / (lqr_->V_max - lqr_->V_min); }
  int32_t Fit() {
    testing::internal::CaptureStdout();
    int32_t r = lqr_->FitPolynomial();
    out_ = testing::internal::GetCapturedStdout();
    return r;
  }
  std::unique_ptr<LQR_CONTROL> lqr_;
  std::string out_;
};

TEST_F(LqrPolynomial, FitReproducesAPolynomialSchedule) {
  // An undesigned point with wild gains must not disturb the fit.
  lqr_->Tab_Out[8].iFlag = 0;
  for (double& k : lqr_->Tab_Out[8].K) k = 1e6;
  ASSERT_EQ(Fit(), 0);
  EXPECT_EQ(out_.rfind("H_min=1000   H_max=6001   V_min=150   V_max=210\n\nA_poly\n", 0), 0u)
      << out_;
  const Condition cases[] = {{1000, 200}, {6001, 210}, {2345.6, 177.7}, {5000, 151}};
  for (const Condition& c : cases) {
    double K[kLqrGains];
    ASSERT_EQ(lqr_->PolyGains(K, c.H, c.V), 0);
    for (int g = 0; g < kLqrGains; ++g)
      EXPECT_NEAR(K[g], poly_gain(g, X(c.H), Y(c.V)), 1e-7) << c.H << " " << c.V << " " << g;
  }
  // The feedback law takes them when the polynomial is selected.
  lqr_->iPolyMode = 1;
  double d[3];
  const double rates[6] = {1, 0, 0, 0, 0, 0};
  ASSERT_EQ(lqr_->Control(d[0], d[1], d[2], 2345.6, 177.7, rates, 0, 0), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], -poly_gain(i, X(2345.6), Y(177.7)), 1e-7);
  // Same refusals as the table.
  double K[kLqrGains];
  EXPECT_EQ(lqr_->PolyGains(K, 7000, 180), kLqrAltitudeOutside);
  EXPECT_EQ(lqr_->PolyGains(K, 3000, 300), kLqrAirspeedOutside);
  EXPECT_EQ(lqr_->PolyGains(K, 1100, 151), kLqrCornerNotDesigned);  // a cell of point 8
  // Above its grid the schedule holds the polynomial's top edge.
  ASSERT_EQ(lqr_->ScheduledGains(K, 7000, 180), kLqrGainsAtEdge);
  for (int g = 0; g < kLqrGains; ++g) EXPECT_NEAR(K[g], poly_gain(g, 1.0, Y(180)), 1e-7) << g;
}

TEST_F(LqrPolynomial, TooFewDesignedPointsAreReported) {
  fill_grid(*lqr_, kH, kV);  // 12 points for 21 coefficients
  ASSERT_EQ(Fit(), 1);
  EXPECT_NE(out_.find("LQR_CONTROL::FitPolynomial  ERROR!"), std::string::npos);
  for (double b : lqr_->B_poly) EXPECT_EQ(b, 0.0);
}

// ------------------------------------------------------------ comparison

// Values of a Matlab vector "name = [ ... ];" in text.
std::vector<double> m_vector(const std::string& text, const std::string& name) {
  std::vector<double> values;
  size_t at = text.find("\n" + name + " = [\n");
  if (at == std::string::npos) return values;
  std::istringstream in(text.substr(at + name.size() + 6));
  std::string word;
  while (in >> word && word != ";" && word != "];") values.push_back(std::stod(word));
  return values;
}

class LqrCompare : public lqr_test::InTempFolder {};

TEST_F(LqrCompare, WritesTheTableAndPolynomialGainsAtTheTestAltitude) {
  auto lqr = make_regulator();
  fill_grid(*lqr, {1000, 2000, 3000, 4000, 5000, 6000, 7000}, {160, 170, 180, 190, 200, 210});
  testing::internal::CaptureStdout();
  EXPECT_EQ(lqr->CompareGains(), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\nMatrix K_p(V=190.0)\n"), std::string::npos);
  EXPECT_NE(out.find("\nV=  210.0000   Matrix K_pPoly(V)\n"), std::string::npos);
  EXPECT_NE(out.find("n_Vel=6\n"), std::string::npos);

  std::string kk = tarn_test::read_file(folder() + "/kk.m");
  std::string kp = tarn_test::read_file(folder() + "/kp.m");
  const std::vector<double> speeds = {160, 170, 180, 190, 200, 210};
  EXPECT_EQ(m_vector(kk, "vv"), speeds);
  EXPECT_EQ(m_vector(kp, "vv"), speeds);
  for (int g = 0; g < kLqrGains; ++g) {
    std::vector<double> poly = m_vector(kk, "kk" + std::to_string(g));
    std::vector<double> table = m_vector(kp, "kp" + std::to_string(g));
    ASSERT_EQ(poly.size(), speeds.size()) << g;
    ASSERT_EQ(table.size(), speeds.size()) << g;
    for (size_t k = 0; k < speeds.size(); ++k) {
      double expected = bilinear_gain(g, 6001.5, speeds[k]);
      EXPECT_NEAR(table[k], expected, 1e-6);
      EXPECT_NEAR(poly[k], expected, 1e-5);
    }
  }
}

}  // namespace
