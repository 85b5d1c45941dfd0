// Every root of the closed loop is in the results once. The F-16 sample is
// analysed closed loop at one condition at a time, as a batch run does (the
// open loop, then the closed loop with its gain sweep), and the closed-loop
// matrix the analysis used last is decomposed here with the library's
// nonsymmetric eigen solver, apart from the recognition. Each root of that
// matrix must stand in a mode row ("FCS results") or in the list of the
// other roots ("FCS unidentified and unstable roots"): in the text results
// file, in the XML results file (the FCS mode tables and FCSOther) and, for
// the roots no mode row shows, in the grid report. A root of multiplicity
// one stands in one row only, a pair by its member with Im > 0; the
// unstable note's largest root is the largest real part of all the
// matrix's roots, those of the channel states included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/xml_tb_doc.h"
#include "analysis/analysis_engine.h"
#include "analysis/closed_loop_modes.h"
#include "analysis/tarn_output.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "linalg.h"
#include "simulation/acf_buffer.h"
#include "tests/simulation/sample_run.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kNcl = ACF_LINEAR_BLOCK::kNcl;
// Half a unit of the last printed decimal of the results file (%10.4f),
// and a little for the rounding of the value itself.
constexpr double kPrinted = 0.5e-4 + 1e-9;

using ROOT = std::complex<double>;

struct CASE {
  const char* name;
  double h, v;
  std::vector<int> loops;
};
void PrintTo(const CASE& c, std::ostream* os) { *os << c.name; }

const std::vector<int> kPitch = {LOOP_PILOT_E, LOOP_SAS_E};
const std::vector<int> kEveryPilot = {LOOP_PILOT_E, LOOP_PILOT_A, LOOP_PILOT_R};

// One condition analysed: its open and closed-loop points and the
// closed-loop matrix of the sweep's last step (the one the results show).
struct ANALYSED {
  STAB_POINT open, fcs;
  std::vector<double> a;  // kNcl x kNcl, row-major
};

void analyse(const CASE& c, ANALYSED& out) {
  sample_run::AIRCRAFT data = sample_run::load("f16/");
  ASSERT_TRUE(data);
  const std::string folder = tarn_test::make_temp_dir("every_closed_root") + "/";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::unique_ptr<ANALYSIS_ENGINE> engine(new ANALYSIS_ENGINE());
  engine->pAirplane = &data->Airplane;
  engine->iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
  for (int k : c.loops) engine->iSwitch[k] = 1;
  engine->SetEnvelope(folder.c_str(), c.v, c.v, c.h, c.h, 1, 1, 0);
  const bool ok = engine->AnalyseEnvelope(nullptr);
  if (ok && engine->StabilOut && engine->StabilOutFcs) {
    out.open = engine->StabilOut[0];
    out.fcs = engine->StabilOutFcs[0];
  }
  const ACF_LINEAR_BLOCK& lin = engine->Acf->Buffer().Linear;
  out.a.assign(&lin.dAcl[0][0], &lin.dAcl[0][0] + kNcl * kNcl);
  engine.reset();
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ok);
  ASSERT_EQ(out.fcs.iTrimFail, 0);
}

