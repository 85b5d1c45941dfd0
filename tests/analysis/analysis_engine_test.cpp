// The analysis engine on the light sample: altitude-major grid tables, the
// 10 m floor with the requested altitude stored, the number of conditions
// with no switch, the regulator alone and a stability augmentation switch,
// the one-point run with the report written first and the closed-loop case
// appended last, a report that cannot be written left as it was and its
// failure said, the nine gains restored bit for bit, a forced failure of
// INITIALIZE stored as a marked, zeroed point, a single-point grid, the
// grid counts and steps, and the progress text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "simulation/acf_buffer.h"
#include "simulation/symul.h"
#include "tests/simulation/sample_run.h"
#include "tests/support/test_support.h"

namespace {

// Counts the report banners and sections in a text.
int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A progress display that keeps what it is shown.
class RECORDED_PROGRESS : public ANALYSIS_PROGRESS {
 public:
  void Begin(bool percent) override { begins.push_back(percent); }
  void End() override { ++ends; }
  void Percent(int percent, const char* text) override {
    percents.push_back(percent);
    texts.push_back(text);
  }
  void Point(double h, double v) override { points.push_back({h, v}); }
  void Poll() override { ++polls; }
  std::vector<bool> begins;
  int ends = 0, polls = 0;
  std::vector<int> percents;
  std::vector<std::string> texts;
  std::vector<std::pair<double, double>> points;
};

// Refuses to build the model for one start airspeed.
class FAILING_FACTORY : public ACF_MODEL_FACTORY {
 public:
  explicit FAILING_FACTORY(double airspeed) : airspeed_(airspeed) {}
  ACF_MODEL* CreateModel(ACF_BUFFER& buffer) override {
    if (buffer.Start.dAirspeed == airspeed_) return nullptr;
    return real_.CreateModel(buffer);
  }
  ACF_ENGINES* CreateEngines() override { return real_.CreateEngines(); }

 private:
  double airspeed_;
  SYMUL_FACTORY real_;
};

class AnalysisEngine : public testing::Test {
 protected:
  void SetUp() override {
    data_ = sample_run::load("light/");
    ASSERT_TRUE(data_);
    folder_ = tarn_test::make_temp_dir("engine") + "/";
    // Distinct, non-zero gains, so a sweep that forgets one shows.
    const double g[ANALYSIS_ENGINE::kGainCount] = {0.11, 0.22, 0.33, 1.1, 1.2, 1.3, 2.5, 3.5, 4.5};
    testing::internal::CaptureStderr();
    {
      ANALYSIS_ENGINE probe;
      probe.pAirplane = &data_->Airplane;
      probe.SetGains(g);
    }
    testing::internal::GetCapturedStderr();
  }

  std::unique_ptr<ANALYSIS_ENGINE> Engine(ACF_MODEL_FACTORY* factory = nullptr) {
    testing::internal::CaptureStderr();
    std::unique_ptr<ANALYSIS_ENGINE> e(new ANALYSIS_ENGINE(factory));
    testing::internal::GetCapturedStderr();
    e->pAirplane = &data_->Airplane;
    return e;
  }

  // Runs f with both output streams captured; returns standard error.
  template <class F>
  std::string Quiet(F f) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    f();
    testing::internal::GetCapturedStdout();
    return testing::internal::GetCapturedStderr();
  }

  std::vector<double> Gains() {
    std::vector<double> g(ANALYSIS_ENGINE::kGainCount);
    testing::internal::CaptureStderr();
    {
      ANALYSIS_ENGINE probe;
      probe.pAirplane = &data_->Airplane;
      probe.GetGains(g.data());
    }
    testing::internal::GetCapturedStderr();
    return g;
  }

  sample_run::AIRCRAFT data_;
  std::string folder_;
};

