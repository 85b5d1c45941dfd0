// Grid analyses of the samples through the analysis engine into the results
// holder: the F-16 at 150 m/s at sea level (its c.g. at the data's 0.35
// cbar), where the pitch motion diverges and no short period exists, and
// the light sample in cruise. The text and XML results files and the grid
// report list the unstable root with its time to double and count the
// missing mode; with the c.g. 2 m aft the divergent root is that of the
// two-degree-of-freedom pitch model of the same linear model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "analysis/root_stability.h"
#include "analysis/tarn_output.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "tests/simulation/sample_run.h"
#include "tests/support/test_support.h"

namespace {

struct GRID_RUN {
  sample_run::AIRCRAFT data;
  std::unique_ptr<ANALYSIS_ENGINE> engine;
  std::string folder;

  // One condition, open loop; dx moves the c.g. [m] (forward positive).
  void Run(const char* aircraft, double h, double v, double dx) {
    data = sample_run::load(aircraft);
    ASSERT_TRUE(data);
    data->Airplane.Masses[0].x += dx;
    folder = tarn_test::make_temp_dir("grid") + "/";
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    engine.reset(new ANALYSIS_ENGINE);
    engine->pAirplane = &data->Airplane;
    engine->iAnalysisKind = ANALYSIS_ENGINE::KIND_OPEN_LOOP;
    engine->SetEnvelope(folder.c_str(), v, v, h, h, 1, 1, 0);
    engine->AnalyseEnvelope(nullptr);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_NE(engine->StabilOut, nullptr);
    ASSERT_EQ(engine->StabilOut[0].iTrimFail, 0);
  }
  const STAB_POINT& Point() const { return engine->StabilOut[0]; }

  // The text and XML results files of the holder filled with the grid.
  void Save(std::string& text, std::string& xml) {
    testing::internal::CaptureStderr();
    TARN_OUT out;
    out.UpdateStabil(1, engine->StabilOut, 1, 1, nullptr, 0, 0, 0);
    const bool ok_txt = out.SaveTXT((folder + "res.txt").c_str(), SAVE_STABILITY);
    const bool ok_xml = out.SaveXML((folder + "res.xml").c_str(), SAVE_STABILITY);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok_txt);
    EXPECT_TRUE(ok_xml);
    text = tarn_test::read_file(folder + "res.txt");
    xml = tarn_test::read_file(folder + "res.xml");
  }
};

int unstable_root(const EIGEN_RESULT& e) {
  int k = -1;
  for (int j = 0; j < 8; ++j)
    if (root_unstable(e, j) && (k < 0 || e.dRe[j] > e.dRe[k])) k = j;
  return k;
}

std::string doubles_in(double re) {
  char text[64];
  std::snprintf(text, sizeof text, " UNSTABLE, doubles in %.2f s", std::log(2.0) / re);
  return text;
}

TEST(UnstableResults, F16At150MetresPerSecondShowsItsDivergentRootEverywhere) {
  GRID_RUN g;
  g.Run("f16/", 0.0, 150.0, 0.0);
  const EIGEN_RESULT& e = g.Point().Eigen;
  const int k = unstable_root(e);
  ASSERT_GE(k, 0);
  EXPECT_EQ(e.dIm[k], 0.0);
  EXPECT_EQ(e.iMode[k], MODE_UNIDENTIFIED);
  for (int j = 0; j < 8; ++j) EXPECT_NE(e.iMode[j], MODE_SHORT_PERIOD);

  std::string text, xml;
  g.Save(text, xml);
  EXPECT_NE(text.find("\tshort period not identified at 1 of 1 conditions\n"), std::string::npos) << text;
  EXPECT_NE(text.find(doubles_in(e.dRe[k]) + "\n"), std::string::npos) << text;
  char re_text[32];
  std::snprintf(re_text, sizeof re_text, "%10.4f", e.dRe[k]);
  EXPECT_NE(text.find(std::string(re_text) + "     0.0000"), std::string::npos);
  // XML: the appended tables exist after the published ones.
  const size_t trim = xml.find("<Trim");
  ASSERT_NE(trim, std::string::npos);
  EXPECT_GT(xml.find("<Other"), trim);
  EXPECT_GT(xml.find("<ModeCount"), trim);

  // The grid report marks the root on its line and notes the condition.
  std::string report;
  testing::internal::CaptureStderr();
  write_stability_report(report, g.engine->StabilOut, 1, 1, 1, 1);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find(doubles_in(e.dRe[k]) + "\n"), std::string::npos);
  EXPECT_NE(report.find("\tunstable root at 1 of 1 conditions"), std::string::npos);
}

TEST(UnstableResults, LightSampleInCruiseHasEveryModeAndNoUnstableShortPeriod) {
  GRID_RUN g;
  g.Run("light/", 1000.0, 55.0, 0.0);
  const EIGEN_RESULT& e = g.Point().Eigen;
  std::string text, xml;
  g.Save(text, xml);
  EXPECT_NE(text.find("\n\tUnidentified and unstable roots\n\n"), std::string::npos);
  for (const char* mode : {"phugoid", "short period", "Dutch roll", "roll"})
    EXPECT_EQ(text.find(std::string("\t") + mode + " not identified"), std::string::npos) << mode;
  // Whatever root is unstable here (a slow spiral may be) is listed.
  const int k = unstable_root(e);
  if (k >= 0) {
    EXPECT_NE(text.find(doubles_in(e.dRe[k])), std::string::npos);
  } else {
    EXPECT_EQ(text.find("UNSTABLE"), std::string::npos);
  }
}

// 2 m aft of the F-16's c.g.: the divergent root of several per second is
// the positive root of the pitch model s^2 - (Z_w + M_q) s + Z_w M_q - M_w u0
// built from the same linear model's w, q rows.
TEST(UnstableResults, F16CgTwoMetresAftDivergesAtThePitchStiffnessRoot) {
  GRID_RUN g;
  g.Run("f16/", 0.0, 150.0, -2.0);
  const EIGEN_RESULT& e = g.Point().Eigen;
  const int k = unstable_root(e);
  ASSERT_GE(k, 0);
  EXPECT_EQ(e.dIm[k], 0.0);
  // The engine's trim record holds the linear model of the same condition.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  g.engine->iAnalysisKind = ANALYSIS_ENGINE::KIND_TRIM;
  g.engine->AnalyseEnvelope(nullptr);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  ASSERT_NE(g.engine->EnvelTab, nullptr);
  const auto& A = g.engine->EnvelTab[0].dA;
  const double zw = A[LIN_W][LIN_W], zq = A[LIN_W][LIN_Q], mw = A[LIN_Q][LIN_W], mq = A[LIN_Q][LIN_Q];
  const double tr = zw + mq, det = zw * mq - zq * mw;
  const double root = 0.5 * tr + std::sqrt(0.25 * tr * tr - det);
  EXPECT_NEAR(e.dRe[k], root, 0.1 * root);
  EXPECT_GT(e.dRe[k], 3.0);

  std::string text, xml;
  g.Save(text, xml);
  EXPECT_NE(text.find(doubles_in(e.dRe[k]) + "\n"), std::string::npos) << text;
  std::string report;
  testing::internal::CaptureStderr();
  write_stability_report(report, g.engine->StabilOut, 1, 1, 1, 1);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find(doubles_in(e.dRe[k]) + "\n"), std::string::npos);
  std::printf("F-16 c.g. 2 m aft, 150 m/s, sea level: divergent root %+.4f 1/s (pitch model %+.4f)\n", e.dRe[k], root);
}

}  // namespace