// Eigenvalues of the n x n row-major matrix a, by the library's solver.
std::vector<ROOT> eigenvalues(const std::vector<double>& a, int n) {
  alglib::real_2d_array m;
  m.setlength(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m(i, j) = a[static_cast<size_t>(i * n + j)];
  alglib::real_1d_array wr, wi;
  alglib::real_2d_array vl, vr;
  std::vector<ROOT> roots;
  if (!alglib::rmatrixevd(m, n, 0, wr, wi, vl, vr)) return roots;
  for (int i = 0; i < n; ++i) roots.push_back({wr[i], wi[i]});
  return roots;
}

// A row shows root z when its Re and Im print as z's Re and |Im|.
bool shows(const ROOT& row, const ROOT& z) {
  return std::fabs(row.real() - z.real()) <= kPrinted && std::fabs(row.imag() - std::fabs(z.imag())) <= kPrinted;
}

// Rows of a results text part: the FCS mode tables and the FCS list.
struct ROWS {
  std::vector<ROOT> mode, other;
  std::vector<std::string> other_lines;
  std::string notes;  // the FCS list's note lines
};

ROWS text_rows(const std::string& text) {
  ROWS r;
  std::istringstream in(text);
  std::string line;
  int part = 0;  // 1: FCS mode tables, 2: FCS list
  while (std::getline(in, line)) {
    if (line == "\tFCS results") part = 1;
    else if (line == "\tTrim results" || line == "\tConditions that did not trim") part = 0;
    else if (line == "\tFCS unidentified and unstable roots") part = 2;
    double v[7];
    const bool row = std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                                 &v[5], &v[6]) == 7;
    if (part == 1 && row) r.mode.push_back({v[5], v[6]});
    if (part == 2 && row) {
      r.other.push_back({v[5], v[6]});
      r.other_lines.push_back(line);
    }
    if (part == 2 && !row && line.size() > 1 && line[0] == '\t') r.notes += line + "\n";
  }
  return r;
}

// Rows of an XML table: columns 5 and 6 are Re and Im.
std::vector<ROOT> xml_roots(const XML_TB_DOC& doc, const std::string& path) {
  std::vector<double> v;
  int rows = 0, cols = 0;
  std::vector<ROOT> out;
  if (!doc.readMatrix(path, v, rows, cols) || cols < 7) return out;
  for (int r = 0; r < rows; ++r) {
    const size_t row = static_cast<size_t>(r * cols);
    out.push_back({v[row + 5], v[row + 6]});
  }
  return out;
}

// The roots of the matrix, each pair by its member with Im >= 0.
std::vector<ROOT> upper(const std::vector<ROOT>& roots) {
  std::vector<ROOT> out;
  for (const ROOT& z : roots)
    if (z.imag() >= 0.0) out.push_back(z);
  return out;
}

// How many of the roots print as z does (its multiplicity as printed).
int printed_multiplicity(const std::vector<ROOT>& roots, const ROOT& z) {
  int n = 0;
  for (const ROOT& w : roots)
    n += std::fabs(w.real() - z.real()) <= 2 * kPrinted && std::fabs(w.imag() - z.imag()) <= 2 * kPrinted ? 1 : 0;
  return n;
}

// Every root stands in a mode row or the list; a root of multiplicity one
// in exactly one row.
void expect_each_root_once(const std::vector<ROOT>& roots, const std::vector<ROOT>& mode,
                           const std::vector<ROOT>& other, const std::string& where) {
  for (const ROOT& z : upper(roots)) {
    int rows = 0;
    for (const ROOT& r : mode) rows += shows(r, z) ? 1 : 0;
    for (const ROOT& r : other) rows += shows(r, z) ? 1 : 0;
    EXPECT_GE(rows, 1) << where << ": root " << z << " is in no row";
    if (printed_multiplicity(upper(roots), z) == 1) {
      EXPECT_LE(rows, 1) << where << ": root " << z << " in " << rows << " rows";
    }
  }
  // And no row shows what is not a root of the matrix.
  for (const std::vector<ROOT>* part : {&mode, &other})
    for (const ROOT& r : *part) {
      bool root = false;
      for (const ROOT& z : roots) root = root || shows(r, z);
      EXPECT_TRUE(root) << where << ": row " << r << " is no root of the matrix";
    }
}

class ClosedLoopEveryRoot : public testing::TestWithParam<CASE> {};