TEST_F(AnalysisEngine, GridFillsAltitudeMajorTablesAndStoresTheRequestedAltitude) {
  auto e = Engine();
  e->iAnalysisKind = ANALYSIS_ENGINE::KIND_OPEN_LOOP;
  e->SetEnvelope(folder_.c_str(), 50.0, 60.0, 0.0, 1000.0, 3, 2, 0);
  EXPECT_EQ(e->dDV, 5.0);
  EXPECT_EQ(e->dDH, 1000.0);
  RECORDED_PROGRESS progress;
  Quiet([&] { e->AnalyseEnvelope(&progress); });
  ASSERT_NE(e->StabilOut, nullptr);
  EXPECT_EQ(e->nConditions, 6);
  EXPECT_EQ(e->iEnvelopeDone, 1);
  EXPECT_EQ(e->nHalloc, 2);
  EXPECT_EQ(e->nValloc, 3);
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::to_string(i) + " " + std::to_string(k));
      const STAB_POINT& p = e->StabilOut[i * 3 + k];
      EXPECT_EQ(p.iTrimFail, 0);
      EXPECT_NEAR(p.dTAS, 50.0 + 5.0 * k, 1e-6);
      EXPECT_EQ(p.dH, 1000.0 * i);
      EXPECT_NE(p.Eigen.dUFreq[0], 0.0);
    }
  // Airspeed outer, altitude inner; the readouts show the requested values.
  const std::vector<std::pair<double, double>> order = {{0, 50}, {1000, 50}, {0, 55},
                                                        {1000, 55}, {0, 60}, {1000, 60}};
  EXPECT_EQ(progress.points, order);
  EXPECT_EQ(progress.begins, std::vector<bool>{false});
  EXPECT_EQ(progress.ends, 1);
  EXPECT_TRUE(progress.percents.empty());
  // The altitude of 0 was flown at the 10 m floor (above the emulated
  // terrain plane).
  e->iAnalysisKind = ANALYSIS_ENGINE::KIND_TRIM;
  e->SetEnvelope(folder_.c_str(), 55.0, 55.0, 0.0, 0.0, 1, 1, 0);
  Quiet([&] { e->AnalyseEnvelope(nullptr); });
  ASSERT_NE(e->EnvelTab, nullptr);
  EXPECT_NEAR(e->EnvelTab[0].dH, 10.0 + ACF::kTerrainPlaneHeight_m, 1e-3);
  EXPECT_EQ(e->EnvelTab[0].iTrimFail, 0);
  EXPECT_EQ(e->Output->Stab.dH, 0.0);
  // Grids write no report.
  EXPECT_EQ(tarn_test::read_file(folder_ + "stab.out"), "");
  EXPECT_EQ(e->Output->iPhase, PHASE_IDLE);
}

// Two result points hold the same results, bit for bit.
void expect_same_point(const STAB_POINT& a, const STAB_POINT& b) {
  const double sa[] = {a.dTAS, a.dEAS, a.dCAS, a.dIAS, a.dMach, a.dH, a.dThrust, a.dPath, a.dAlpha,
                       a.dBeta, a.dElev, a.dAil, a.dRud, a.dNAlpha, a.dCLTrim, a.dCDTrim, a.dCLCD};
  const double sb[] = {b.dTAS, b.dEAS, b.dCAS, b.dIAS, b.dMach, b.dH, b.dThrust, b.dPath, b.dAlpha,
                       b.dBeta, b.dElev, b.dAil, b.dRud, b.dNAlpha, b.dCLTrim, b.dCDTrim, b.dCLCD};
  EXPECT_EQ(std::memcmp(sa, sb, sizeof sa), 0);
  EXPECT_EQ(a.iTrimFail, b.iTrimFail);
  EXPECT_EQ(std::memcmp(&a.Eigen, &b.Eigen, sizeof(EIGEN_RESULT)), 0);
  EXPECT_EQ(a.Roll.iCount, b.Roll.iCount);
  EXPECT_EQ(std::memcmp(a.Roll.dPhi, b.Roll.dPhi, sizeof a.Roll.dPhi), 0);
  EXPECT_EQ(std::memcmp(a.Roll.dOmx, b.Roll.dOmx, sizeof a.Roll.dOmx), 0);
  EXPECT_EQ(a.Roll.dTR, b.Roll.dTR);
}

