// Every root of an analysed condition reaches the results: the F-16 with its
// c.g. at 0.30 chord and a strong roll-rate damper (K_p = 0.1), analysed
// closed loop at 3000 m and 180 m/s, has a closed-loop root that carries a
// mode code another root already has. Only the first root of each code
// fills a mode row, so that root must appear among the other roots: in the
// text and XML results files, in the grid report and in the one-point
// report. Which roots the mode rows show is worked out here from the mode
// codes (first root of each code and its conjugate), not by the code under
// test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "aircraft_data/xml_tb_doc.h"
#include "analysis/analysis_engine.h"
#include "analysis/root_stability.h"
#include "analysis/tarn_output.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "tests/simulation/sample_run.h"
#include "tests/support/test_support.h"

namespace {

constexpr double kMac_m = 3.450336;
constexpr double kAltitude_m = 3000, kAirspeed_m_s = 180;

struct ROOT {
  double re, im;
};

// A root printed with four decimals matches (or its conjugate does: the
// phugoid rows print |Im|).
bool printed(const std::vector<ROOT>& rows, double re, double im) {
  for (const ROOT& r : rows)
    if (std::fabs(r.re - re) < 1e-4 && std::fabs(std::fabs(r.im) - std::fabs(im)) < 1e-4) return true;
  return false;
}

// Indices of the roots no mode row shows: every root but the first of each
// mode code 1..6 and that root's conjugate.
std::vector<int> unshown(const EIGEN_RESULT& e) {
  std::vector<int> out;
  for (int j = 0; j < EIGEN_RESULT::kN; ++j) {
    const int m = e.iMode[j];
    int first = -1;
    for (int k = 0; k < EIGEN_RESULT::kN && first < 0; ++k)
      if (m > 0 && e.iMode[k] == m) first = k;
    const bool shown = first == j || (first >= 0 && e.dIm[j] != 0 && e.dRe[first] == e.dRe[j] &&
                                      e.dIm[first] == -e.dIm[j]);
    if (!shown) out.push_back(j);
  }
  return out;
}

struct RUN {
  sample_run::AIRCRAFT data;
  std::string folder;
  ANALYSIS_ENGINE engine;

  RUN() {
    data = sample_run::load("f16/");
    EXPECT_TRUE(data);
    if (!data) return;
    data->Airplane.Masses[0].x = (0.35 - 0.30) * kMac_m;
    data->Airplane.FCS.SAS.K_p = 0.1;
    folder = tarn_test::make_temp_dir("every_root") + "/";
    engine.pAirplane = &data->Airplane;
    engine.iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
    engine.iSwitch[LOOP_SAS_A] = 1;
  }
  bool Grid() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    engine.SetEnvelope(folder.c_str(), kAirspeed_m_s, kAirspeed_m_s, kAltitude_m, kAltitude_m, 1, 1, 0);
    const bool ok = engine.AnalyseEnvelope(nullptr);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return ok && engine.StabilOut && engine.StabilOutFcs && engine.StabilOutFcs[0].iTrimFail == 0;
  }
};

// The roots of the mode rows and of the other-roots rows of one part (open
// loop or FCS) of a results text.
struct PART {
  std::vector<ROOT> mode, other;
};

void parse_text(const std::string& text, PART& open, PART& fcs) {
  std::istringstream in(text);
  std::string line;
  std::vector<ROOT>* into = nullptr;
  while (std::getline(in, line)) {
    if (line == "\tMain results") into = &open.mode;
    else if (line == "\tFCS results") into = &fcs.mode;
    else if (line == "\tTrim results") into = nullptr;
    else if (line == "\tUnidentified and unstable roots") into = &open.other;
    else if (line == "\tFCS unidentified and unstable roots") into = &fcs.other;
    double v[7];
    if (into && std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                            &v[6]) == 7)
      into->push_back({v[5], v[6]});
  }
}

// Rows of an XML table: columns 5 and 6 are Re and Im.
std::vector<ROOT> xml_roots(const XML_TB_DOC& doc, const std::string& path) {
  std::vector<double> v;
  int rows = 0, cols = 0;
  std::vector<ROOT> out;
  if (!doc.readMatrix(path, v, rows, cols) || cols < 7) return out;
  for (int r = 0; r < rows; ++r) out.push_back({v[r * cols + 5], v[r * cols + 6]});
  return out;
}

// Every root of the point is shown by a mode row or listed among the other
// roots; a root no mode row shows is among the others.
void expect_every_root(const EIGEN_RESULT& e, const PART& part, const char* where) {
  for (int j = 0; j < EIGEN_RESULT::kN; ++j)
    EXPECT_TRUE(printed(part.mode, e.dRe[j], e.dIm[j]) || printed(part.other, e.dRe[j], e.dIm[j]))
        << where << ": root " << j << " " << e.dRe[j] << " " << e.dIm[j];
  for (int j : unshown(e))
    EXPECT_TRUE(printed(part.other, e.dRe[j], e.dIm[j]))
        << where << ": root " << j << " " << e.dRe[j] << " " << e.dIm[j] << " not among the others";
}

// The "Unidentified and unstable roots:" section of a report's second set
// (empty when that set has none).
std::string second_set_section(const std::string& text) {
  const size_t set2 = text.rfind("\tStability analysis - Results\n");
  if (set2 == std::string::npos || set2 == text.find("\tStability analysis - Results\n")) return "";
  const size_t at = text.find("\tUnidentified and unstable roots:\n", set2);
  return at == std::string::npos ? "" : text.substr(at);
}