TEST_P(ClosedLoopEveryRoot, EachRootOfTheMatrixIsInTheResultsOnce) {
  const CASE& c = GetParam();
  ANALYSED run;
  ASSERT_NO_FATAL_FAILURE(analyse(c, run));
  const std::vector<ROOT> roots = eigenvalues(run.a, kNcl);
  ASSERT_EQ(roots.size(), static_cast<size_t>(kNcl));

  const std::string folder = tarn_test::make_temp_dir("every_closed_root_out") + "/";
  testing::internal::CaptureStderr();
  TARN_OUT out;
  out.UpdateStabil(1, &run.open, 1, 1, &run.fcs, 1, 1, 1);
  const bool ok_txt = out.SaveTXT((folder + "res.txt").c_str(), SAVE_STABILITY);
  const bool ok_xml = out.SaveXML((folder + "res.xml").c_str(), SAVE_STABILITY);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ok_txt);
  ASSERT_TRUE(ok_xml);

  // The results text.
  const std::string text = tarn_test::read_file(folder + "res.txt");
  const ROWS rows = text_rows(text);
  {
    SCOPED_TRACE(text.substr(text.find("\tFCS results")));
    expect_each_root_once(roots, rows.mode, rows.other, "text");
  }
  // A listed root is named unidentified or channel root, never by a mode:
  // a root a mode row shows is not listed again.
  for (const std::string& line : rows.other_lines)
    EXPECT_TRUE(line.find(" unidentified") != std::string::npos || line.find(" channel root") != std::string::npos)
        << line;

  // The unstable note names the largest real part of the matrix's roots,
  // whichever states lead them.
  double largest = -HUGE_VAL;
  for (const ROOT& z : roots) largest = std::max(largest, z.real());
  const size_t note = rows.notes.find("(largest ");
  if (largest > 1e-6) {
    ASSERT_NE(note, std::string::npos) << rows.notes;
    double named = 0.0;
    ASSERT_EQ(std::sscanf(rows.notes.c_str() + note, "(largest %lf", &named), 1) << rows.notes;
    EXPECT_NEAR(named, largest, kPrinted) << rows.notes;
  } else {
    EXPECT_EQ(note, std::string::npos) << rows.notes;
  }

  // The XML results: the FCS mode tables and the FCS list.
  XML_TB_DOC doc;
  ASSERT_TRUE(doc.load(folder + "res.xml")) << doc.load_error;
  const std::string st = "root.Output_1.Stability";
  std::vector<ROOT> xml_mode;
  for (const char* m : {"Phugoid", "Short_Period", "Dutch_Roll", "Roll", "Spiral", "Roll_Spiral"})
    for (const ROOT& z : xml_roots(doc, st + ".FCS." + m)) xml_mode.push_back(z);
  expect_each_root_once(roots, xml_mode, xml_roots(doc, st + ".FCSOther"), "XML");

  // The grid report of the open and closed sets, as the stability tab
  // shows it: its closed-loop set lists every root of the matrix in its
  // table of the eight or among its other roots.
  testing::internal::CaptureStderr();
  std::string report;
  {
    CRITERIA_CHARTS charts;
    charts.SetSetNames(0, "", " FCS");
    charts.SetData(&run.open, 1, 1, &run.fcs, 1, 1, 1);
    report = charts.ReportText(1);
  }
  testing::internal::GetCapturedStderr();
  const size_t second = report.rfind("\tStability analysis - Results\n");
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(second, report.find("\tStability analysis - Results\n"));
  std::istringstream in(report.substr(second));
  std::string line;
  std::vector<ROOT> listed;
  while (std::getline(in, line)) {
    int index = 0;
    double re = 0, im = 0;
    if (line.find(" - (") != std::string::npos && std::sscanf(line.c_str(), "%d %lf %lf", &index, &re, &im) == 3)
      listed.push_back({re, std::fabs(im)});
    const size_t at = line.find("[m/s] ");
    if (line.rfind("\tPoint ", 0) == 0 && at != std::string::npos &&
        std::sscanf(line.c_str() + at + 6, "%lf %lf", &re, &im) == 2)
      listed.push_back({re, im});
  }
  for (const ROOT& z : upper(roots)) {
    bool found = false;
    // The report prints five decimals.
    for (const ROOT& r : listed)
      found = found || (std::fabs(r.real() - z.real()) <= 0.5e-5 + 1e-9 && std::fabs(r.imag() - z.imag()) <= 0.5e-5 + 1e-9);
    EXPECT_TRUE(found) << "report: root " << z << " is not in it";
  }
}