// A grid run after other grids on the same engine - of other airspeeds, of
// another kind, with and without a closed loop - gives the tables a fresh
// engine gives; a stability grid without a loop-closing switch has no
// closed-loop table, whatever the grid before had.
TEST_F(AnalysisEngine, AGridAfterOtherGridsGivesTheTablesOfAFreshEngine) {
  auto grid = [&](ANALYSIS_ENGINE& e, int kind, double vmin, double vmax, int loop) {
    e.iAnalysisKind = kind;
    for (int k = 0; k < LOOP_COUNT; ++k) e.iSwitch[k] = k == loop ? 1 : 0;
    e.SetEnvelope(folder_.c_str(), vmin, vmax, 500.0, 900.0, 2, 2, 0);
    Quiet([&] { e.AnalyseEnvelope(nullptr); });
  };
  const int kOpen = ANALYSIS_ENGINE::KIND_OPEN_LOOP, kStability = ANALYSIS_ENGINE::KIND_STABILITY;
  auto fresh_open = Engine();
  grid(*fresh_open, kOpen, 50.0, 60.0, -1);
  auto fresh_closed = Engine();
  grid(*fresh_closed, kStability, 50.0, 60.0, LOOP_SAS_E);
  auto fresh_trim = Engine();
  grid(*fresh_trim, ANALYSIS_ENGINE::KIND_TRIM, 50.0, 60.0, -1);

  auto e = Engine();
  grid(*e, kOpen, 45.0, 65.0, -1);
  grid(*e, kStability, 48.0, 58.0, LOOP_SAS_E);
  grid(*e, ANALYSIS_ENGINE::KIND_TRIM, 52.0, 62.0, -1);
  grid(*e, kOpen, 50.0, 60.0, -1);
  ASSERT_NE(e->StabilOut, nullptr);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("open " + std::to_string(k));
    expect_same_point(e->StabilOut[k], fresh_open->StabilOut[k]);
  }
  grid(*e, kStability, 50.0, 60.0, LOOP_SAS_E);
  grid(*e, ANALYSIS_ENGINE::KIND_TRIM, 50.0, 60.0, -1);
  ASSERT_NE(e->StabilOutFcs, nullptr);
  ASSERT_NE(e->EnvelTab, nullptr);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("closed " + std::to_string(k));
    expect_same_point(e->StabilOut[k], fresh_closed->StabilOut[k]);
    expect_same_point(e->StabilOutFcs[k], fresh_closed->StabilOutFcs[k]);
    expect_same_point(e->StabilOutRob[k], fresh_closed->StabilOutRob[k]);
    EXPECT_EQ(std::memcmp(e->EnvelTab[k].dA, fresh_trim->EnvelTab[k].dA, sizeof e->EnvelTab[k].dA), 0);
    EXPECT_EQ(std::memcmp(e->EnvelTab[k].dB, fresh_trim->EnvelTab[k].dB, sizeof e->EnvelTab[k].dB), 0);
    EXPECT_EQ(e->EnvelTab[k].dTAS, fresh_trim->EnvelTab[k].dTAS);
  }
  grid(*e, kStability, 50.0, 60.0, -1);
  EXPECT_EQ(e->StabilOutFcs, nullptr);
  // A grid of more points.
  e->iAnalysisKind = kOpen;
  e->SetEnvelope(folder_.c_str(), 50.0, 60.0, 500.0, 900.0, 3, 2, 0);
  Quiet([&] { e->AnalyseEnvelope(nullptr); });
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(e->StabilOut[k].dTAS, 50.0 + 5.0 * (k % 3), 1e-6) << k;
}

