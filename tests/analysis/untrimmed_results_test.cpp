// A grid of the light sample, its elevator travel cut to +-4 deg, where
// conditions fail their trim for different reasons: the slowest ones need
// an angle of attack beyond the aerodynamic data, one at 10000 m needs more
// elevator than its travel. The text and XML results files leave them out
// of their tables and list each with its reason after them; the counts are
// of every condition asked; the tables are those of the trimmed conditions,
// row for row; the altitude below the analyses' lowest is said once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "aircraft_data/xml_tb_doc.h"
#include "analysis/analysis_engine.h"
#include "analysis/tarn_output.h"
#include "tests/simulation/sample_run.h"
#include "tests/support/test_support.h"

namespace {

using CONDITION = std::pair<double, double>;  // H [m], TAS [m/s]

constexpr int kNH = 2, kNV = 6;  // 0 and 10000 m; 25 .. 75 m/s by 10

class UntrimmedResults : public testing::Test {
 protected:
  void SetUp() override {
    data_ = sample_run::load("light/");
    ASSERT_TRUE(data_);
    data_->Airplane.Elevator.A = -4.0;  // travel -4 .. 4 deg
    folder_ = tarn_test::make_temp_dir("untrimmed") + "/";
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    engine_.reset(new ANALYSIS_ENGINE);
    engine_->pAirplane = &data_->Airplane;
    engine_->iAnalysisKind = ANALYSIS_ENGINE::KIND_OPEN_LOOP;
    engine_->SetEnvelope(folder_.c_str(), 25.0, 75.0, 0.0, 10000.0, kNV, kNH, 0);
    engine_->AnalyseEnvelope(nullptr);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_NE(engine_->StabilOut, nullptr);
    points_.assign(engine_->StabilOut, engine_->StabilOut + kNH * kNV);
  }

  // The results files of the holder filled with points.
  void Save(const std::vector<STAB_POINT>& points, const std::string& name, std::string& text, XML_TB_DOC& xml) {
    testing::internal::CaptureStderr();
    TARN_OUT out;
    out.UpdateStabil(1, points.data(), kNV, kNH, nullptr, 0, 0, 0);
    const bool ok_txt = out.SaveTXT((folder_ + name + ".txt").c_str(), SAVE_STABILITY);
    const bool ok_xml = out.SaveXML((folder_ + name + ".xml").c_str(), SAVE_STABILITY);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok_txt);
    EXPECT_TRUE(ok_xml);
    text = tarn_test::read_file(folder_ + name + ".txt");
    EXPECT_TRUE(xml.load(folder_ + name + ".xml")) << xml.load_error;
  }

  sample_run::AIRCRAFT data_;
  std::string folder_;
  std::unique_ptr<ANALYSIS_ENGINE> engine_;
  std::vector<STAB_POINT> points_;
};

// The lines of the tables (from the heading to the first note section),
// without those of the given condition.
std::vector<std::string> table_lines(const std::string& text, const CONDITION* without = nullptr) {
  const size_t begin = text.find("\tSTABILITY");
  const size_t end = text.find("\n\tUnidentified and unstable roots");
  std::istringstream in(text.substr(begin, end - begin));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    double h = 0, mach = 0, tas = 0;
    if (without && std::sscanf(line.c_str(), "%lf %lf %lf", &h, &mach, &tas) == 3 && h == without->first &&
        std::fabs(tas - without->second) < 0.05)
      continue;
    lines.push_back(line);
  }
  return lines;
}