// A closed loop whose aircraft block has the real roots -1 .. -8, root
// -(i+1) moving state i alone, and whose channel states are frozen at -50
// (driven by nothing). All eight reference roots lie at -1.1, each with
// its eigenvector on one state: a place takes the nearest root no other
// place holds whose state has the parity of its own (even: u, w, q, theta;
// odd: v, p, r, phi). With five even places and four even roots the fifth
// even place finds none: it holds the nearest free root and names no mode.
TEST(ModeRecognitionPlaces, EachPlaceTakesARootNoOtherPlaceHoldsOrNamesNoMode) {
  struct PLACES_CASE {
    const char* name;
    int state[LIN_STATE_COUNT];  // the reference vector's state, by place
    double root[LIN_STATE_COUNT];  // the root each place must hold
    int unnamed;                   // the place that names no mode, or -1
  } cases[] = {
      {"one state per place", {0, 1, 2, 3, 4, 5, 6, 7}, {-1, -2, -3, -4, -5, -6, -7, -8}, -1},
      {"five even places", {0, 2, 4, 6, 0, 1, 3, 5}, {-1, -3, -5, -7, -2, -4, -6, -8}, 4},
  };
  for (const PLACES_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CLOSED_LOOP_MODEL> model(new CLOSED_LOOP_MODEL());
    for (int i = 0; i < kNcl; ++i) model->dA[i][i] = i < LIN_STATE_COUNT ? -(i + 1.0) : -50.0;
    model->dX0[LIN_U] = 100.0;
    model->dMAC = 3.0;
    model->dSpan = 10.0;
    model->dLD = 10.0;
    EIGEN_RESULT reference;
    for (int k = 0; k < LIN_STATE_COUNT; ++k) {
      reference.dRe[k] = -1.1;
      reference.dVecRe[c.state[k]][k] = 1.0;
    }
    std::unique_ptr<MODE_RECOGNITION> rec(new MODE_RECOGNITION());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = rec->Run(*model, reference);
    EIGEN_RESULT result;
    rec->GetResults(result);
    rec.reset();
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    for (int k = 0; k < LIN_STATE_COUNT; ++k) EXPECT_NEAR(result.dRe[k], c.root[k], 1e-12) << "place " << k;
    if (c.unnamed >= 0) {
      // Its root moves v alone, a real root: the spiral by its vector, but
      // the place was not looking for a lateral root.
      EXPECT_EQ(result.iMode[c.unnamed], MODE_UNIDENTIFIED);
      EXPECT_EQ(result.iMode[5], MODE_ROLL);    // p
      EXPECT_EQ(result.iMode[6], MODE_SPIRAL);  // r
    } else {
      // Named by their vectors: v and r real give the spiral, p the roll.
      EXPECT_EQ(result.iMode[1], MODE_SPIRAL);
      EXPECT_EQ(result.iMode[3], MODE_ROLL);
      EXPECT_EQ(result.iMode[5], MODE_SPIRAL);
    }
    // The eight aircraft roots are held; beside them only the frozen
    // channels' root, once.
    ASSERT_EQ(result.nChannel, 1);
    EXPECT_NEAR(result.dChannelRe[0], -50.0, 1e-9);
    EXPECT_EQ(result.iChannelAircraft[0], 0);
    EXPECT_EQ(result.iClosedLoop, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    F16, ClosedLoopEveryRoot,
    testing::Values(CASE{"pitch pilot and damper, 1000 m, 200 m/s", 1000, 200, kPitch},
                    CASE{"every pilot, 1000 m, 250 m/s", 1000, 250, kEveryPilot},
                    CASE{"pitch pilot and damper, 5000 m, 250 m/s", 5000, 250, kPitch},
                    CASE{"every pilot, 5000 m, 250 m/s", 5000, 250, kEveryPilot}),
    [](const testing::TestParamInfo<CASE>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

}  // namespace