TEST_F(AnalysisEngine, ConditionsPerPointFollowTheSwitches) {
  struct Case {
    const char* name;
    int loop;  // -1 none
    int per_point;
  };
  const Case cases[] = {{"no switch", -1, 1}, {"regulator only", LOOP_LQR, 3},
                        {"pitch augmentation", LOOP_SAS_E, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> before = Gains();
    auto e = Engine();
    e->iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
    if (c.loop >= 0) e->iSwitch[c.loop] = 1;
    e->SetEnvelope(folder_.c_str(), 50.0, 60.0, 500.0, 500.0, 2, 1, 0);
    RECORDED_PROGRESS progress;
    Quiet([&] { e->AnalyseEnvelope(&progress); });
    EXPECT_EQ(e->nConditions, 2 * c.per_point);
    EXPECT_EQ(Gains(), before);
    // The percentage of each condition, counter * 100 / total.
    const int total = 2 * c.per_point;
    ASSERT_EQ(static_cast<int>(progress.percents.size()), total);
    for (int n = 0; n < total; ++n) {
      EXPECT_EQ(progress.percents[static_cast<size_t>(n)], n * 100 / total);
      EXPECT_EQ(progress.texts[static_cast<size_t>(n)],
                "Computed " + std::to_string(n * 100 / total) + " %");
    }
    EXPECT_EQ(progress.begins.size(), static_cast<size_t>(c.loop < 0 ? 1 : (c.per_point - 1) + 1));
    // One log entry per step: the open loop with the gains at 0, then the
    // closed-loop steps j with j/10 of the gains (the sweep) or j times them
    // (steps 0 and 1 without a loop-closing switch), each matched at the
    // first condition against the step before.
    const bool sweep = c.per_point == 12;
    ASSERT_EQ(e->SweepLog.size(), static_cast<size_t>(c.per_point));
    for (size_t j = 0; j < e->SweepLog.size(); ++j) {
      const ANALYSIS_ENGINE::SWEEP_STEP& step = e->SweepLog[j];
      EXPECT_EQ(step.iPass, j == 0 ? 0 : 1);
      const double share = j == 0 ? 0.0 : (sweep ? (j - 1) / 10.0 : static_cast<double>(j - 1));
      for (int g = 0; g < ANALYSIS_ENGINE::kGainCount; ++g)
        EXPECT_NEAR(step.dGains[g], share * before[static_cast<size_t>(g)], 1e-12 * before[static_cast<size_t>(g)])
            << "step " << j << " gain " << g;
      if (j > 0) {
        EXPECT_EQ(std::memcmp(step.dRefRe, e->SweepLog[j - 1].dResultRe, sizeof step.dRefRe), 0) << j;
      }
    }
    ASSERT_NE(e->StabilOut, nullptr);
    ASSERT_NE(e->StabilOutRob, nullptr);
    if (c.loop < 0) {
      EXPECT_EQ(e->StabilOutFcs, nullptr);
      for (int k = 0; k < 2; ++k)
        EXPECT_EQ(std::memcmp(&e->StabilOut[k], &e->StabilOutRob[k], sizeof(STAB_POINT)), 0);
    } else {
      ASSERT_NE(e->StabilOutFcs, nullptr);
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(std::memcmp(&e->StabilOutFcs[k], &e->StabilOutRob[k], sizeof(STAB_POINT)), 0);
        EXPECT_EQ(e->StabilOutFcs[k].iTrimFail, 0);
        EXPECT_NEAR(e->StabilOutFcs[k].dTAS, 50.0 + 10.0 * k, 1e-6);
      }
    }
  }
}

