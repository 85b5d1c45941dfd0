// The note on unstable roots of a closed loop counts every unstable root of
// the closed-loop matrix, whatever states lead it. The F-16 sample with its
// augmentation and pilot gains raised well beyond the sample's (dampers
// 3.0 / 2.5 / 5.0, pitch and roll pilot gains 6.0 / 2.8), every pilot,
// damper and actuator on, diverges at 1000 m and 150 m/s through a root the
// lists call a channel root and at 5000 m through one they call
// unidentified. The text and XML results files, the grid report and the
// chart notes agree: both conditions are counted and the largest real part
// of the roots listed as unstable is named with its kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/xml_tb_doc.h"
#include "analysis/analysis_engine.h"
#include "analysis/stabil_access.h"
#include "analysis/tarn_output.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "tests/simulation/sample_run.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kPoints = 2;  // 1000 and 5000 m at 150 m/s
// Half a unit of the last printed decimal of the results (%+.4f, %10.4f).
constexpr double kPrinted = 0.5e-4 + 1e-9;

struct GRID {
  std::vector<STAB_POINT> open, fcs;
};

void analyse(GRID& grid) {
  sample_run::AIRCRAFT data = sample_run::load("f16/");
  ASSERT_TRUE(data);
  FCS_PARAMS& fcs = data->Airplane.FCS;
  fcs.SAS.K_q = 3.0;
  fcs.SAS.K_p = 2.5;
  fcs.SAS.K_r = 5.0;
  fcs.Pilot.Pitch.K_2 = 6.0;
  fcs.Pilot.Roll.K_2 = 2.8;
  const std::string folder = tarn_test::make_temp_dir("unstable_note") + "/";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::unique_ptr<ANALYSIS_ENGINE> engine(new ANALYSIS_ENGINE());
  engine->pAirplane = &data->Airplane;
  engine->iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
  for (int k = LOOP_PILOT_E; k <= LOOP_ACT_R; ++k) engine->iSwitch[k] = 1;
  engine->SetEnvelope(folder.c_str(), 150.0, 150.0, 1000.0, 5000.0, 1, kPoints, 0);
  const bool ok = engine->AnalyseEnvelope(nullptr);
  if (ok && engine->StabilOut && engine->StabilOutFcs) {
    grid.open.assign(engine->StabilOut, engine->StabilOut + kPoints);
    grid.fcs.assign(engine->StabilOutFcs, engine->StabilOutFcs + kPoints);
  }
  engine.reset();
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ok);
  ASSERT_EQ(grid.fcs.size(), static_cast<size_t>(kPoints));
  for (const STAB_POINT& p : grid.fcs) ASSERT_EQ(p.iTrimFail, 0);
}

// The unstable note's line of a text: count, conditions asked, the
// largest real part and its kind.
struct NOTE {
  int count = -1, asked = -1;
  double largest = 0.0;
  std::string kind;
  std::string line;
};

NOTE read_note(const std::string& text, size_t from = 0) {
  NOTE n;
  const size_t at = text.find("unstable root at ", from);
  if (at == std::string::npos) return n;
  n.line = text.substr(at, text.find('\n', at) - at);
  char kind[64] = {};
  if (std::sscanf(n.line.c_str(), "unstable root at %d of %d conditions (largest %lf 1/s, %63[^,]", &n.count,
                  &n.asked, &n.largest, kind) == 4)
    n.kind = kind;
  return n;
}