TEST_F(UntrimmedResults, EveryConditionAskedIsAccountedForWithItsReason) {
  std::set<CONDITION> failed;
  std::vector<std::string> reasons;
  int alpha = 0, elevator = 0;
  for (const STAB_POINT& p : points_) {
    if (p.iTrimFail == 0) continue;
    failed.insert({p.dH, std::round(p.dTAS)});
    const std::string reason = p.cTrimFailure;
    reasons.push_back(reason);
    alpha += reason.rfind("trim failed: angle of attack ", 0) == 0 ? 1 : 0;
    elevator += reason.rfind("trim failed: elevator ", 0) == 0 && reason.find("beyond its travel of 4 deg") != std::string::npos
                    ? 1
                    : 0;
  }
  // The slowest airspeed at sea level and the three slowest at 10000 m
  // need too much angle of attack; 55 m/s at 10000 m more elevator than
  // 4 deg (it trims with about 4.1 deg with the full travel).
  const std::set<CONDITION> expected = {{0, 25}, {10000, 25}, {10000, 35}, {10000, 45}, {10000, 55}};
  ASSERT_EQ(failed, expected);
  EXPECT_EQ(alpha, 4);
  EXPECT_EQ(elevator, 1);

  std::string text;
  XML_TB_DOC xml;
  Save(points_, "grid", text, xml);
  // The section after the tables: exactly the failed conditions, in grid
  // order, each with the trim's reason.
  const size_t at = text.find("\n\tConditions that did not trim\n\n\t5 of 12 conditions did not trim\n");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_GT(at, text.find("Unidentified and unstable roots"));
  std::string listed;
  size_t k = 0;
  for (const STAB_POINT& p : points_) {
    if (p.iTrimFail == 0) continue;
    char line[200];
    std::snprintf(line, sizeof line, "\tH = %.2f m, TAS = %.1f m/s: %s\n", p.dH, p.dTAS, reasons[k++].c_str());
    listed += line;
  }
  EXPECT_NE(text.find(listed, at), std::string::npos) << listed << "\n" << text.substr(at);
  // The notes count the conditions asked.
  const size_t note = text.find("\t5 of 12 conditions did not trim\n");
  EXPECT_LT(note, at);
  EXPECT_GT(note, text.find("Unidentified and unstable roots"));
  EXPECT_EQ(text.find(" of 7 conditions"), std::string::npos) << text;
  // The tables hold no row of a failed condition.
  for (const std::string& line : table_lines(text)) {
    double h = 0, mach = 0, tas = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf", &h, &mach, &tas) == 3) {
      EXPECT_EQ(failed.count({h, std::round(tas)}), 0u) << line;
    }
  }
  // Sea level is analysed at 10 m: one line says so.
  EXPECT_NE(text.find("\n\tAltitudes below 10 m are analysed at 10 m; their rows show the altitude asked\n"),
            std::string::npos);

  // The XML file: the counts, the conditions and their reasons.
  const std::string st = "root.Output_1.Stability";
  std::vector<double> values;
  int rows = 0, cols = 0;
  ASSERT_TRUE(xml.readMatrix(st + ".Conditions", values, rows, cols));
  EXPECT_EQ(values, (std::vector<double>{12, 5}));
  ASSERT_TRUE(xml.readMatrix(st + ".TrimFailed.Val", values, rows, cols));
  ASSERT_EQ(rows, 5);
  ASSERT_EQ(cols, 2);
  std::set<CONDITION> in_xml;
  for (int r = 0; r < rows; ++r) in_xml.insert({values[r * 2], std::round(values[r * 2 + 1])});
  EXPECT_EQ(in_xml, expected);
  std::vector<std::string> xml_reasons;
  ASSERT_TRUE(xml.readCellStrings(st + ".TrimFailed.Reason", xml_reasons));
  EXPECT_EQ(xml_reasons, reasons);
  std::string xml_note;
  ASSERT_TRUE(xml.readString(st + ".Note", xml_note));
  EXPECT_EQ(xml_note, "Altitudes below 10 m are analysed at 10 m; their rows show the altitude asked");

  // One more condition fails (its trim marked as failed): the tables lose
  // exactly its rows and are otherwise the same, byte for byte; the list
  // and the counts take it in.
  std::vector<STAB_POINT> more = points_;
  STAB_POINT& p = more[2];  // 0 m, 45 m/s
  ASSERT_EQ(p.iTrimFail, 0);
  p.iTrimFail = 1;
  std::snprintf(p.cTrimFailure, sizeof p.cTrimFailure, "trim failed: the trim equations found no solution");
  std::string text_more;
  XML_TB_DOC xml_more;
  Save(more, "more", text_more, xml_more);
  const CONDITION removed = {0.0, 45.0};
  EXPECT_EQ(table_lines(text_more), table_lines(text, &removed));
  EXPECT_NE(text_more.find("\t6 of 12 conditions did not trim\n\tH = 0.00 m, TAS = 25.0 m/s: "), std::string::npos);
  EXPECT_NE(text_more.find("\tH = 0.00 m, TAS = 45.0 m/s: trim failed: the trim equations found no solution\n"),
            std::string::npos);
  ASSERT_TRUE(xml_more.readMatrix(st + ".Conditions", values, rows, cols));
  EXPECT_EQ(values, (std::vector<double>{12, 6}));
}

// Without failed conditions nor altitudes below 10 m the files carry no
// such section, and the XML only the counts.
TEST_F(UntrimmedResults, AGridThatTrimsEverywhereHasNoSuchSection) {
  std::vector<STAB_POINT> trimmed;
  for (const STAB_POINT& p : points_)
    if (p.iTrimFail == 0 && p.dH > 0) trimmed.push_back(p);
  ASSERT_GE(trimmed.size(), 2u);
  trimmed.resize(2);
  testing::internal::CaptureStderr();
  TARN_OUT out;
  out.UpdateStabil(1, trimmed.data(), 2, 1, nullptr, 0, 0, 0);
  ASSERT_TRUE(out.SaveTXT((folder_ + "ok.txt").c_str(), SAVE_STABILITY));
  ASSERT_TRUE(out.SaveXML((folder_ + "ok.xml").c_str(), SAVE_STABILITY));
  testing::internal::GetCapturedStderr();
  const std::string text = tarn_test::read_file(folder_ + "ok.txt");
  EXPECT_EQ(text.find("did not trim"), std::string::npos) << text;
  EXPECT_EQ(text.find("Altitudes below"), std::string::npos) << text;
  XML_TB_DOC xml;
  ASSERT_TRUE(xml.load(folder_ + "ok.xml"));
  std::vector<double> values;
  int rows = 0, cols = 0;
  ASSERT_TRUE(xml.readMatrix("root.Output_1.Stability.Conditions", values, rows, cols));
  EXPECT_EQ(values, (std::vector<double>{2, 0}));
  EXPECT_FALSE(xml.findField("root.Output_1.Stability.TrimFailed", "1").element);
}

}  // namespace