TEST_F(AnalysisEngine, OnePointWithASwitchSweepsTheGainsAndReportsFirstAndLast) {
  const std::vector<double> before = Gains();
  auto e = Engine();
  e->iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
  int32_t loops[LOOP_COUNT] = {};
  loops[LOOP_SAS_A] = 1;
  Quiet([&] { e->AnalysePoint(folder_.c_str(), 55.0, 800.0, 0, loops, ANALYSIS_ENGINE::REPORT_NEW); });
  EXPECT_EQ(e->nConditions, 1 + 101);
  EXPECT_EQ(e->iPointDone, 1);
  EXPECT_EQ(e->Input->iClosedLoop, 0);
  EXPECT_EQ(e->Input->iReport, 0);
  EXPECT_EQ(Gains(), before);
  const std::string report = tarn_test::read_file(folder_ + "stab.out");
  EXPECT_EQ(occurrences(report, " Stability analysis results for V =   55.0 [m/s], H =  800.0 [m]"), 2);
  EXPECT_EQ(occurrences(report, "Closed Loop Case"), 1);
  EXPECT_EQ(occurrences(report, " Roll response analysis"), 1);
  EXPECT_LT(report.find(" Roll response analysis"), report.find("Closed Loop Case"));
  EXPECT_EQ(e->Stab.iTrimFail, 0);
  EXPECT_EQ(e->Stab.dH, 800.0);
  EXPECT_EQ(e->StabFcs.dH, 800.0);
  EXPECT_NE(e->StabFcs.Eigen.dUFreq[0], 0.0);
  EXPECT_EQ(std::memcmp(&e->StabPrev, &e->StabFcs, sizeof(STAB_POINT)), 0);
  // The sweep's log: the open-loop step with every gain 0, then closed-loop
  // step j with every gain j/100 of its saved value, each matched against
  // the result of the step before (the first against the open loop).
  ASSERT_EQ(e->SweepLog.size(), 1u + 101u);
  for (size_t j = 0; j < e->SweepLog.size(); ++j) {
    const ANALYSIS_ENGINE::SWEEP_STEP& step = e->SweepLog[j];
    EXPECT_EQ(step.iPass, j == 0 ? 0 : 1) << j;
    const double share = j == 0 ? 0.0 : static_cast<double>(j - 1) / 100.0;
    for (int g = 0; g < ANALYSIS_ENGINE::kGainCount; ++g)
      EXPECT_NEAR(step.dGains[g], share * before[static_cast<size_t>(g)], 1e-12 * before[static_cast<size_t>(g)])
          << "step " << j << " gain " << g;
    if (j > 0) {
      EXPECT_EQ(std::memcmp(step.dRefRe, e->SweepLog[j - 1].dResultRe, sizeof step.dRefRe), 0) << j;
    }
  }
  EXPECT_EQ(std::memcmp(e->SweepLog[0].dResultRe, e->Stab.Eigen.dRe, sizeof e->Stab.Eigen.dRe), 0);
  EXPECT_EQ(std::memcmp(e->SweepLog.back().dResultRe, e->StabFcs.Eigen.dRe, sizeof e->StabFcs.Eigen.dRe), 0);

  // Open loop only: one condition, a new report.
  e->iAnalysisKind = ANALYSIS_ENGINE::KIND_OPEN_LOOP;
  const int64_t n0 = e->nConditions;
  Quiet([&] { e->AnalysePoint(folder_.c_str(), 55.0, 800.0, 0, loops, ANALYSIS_ENGINE::REPORT_NEW); });
  EXPECT_EQ(e->nConditions - n0, 1);
  EXPECT_EQ(occurrences(tarn_test::read_file(folder_ + "stab.out"), " Stability analysis results"), 1);
  // The second aerodynamic set's report is appended.
  Quiet([&] { e->AnalysePoint(folder_.c_str(), 55.0, 800.0, 0, nullptr, ANALYSIS_ENGINE::REPORT_SECOND_SET); });
  EXPECT_EQ(occurrences(tarn_test::read_file(folder_ + "stab.out"), "2nd aero data set"), 1);
}