std::string root_text(double re, double im) {
  char t[64];
  std::snprintf(t, sizeof t, "%10.5f %10.5f", re, im);
  return t;
}

// The unshown roots of the closed loop appear in the FCS set's section of a
// report of open and closed sets, each with its time to halve or double; a
// member of a pair by the pair's member with Im > 0 (the closed loop may
// choose the lower member alone).
void expect_report_lists(const std::string& report, const EIGEN_RESULT& e, const char* where) {
  const std::string section = second_set_section(report);
  for (int j : unshown(e)) {
    const size_t at = section.find(root_text(e.dRe[j], std::fabs(e.dIm[j])));
    ASSERT_NE(at, std::string::npos) << where << ": root " << j << "\n" << report;
    const std::string rest = section.substr(at, section.find('\n', at) - at);
    char time[64];
    const ROOT_STABILITY stability = root_stability(e, j);
    if (stability == ROOT_UNSTABLE)
      std::snprintf(time, sizeof time, "UNSTABLE, doubles in %.2f s", std::log(2.0) / e.dRe[j]);
    else if (stability == ROOT_NEUTRAL)
      std::snprintf(time, sizeof time, "  neutral");
    else
      std::snprintf(time, sizeof time, "T1/2 %.3f s", -std::log(2.0) / e.dRe[j]);
    EXPECT_NE(rest.find(time), std::string::npos) << where << ": " << rest;
  }
}

TEST(EveryRootShown, ARootWhoseModeCodeIsTakenReachesEveryResult) {
  RUN r;
  ASSERT_TRUE(r.data);
  ASSERT_TRUE(r.Grid());
  const EIGEN_RESULT& open = r.engine.StabilOut[0].Eigen;
  const EIGEN_RESULT& closed = r.engine.StabilOutFcs[0].Eigen;
  // The condition this test is about: a closed-loop root no mode row shows,
  // and no roll root.
  ASSERT_FALSE(unshown(closed).empty());
  for (int j = 0; j < EIGEN_RESULT::kN; ++j) EXPECT_NE(closed.iMode[j], MODE_ROLL);

  testing::internal::CaptureStderr();
  TARN_OUT out;
  out.UpdateStabil(1, r.engine.StabilOut, 1, 1, r.engine.StabilOutFcs, 1, 1, 1);
  const bool ok_txt = out.SaveTXT((r.folder + "res.txt").c_str(), SAVE_STABILITY);
  const bool ok_xml = out.SaveXML((r.folder + "res.xml").c_str(), SAVE_STABILITY);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ok_txt);
  ASSERT_TRUE(ok_xml);

  // Results text.
  PART text_open, text_fcs;
  const std::string text = tarn_test::read_file(r.folder + "res.txt");
  parse_text(text, text_open, text_fcs);
  expect_every_root(open, text_open, "text, open loop");
  expect_every_root(closed, text_fcs, "text, FCS");
  EXPECT_NE(text.find("\troll not identified at 1 of 1 conditions\n"), std::string::npos) << text;

  // Results XML: the mode tables and the appended other-roots tables.
  XML_TB_DOC doc;
  ASSERT_TRUE(doc.load(r.folder + "res.xml")) << doc.load_error;
  const std::string st = "root.Output_1.Stability";
  PART xml_open, xml_fcs;
  for (const char* m : {"Phugoid", "Short_Period", "Dutch_Roll", "Roll", "Spiral", "Roll_Spiral"}) {
    for (const ROOT& z : xml_roots(doc, st + ".Main." + m)) xml_open.mode.push_back(z);
    for (const ROOT& z : xml_roots(doc, st + ".FCS." + m)) xml_fcs.mode.push_back(z);
  }
  xml_open.other = xml_roots(doc, st + ".Other");
  xml_fcs.other = xml_roots(doc, st + ".FCSOther");
  expect_every_root(open, xml_open, "XML, open loop");
  expect_every_root(closed, xml_fcs, "XML, FCS");

  // The grid report of the open and closed sets, as the stability tab shows
  // it.
  CRITERIA_CHARTS charts;
  charts.SetSetNames(0, "", " FCS");
  charts.SetData(r.engine.StabilOut, 1, 1, r.engine.StabilOutFcs, 1, 1, 1);
  testing::internal::CaptureStderr();
  const std::string grid_report = charts.ReportText(1);
  testing::internal::GetCapturedStderr();
  expect_report_lists(grid_report, closed, "grid report");

  // One condition: the engine's point analysis and its report.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  r.engine.AnalysePoint(r.folder.c_str(), kAirspeed_m_s, kAltitude_m, 0, r.engine.iSwitch,
                        ANALYSIS_ENGINE::REPORT_NEW);
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(r.engine.StabFcs.iTrimFail, 0);
  ASSERT_FALSE(unshown(r.engine.StabFcs.Eigen).empty());
  charts.SetData(&r.engine.Stab, 1, 1, &r.engine.StabFcs, 1, 1, 0);
  testing::internal::CaptureStderr();
  const std::string point_report = charts.ReportText(1);
  testing::internal::GetCapturedStderr();
  expect_report_lists(point_report, r.engine.StabFcs.Eigen, "one-point report");
}

}  // namespace