TEST(ClosedLoopUnstableNote, TextXmlReportAndChartsCountEveryUnstableRootOfTheMatrix) {
  GRID grid;
  ASSERT_NO_FATAL_FAILURE(analyse(grid));

  const std::string folder = tarn_test::make_temp_dir("unstable_note_out") + "/";
  testing::internal::CaptureStderr();
  TARN_OUT out;
  out.UpdateStabil(1, grid.open.data(), 1, kPoints, grid.fcs.data(), 1, kPoints, 1);
  const bool ok_txt = out.SaveTXT((folder + "res.txt").c_str(), SAVE_STABILITY);
  const bool ok_xml = out.SaveXML((folder + "res.xml").c_str(), SAVE_STABILITY);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ok_txt);
  ASSERT_TRUE(ok_xml);

  // From the XML's closed-loop rows: per condition its unstable roots (the
  // mode tables' roots with a negative time to half, the other roots
  // flagged unstable), the largest and its kind (mode code, 0 unidentified,
  // -1 channel root).
  XML_TB_DOC doc;
  ASSERT_TRUE(doc.load(folder + "res.xml")) << doc.load_error;
  const std::string st = "root.Output_1.Stability";
  std::map<double, int> unstable_at;  // by altitude (one airspeed)
  double largest = 0.0;
  int kind = 0, channel_unstable = 0;
  const char* const kModes[] = {"Phugoid", "Short_Period", "Dutch_Roll", "Roll", "Spiral", "Roll_Spiral"};
  for (int m = 0; m < 6; ++m) {
    std::vector<double> v;
    int rows = 0, cols = 0;
    if (!doc.readMatrix(st + ".FCS." + kModes[m], v, rows, cols) || cols < 12) continue;
    for (int r = 0; r < rows; ++r) {
      const size_t row = static_cast<size_t>(r * cols);
      const double h = v[row], re = v[row + 5], thalf = v[row + 10];
      if (!(re > 0.0 && thalf < 0.0)) continue;
      ++unstable_at[h];
      if (re > largest) {
        largest = re;
        kind = m + 1;
      }
    }
  }
  {
    std::vector<double> v;
    int rows = 0, cols = 0;
    ASSERT_TRUE(doc.readMatrix(st + ".FCSOther", v, rows, cols));
    ASSERT_EQ(cols, 14);
    for (int r = 0; r < rows; ++r) {
      auto at = [&](int c) { return v[static_cast<size_t>(r * cols + c)]; };
      if (at(13) == 0.0) continue;
      EXPECT_GT(at(5), 0.0);
      ++unstable_at[at(0)];
      channel_unstable += at(12) == kChannelRootCode ? 1 : 0;
      if (at(5) > largest) {
        largest = at(5);
        kind = static_cast<int>(at(12));
      }
    }
  }
  // The case diverges through a channel root, and at both conditions.
  ASSERT_GT(channel_unstable, 0);
  ASSERT_EQ(unstable_at.size(), static_cast<size_t>(kPoints));

  // XML coverage: conditions with an unstable root, the largest and its kind.
  std::vector<double> count;
  int rows = 0, cols = 0;
  ASSERT_TRUE(doc.readMatrix(st + ".FCSModeCount", count, rows, cols));
  ASSERT_EQ(rows, 1);
  ASSERT_EQ(cols, 11);
  EXPECT_EQ(count[0], kPoints);  // valid conditions
  EXPECT_EQ(count[8], kPoints);
  EXPECT_DOUBLE_EQ(count[9], largest);
  EXPECT_EQ(count[10], kind);

  // The text results' closed-loop note.
  const std::string text = tarn_test::read_file(folder + "res.txt");
  const size_t fcs_list = text.find("\tFCS unidentified and unstable roots\n");
  ASSERT_NE(fcs_list, std::string::npos);
  const NOTE note = read_note(text, fcs_list);
  EXPECT_EQ(note.count, kPoints) << note.line;
  EXPECT_EQ(note.asked, kPoints) << note.line;
  EXPECT_NEAR(note.largest, largest, kPrinted) << note.line;
  EXPECT_EQ(note.kind, stab_root_kind_name(kind)) << note.line;

  // The grid report of both sets: the closed loop's part notes the same.
  testing::internal::CaptureStderr();
  std::unique_ptr<CRITERIA_CHARTS> charts(new CRITERIA_CHARTS());
  charts->SetSetNames(0, "", " FCS");
  charts->SetData(grid.open.data(), 1, kPoints, grid.fcs.data(), 1, kPoints, 1);
  const std::string report = charts->ReportText(1);
  testing::internal::GetCapturedStderr();
  const size_t second = report.rfind("\tStability analysis - Results\n");
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(read_note(report, second).line, note.line);

  // The chart notes of the closed-loop set: a characteristics chart (set 2
  // is shown there) and a criterion chart.
  for (int index : {29, 32, 3}) {
    const TARN_GRAPH* companion = charts->Chart(index)->pNext;
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(read_note(companion->sGridNote).line, note.line) << index << ": " << companion->sGridNote;
  }
  testing::internal::CaptureStderr();
  charts.reset();
  testing::internal::GetCapturedStderr();
}

}  // namespace