// The one-point report is written whole or not at all: a report that cannot
// be written is left as it was (its appended parts too) and the engine says
// why to its caller; the next new report is tried afresh.
TEST_F(AnalysisEngine, AReportThatCannotBeWrittenIsLeftAsItWasAndItsFailureSaid) {
  auto e = Engine();
  e->iAnalysisKind = ANALYSIS_ENGINE::KIND_OPEN_LOOP;
  const std::string report = folder_ + "stab.out";
  const auto point = [&](int selector) {
    Quiet([&] { e->AnalysePoint(folder_.c_str(), 55.0, 800.0, 0, nullptr, selector); });
  };
  const std::string read_only = report + ": the file is read-only";

  // Onto a read-only report: neither the new report nor its second set's
  // part is written.
  const std::string old = "an earlier report\n";
  ASSERT_TRUE(tarn_test::write_file(report, old));
  ASSERT_EQ(chmod(report.c_str(), 0444), 0);
  point(ANALYSIS_ENGINE::REPORT_NEW);
  EXPECT_EQ(e->ReportFailure(), read_only);
  point(ANALYSIS_ENGINE::REPORT_SECOND_SET);
  EXPECT_EQ(e->ReportFailure(), read_only);
  EXPECT_EQ(tarn_test::read_file(report), old);

  // Writable again: the new report replaces the old one, sections and roll
  // response alike, and nothing is said.
  ASSERT_EQ(chmod(report.c_str(), 0644), 0);
  point(ANALYSIS_ENGINE::REPORT_NEW);
  EXPECT_EQ(e->ReportFailure(), "");
  const std::string first = tarn_test::read_file(report);
  EXPECT_EQ(first.find(old), std::string::npos);
  EXPECT_EQ(occurrences(first, " Stability analysis results"), 1);
  EXPECT_EQ(occurrences(first, " Roll response analysis results"), 1);
  // The second set's part onto a report made read-only meanwhile: the
  // first part stays whole and alone.
  ASSERT_EQ(chmod(report.c_str(), 0444), 0);
  point(ANALYSIS_ENGINE::REPORT_SECOND_SET);
  EXPECT_EQ(e->ReportFailure(), read_only);
  EXPECT_EQ(tarn_test::read_file(report), first);
  ASSERT_EQ(chmod(report.c_str(), 0644), 0);
  point(ANALYSIS_ENGINE::REPORT_SECOND_SET);
  EXPECT_EQ(e->ReportFailure(), read_only) << "a failure holds for the rest of its report";
  EXPECT_EQ(tarn_test::read_file(report), first);

  // A folder in the report's place.
  ASSERT_EQ(unlink(report.c_str()), 0);
  ASSERT_EQ(mkdir(report.c_str(), 0700), 0);
  point(ANALYSIS_ENGINE::REPORT_NEW);
  EXPECT_EQ(e->ReportFailure(), report + ": " + std::strerror(EISDIR));
  ASSERT_EQ(rmdir(report.c_str()), 0);
}

TEST_F(AnalysisEngine, AFailedInitialisationIsStoredMarkedAndZeroed) {
  FAILING_FACTORY factory(55.0);
  const std::vector<double> before = Gains();
  auto e = Engine(&factory);
  e->iAnalysisKind = ANALYSIS_ENGINE::KIND_OPEN_LOOP;
  e->SetEnvelope(folder_.c_str(), 50.0, 60.0, 400.0, 400.0, 3, 1, 0);
  Quiet([&] { e->AnalyseEnvelope(nullptr); });
  ASSERT_NE(e->StabilOut, nullptr);
  EXPECT_EQ(e->nFailed, 1);
  const STAB_POINT& bad = e->StabilOut[1];
  EXPECT_EQ(bad.iTrimFail, 1);
  EXPECT_EQ(bad.dTAS, 55.0);
  EXPECT_EQ(bad.dH, 400.0);
  const EIGEN_RESULT zero;
  EXPECT_EQ(std::memcmp(&bad.Eigen, &zero, sizeof zero), 0);
  for (int k : {0, 2}) {
    EXPECT_EQ(e->StabilOut[k].iTrimFail, 0);
    EXPECT_NE(e->StabilOut[k].Eigen.dUFreq[0], 0.0);
  }
  // The same in a sweep: the gains come back and the trim record is marked.
  e->iAnalysisKind = ANALYSIS_ENGINE::KIND_TRIM;
  Quiet([&] { e->AnalysePoint(folder_.c_str(), 55.0, 400.0, 0, nullptr, 0); });
  EXPECT_EQ(e->Trim.iStatus, -1);
  EXPECT_EQ(e->Trim.iTrimFail, 1);
  e->iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
  int32_t loops[LOOP_COUNT] = {};
  loops[LOOP_PILOT_R] = 1;
  Quiet([&] { e->AnalysePoint(folder_.c_str(), 55.0, 400.0, 0, loops, 0); });
  EXPECT_EQ(Gains(), before);
  EXPECT_EQ(e->Stab.iTrimFail, 1);
  EXPECT_EQ(e->StabFcs.iTrimFail, 1);
  EXPECT_EQ(e->Output->iPhase, PHASE_IDLE);
}

TEST_F(AnalysisEngine, SinglePointGridHasZeroSteps) {
  auto e = Engine();
  e->iAnalysisKind = ANALYSIS_ENGINE::KIND_OPEN_LOOP;
  e->SetEnvelope(folder_.c_str(), 52.0, 70.0, 600.0, 900.0, 1, 1, 0);
  EXPECT_EQ(e->dDV, 0.0);
  EXPECT_EQ(e->dDH, 0.0);
  Quiet([&] { e->AnalyseEnvelope(nullptr); });
  EXPECT_EQ(e->nConditions, 1);
  EXPECT_NEAR(e->StabilOut[0].dTAS, 52.0, 1e-6);
  EXPECT_EQ(e->StabilOut[0].dH, 600.0);
}

TEST(AnalysisEngineGrid, CountsAndStepsOfARange) {
  struct Case {
    double min, max, step;
    int count;
    double grid_step;
  };
  const Case cases[] = {
      {100.0, 205.0, 10.0, 11, 10.5},  // the last point lands on the maximum
      {0.0, 10000.0, 500.0, 21, 500.0},
      {100.0, 205.0, 0.0, 1, 0.0},
      {100.0, 205.0, -5.0, 1, 0.0},
      {205.0, 100.0, 10.0, 1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + " " + std::to_string(c.max) + " " + std::to_string(c.step));
    const int n = ANALYSIS_ENGINE::GridCount(c.min, c.max, c.step);
    EXPECT_EQ(n, c.count);
    testing::internal::CaptureStderr();
    ANALYSIS_ENGINE e;
    testing::internal::GetCapturedStderr();
    e.SetEnvelope("", c.min, c.max, 0.0, 0.0, n, 1, 0);
    EXPECT_DOUBLE_EQ(e.dDV, c.grid_step);
    EXPECT_DOUBLE_EQ(e.dVmin + (n - 1) * e.dDV, n > 1 ? c.max : c.min);
  }
}

TEST(AnalysisEngineGrid, ProgressTextAndCounter) {
  RECORDED_PROGRESS p;
  int counter = 0;
  for (int k = 0; k < 7; ++k) ANALYSIS_ENGINE::ShowProgress(&p, counter, 7);
  EXPECT_EQ(counter, 7);
  EXPECT_EQ(p.percents, (std::vector<int>{0, 14, 28, 42, 57, 71, 85}));
  EXPECT_EQ(p.texts[3], "Computed 42 %");
  EXPECT_EQ(p.polls, 7);
  counter = 0;
  ANALYSIS_ENGINE::ShowProgress(nullptr, counter, 7);
  EXPECT_EQ(counter, 1);
}

TEST(AnalysisEngineGrid, ConstructionSetsTheInputDefaults) {
  testing::internal::CaptureStderr();
  {
    ANALYSIS_ENGINE e;
    EXPECT_EQ(e.Input->dLatitude, -90.0);
    EXPECT_EQ(e.Input->fTemperature, 15.0f);
    EXPECT_EQ(e.Input->fPressure, 101325.0f);
    EXPECT_EQ(e.Input->bEngineOn, 1);
    EXPECT_EQ(e.Input->bTrimOnInit, 1);
    EXPECT_EQ(e.Input->iAnalysis, 1);
    EXPECT_EQ(e.Input->uPhase, PHASE_IDLE);
    EXPECT_EQ(e.Output->iPhase, PHASE_IDLE);
    EXPECT_EQ(e.iEnvelopeDone, 0);
  }
  testing::internal::GetCapturedStderr();
}

}  // namespace
