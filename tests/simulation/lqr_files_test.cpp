// The regulator's gain file and design matrices file: layout, round trips
// (also under a comma-decimal locale and with CR LF line ends), where the
// matrices file lands, and the refusal of missing, malformed and oversized
// files at their line and field, which must leave the tables held as they
// were.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "simulation/lqr_control.h"
#include "tests/simulation/lqr_test_support.h"

namespace {

using lqr_test::fill_grid;
using lqr_test::make_regulator;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// A value that prints and reads back exactly in a 26-wide, 17-decimal field.
double exact_value(std::mt19937& gen) {
  std::uniform_real_distribution<double> u(0.1, 9.9e6);
  std::uniform_int_distribution<int> sign(0, 1);
  return (sign(gen) ? -1.0 : 1.0) * u(gen);
}

class LqrFiles : public lqr_test::InTempFolder {
 protected:
  // Runs f with the standard streams captured into out_ and err_.
  template <class F>
  auto Quiet(F f) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto r = f();
    out_ = testing::internal::GetCapturedStdout();
    err_ = testing::internal::GetCapturedStderr();
    return r;
  }
  // A 3 x 4 grid with every field of every record set.
  void FillDesign(LQR_CONTROL& lqr) {
    std::mt19937 gen(99);
    fill_grid(lqr, {500.0, 2500.5, 4500.25}, {120.0, 150.5, 181.0, 211.75});
    for (int32_t p = 0; p < lqr.n_Tab; ++p) {
      FCS_OUT& o = lqr.Tab_Out[p];
      for (double& k : o.K) k = exact_value(gen);
      o.K[3] = 0.0;
      o.dEAS = exact_value(gen);
      o.dIAS = exact_value(gen);
      o.dMa = 0.5 + 0.01 * p;
      o.iFlagE = p % 3 - 1;
      o.iFlag = p == 5 ? 0 : 1;
      o.iErr = p == 6 ? -4 : 0;
      FCS_INP& in = lqr.Tab_Inp[p];
      in.dH = o.dH;
      in.dTAS = o.dTAS;
      in.dMa = o.dMa;
      in.dRho = 1.25 + p;
      in.iFlag = o.iFlag;
      for (double& a : in.A) a = exact_value(gen);
      for (double& b : in.B) b = exact_value(gen);
      for (int k = 0; k < 64; ++k) in.C[k] = 0.5 * (k % 7);
      for (int k = 0; k < 24; ++k) {
        in.D[k] = -0.5 * (k % 3);
        in.S[k] = 0.5 * (k % 5);
      }
      for (int k = 0; k < 8; ++k) in.Q[k * 9] = 10.125 + k;
      for (int k = 0; k < 3; ++k) in.R[k * 4] = 2.5 + k;
    }
  }
  static void ExpectSameGains(const LQR_CONTROL& a, const LQR_CONTROL& b) {
    ASSERT_EQ(a.n_H, b.n_H);
    ASSERT_EQ(a.n_Vel, b.n_Vel);
    ASSERT_EQ(a.n_Tab, b.n_Tab);
    for (int32_t i = 0; i < a.n_H; ++i) EXPECT_EQ(a.H_env[i], b.H_env[i]);
    for (int32_t j = 0; j < a.n_Vel; ++j) EXPECT_EQ(a.V_env[j], b.V_env[j]);
    for (int32_t p = 0; p < a.n_Tab; ++p) {
      const FCS_OUT &x = a.Tab_Out[p], &y = b.Tab_Out[p];
      EXPECT_EQ(x.dTAS, y.dTAS) << p;
      EXPECT_EQ(x.dEAS, y.dEAS) << p;
      EXPECT_EQ(x.dIAS, y.dIAS) << p;
      EXPECT_EQ(x.dMa, y.dMa) << p;
      EXPECT_EQ(x.dH, y.dH) << p;
      EXPECT_EQ(x.iFlagE, y.iFlagE) << p;
      EXPECT_EQ(x.iFlag, y.iFlag) << p;
      EXPECT_EQ(x.iErr, y.iErr) << p;
      for (int g = 0; g < kLqrGains; ++g) EXPECT_EQ(x.K[g], y.K[g]) << p << " " << g;
    }
  }
  std::string out_, err_;
};

TEST_F(LqrFiles, OnePointGainFileHasItsExactLayout) {
  auto lqr = make_regulator();
  fill_grid(*lqr, {3000.0}, {150.0});
  lqr->Tab_Out[0].iErr = 0;
  ASSERT_EQ(Quiet([&] { return lqr->Fcs_Write("gains.out"); }), 0);
  EXPECT_EQ(out_, "LQR_CONTROL::Fcs_Write gains.out\n");
  std::vector<std::string> lines = lines_of(tarn_test::read_file("gains.out"));
  ASSERT_EQ(lines.size(), 5u + 1u + 9u + 1u + 3u);
  EXPECT_EQ(lines[0], "Envelope points:  n_H = 1  n_Vel = 1");
  EXPECT_EQ(lines[1], "H_env");
  EXPECT_EQ(lines[2], std::string(4, ' ') + "3000.00000000000000000");
  EXPECT_EQ(lines[3], "V_env");
  EXPECT_EQ(lines[4], std::string(5, ' ') + "150.00000000000000000");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "-------- Point = 0  i_H = 0  j_V = 0");
  EXPECT_EQ(lines[7], "iFlag = 1");
  EXPECT_EQ(lines[8], "iFlagE= 0");
  EXPECT_EQ(lines[9], "dH    = 3000.00000000000000000");
  EXPECT_EQ(lines[10], "dTAS  = 150.00000000000000000");
  EXPECT_EQ(lines[11], "dIAS  = 0.00000000000000000");
  EXPECT_EQ(lines[12], "dEAS  = 0.00000000000000000");
  EXPECT_EQ(lines[13], "dMa   = 0.00000000000000000");
  EXPECT_EQ(lines[14], "iErr  = 0");
  EXPECT_EQ(lines[15], "K[0]");
  for (int i = 0; i < 3; ++i) {
    const std::string& row = lines[16 + i];
    ASSERT_EQ(row.size(), 8u * 26u);
    for (int j = 0; j < 8; ++j)
      EXPECT_NEAR(std::stod(row.substr(26 * j, 26)), lqr->Tab_Out[0].K[i + 3 * j], 1e-15);
  }
}

TEST_F(LqrFiles, GainFileReadsBackEveryValue) {
  auto lqr = make_regulator();
  FillDesign(*lqr);
  ASSERT_EQ(Quiet([&] { return lqr->Fcs_Write("gains.out"); }), 0);
  auto back = make_regulator();
  back->iPolyMode = 3;
  ASSERT_EQ(Quiet([&] { return back->Init("gains.out"); }), 0) << err_;
  EXPECT_EQ(back->iPolyMode, 0);
  ExpectSameGains(*lqr, *back);
  EXPECT_EQ(back->H_min, 500.0);
  EXPECT_EQ(back->H_max, 4500.25);
  EXPECT_EQ(back->V_min, 120.0);
  EXPECT_EQ(back->V_max, 211.75);
  EXPECT_EQ(out_, "LQR_CONTROL::Init  : gains.out\nLQR_CONTROL::Fcs_Read_Out ---> Finished\n");
  // A new regulator's empty tables are replaced without a word.
  EXPECT_EQ(err_.find("WARNING! LQR tables exist"), std::string::npos) << err_;
  EXPECT_NE(err_.find("LQR_CONTROL::Fcs_Read_Out gains.out\n"), std::string::npos) << err_;
  EXPECT_NE(err_.find(" Delete tab: Tab_Out address = "), std::string::npos);
  // The loaded table schedules gains.
  double K[kLqrGains];
  EXPECT_EQ(back->TableGains(K, 4500.25, 211.75), 0);
  EXPECT_EQ(K[0], lqr->Tab_Out[11].K[0]);
  // Point 5 (2500.5 m, 150.5 m/s) was not designed: a condition that
  // leans on it is refused; the designed point beside it has its own gains.
  EXPECT_EQ(back->TableGains(K, 1500.0, 135.0), kLqrCornerNotDesigned);
  EXPECT_EQ(back->TableGains(K, 500.0, 120.0), 0);
  EXPECT_EQ(K[5], lqr->Tab_Out[0].K[5]);
  // Reading over tables that hold a grid says that they are replaced.
  ASSERT_EQ(Quiet([&] { return back->Init("gains.out"); }), 0) << err_;
  EXPECT_NE(err_.find("LQR_CONTROL::Fcs_Read_Out  WARNING! LQR tables exist! Overwriting\n"
                      "LQR_CONTROL::Fcs_Read_Out gains.out\n"),
            std::string::npos)
      << err_;
}

TEST_F(LqrFiles, RoundTripHoldsUnderACommaLocaleAndWithCrLf) {
  auto lqr = make_regulator();
  FillDesign(*lqr);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  int32_t written = Quiet([&] { return lqr->Fcs_Write("gains.out"); });
  auto back = make_regulator();
  int32_t read = Quiet([&] { return back->Fcs_Read_Out("gains.out"); });
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(written, 0);
  ASSERT_EQ(read, 0);
  ExpectSameGains(*lqr, *back);
  EXPECT_EQ(tarn_test::read_file("gains.out").find(','), std::string::npos);

  ASSERT_TRUE(
      tarn_test::write_file("crlf.out", tarn_test::to_crlf(tarn_test::read_file("gains.out"))));
  auto crlf = make_regulator();
  ASSERT_EQ(Quiet([&] { return crlf->Fcs_Read_Out("crlf.out"); }), 0);
  ExpectSameGains(*lqr, *crlf);
}

TEST_F(LqrFiles, MatricesFileGoesToTheCurrentFolderAndReadsBack) {
  ASSERT_EQ(mkdir("fcs", 0755), 0);
  auto lqr = make_regulator();
  FillDesign(*lqr);
  ASSERT_EQ(Quiet([&] { return lqr->Fcs_Write("fcs/LQRmatrices.out"); }), 0);
  EXPECT_FALSE(tarn_test::read_file("fcs/LQRmatrices.out").empty());
  EXPECT_TRUE(tarn_test::read_file("fcs/FcsMatrices.Inp").empty());
  std::string text = tarn_test::read_file("FcsMatrices.Inp");
  ASSERT_FALSE(text.empty());
  std::vector<std::string> lines = lines_of(text);
  EXPECT_EQ(lines[0], "Envelope points:  n_H = 3  n_Vel = 4");
  EXPECT_EQ(lines[6], "-------- Point = 0  i_H = 0  j_V = 0");
  EXPECT_EQ(lines[7], "iFlag = 1");
  EXPECT_EQ(lines[8], "dH    = 500.00000000000000000");
  EXPECT_EQ(lines[9], "dVel  = 120.00000000000000000");
  EXPECT_EQ(lines[11], "dRho  = 1.25000000000000000");
  EXPECT_EQ(lines[12], "A[0]");
  EXPECT_NE(text.find("\nC[11]\n  0.0  0.5  1.0  1.5  2.0  2.5  3.0  0.0\n"), std::string::npos);
  EXPECT_NE(text.find("\nR[11]\n     2.50000     0.00000     0.00000\n"), std::string::npos);

  auto back = make_regulator();
  ASSERT_EQ(Quiet([&] { return back->Fcs_Read_Inp("FcsMatrices.Inp"); }), 0) << out_;
  ASSERT_EQ(back->n_Tab, 12);
  EXPECT_TRUE(back->HasDesignInputs());
  EXPECT_FALSE(back->HasGainTable());  // the old gains belong to another grid
  for (int32_t p = 0; p < 12; ++p) {
    const FCS_INP &x = lqr->Tab_Inp[p], &y = back->Tab_Inp[p];
    EXPECT_EQ(x.iFlag, y.iFlag);
    EXPECT_EQ(x.dH, y.dH);
    EXPECT_EQ(x.dTAS, y.dTAS);
    EXPECT_EQ(x.dMa, y.dMa);
    EXPECT_EQ(x.dRho, y.dRho);
    EXPECT_EQ(std::memcmp(x.A, y.A, sizeof x.A), 0) << p;
    EXPECT_EQ(std::memcmp(x.B, y.B, sizeof x.B), 0) << p;
    EXPECT_EQ(std::memcmp(x.C, y.C, sizeof x.C), 0) << p;
    EXPECT_EQ(std::memcmp(x.D, y.D, sizeof x.D), 0) << p;
    EXPECT_EQ(std::memcmp(x.Q, y.Q, sizeof x.Q), 0) << p;
    EXPECT_EQ(std::memcmp(x.R, y.R, sizeof x.R), 0) << p;
    EXPECT_EQ(std::memcmp(x.S, y.S, sizeof x.S), 0) << p;
  }
}

TEST_F(LqrFiles, MissingGainFileKeepsTheTableHeld) {
  auto lqr = make_regulator();
  fill_grid(*lqr, {1000.0, 2000.0}, {100.0, 200.0});
  lqr->iPolyMode = 2;
  EXPECT_EQ(Quiet([&] { return lqr->Init("no_such.out"); }), 1);
  EXPECT_NE(err_.find("LQR_CONTROL::Fcs_Read_Out  File opening error ---> exit(0)\n"),
            std::string::npos);
  EXPECT_EQ(lqr->sReadError, folder() + "/no_such.out: " + std::strerror(ENOENT));
  EXPECT_EQ(lqr->iPolyMode, 2);
  EXPECT_EQ(lqr->n_H, 2);
  EXPECT_EQ(lqr->n_Vel, 2);
  EXPECT_TRUE(lqr->HasGainTable());
  EXPECT_TRUE(lqr->HasDesignInputs());
  EXPECT_EQ(lqr->H_max, 2000.0);
  EXPECT_EQ(lqr->V_max, 200.0);
  double K[kLqrGains];
  EXPECT_EQ(lqr->TableGains(K, 1500.0, 150.0), 0);
  EXPECT_NEAR(K[3], lqr_test::bilinear_gain(3, 1500.0, 150.0), 1e-12);
  // What is held can still be saved.
  EXPECT_EQ(Quiet([&] { return lqr->Fcs_Write("gains.out"); }), 0);
  EXPECT_FALSE(tarn_test::read_file("gains.out").empty());
  // Dropped on purpose, nothing is left to look up or save.
  Quiet([&] {
    lqr->DropGainTable();
    return 0;
  });
  EXPECT_FALSE(lqr->HasGainTable());
  EXPECT_EQ(lqr->TableGains(K, 1500.0, 150.0), kLqrNoTable);
  EXPECT_EQ(lqr->PolyGains(K, 1500.0, 150.0), kLqrNoTable);
  double d[3] = {};
  const double rates[6] = {};
  EXPECT_EQ(lqr->Control(d[0], d[1], d[2], 1500.0, 150.0, rates, 0.0, 0.0), -1);
  EXPECT_EQ(Quiet([&] { return lqr->Fcs_Write("none.out"); }), 1);
  EXPECT_EQ(out_, "LQR_CONTROL::Fcs_Write  WARNING! LQR tables do not exist! Nothing is saved!\n");
  EXPECT_TRUE(tarn_test::read_file("none.out").empty());
}

TEST_F(LqrFiles, LoadedGainsAreSavedWithoutForeignDesignInputs) {
  auto lqr = make_regulator();
  FillDesign(*lqr);
  ASSERT_EQ(Quiet([&] { return lqr->Fcs_Write("gains.out"); }), 0);
  ASSERT_EQ(std::remove("FcsMatrices.Inp"), 0);
  auto other = make_regulator();
  ASSERT_EQ(Quiet([&] { return other->Init("gains.out"); }), 0);
  EXPECT_FALSE(other->HasDesignInputs());
  ASSERT_EQ(Quiet([&] { return other->Fcs_Write("copy.out"); }), 0);
  EXPECT_NE(out_.find("FcsMatrices.Inp is not written"), std::string::npos);
  EXPECT_TRUE(tarn_test::read_file("FcsMatrices.Inp").empty());
  EXPECT_EQ(tarn_test::read_file("copy.out"), tarn_test::read_file("gains.out"));
  // Nor can a point be designed from them.
  EXPECT_EQ(Quiet([&] { return other->Synthesis(0, 0); }), 0.0);
}

TEST_F(LqrFiles, UncreatableGainFileIsReported) {
  auto lqr = make_regulator();
  FillDesign(*lqr);
  EXPECT_EQ(Quiet([&] { return lqr->Fcs_Write("no_folder/gains.out"); }), 2);
  const std::string why = std::string("no_folder/gains.out: ") + std::strerror(ENOENT);
  EXPECT_NE(out_.find("LQR_CONTROL::Fcs_Write  ERROR! Cannot write file: no_folder/gains.out (" +
                      std::string(std::strerror(ENOENT)) + ")"),
            std::string::npos)
      << out_;
  EXPECT_EQ(lqr->sWriteError, why);
}

// ------------------------------------------------------------ malformed

// A valid 2 x 2 gain file to break.
std::string valid_gain_file() {
  auto lqr = make_regulator();
  fill_grid(*lqr, {1000.0, 2000.0}, {100.0, 200.0});
  testing::internal::CaptureStdout();
  lqr->Fcs_Write("valid.out");
  testing::internal::GetCapturedStdout();
  return tarn_test::read_file("valid.out");
}

std::string replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The line after the block name.
std::string first_row_of(const std::string& text, const std::string& name) {
  size_t at = text.find("\n" + name + "\n") + name.size() + 2;
  return text.substr(at, text.find('\n', at) - at);
}

// The n-th line of a text (from 1).
std::string line_of(const std::string& text, int n) {
  const std::vector<std::string> lines = lines_of(text);
  return n >= 1 && n <= static_cast<int>(lines.size()) ? lines[n - 1] : std::string();
}

// Replaces line n (from 1) of a text.
std::string with_line(const std::string& text, int n, const std::string& line) {
  std::vector<std::string> lines = lines_of(text);
  std::string out;
  for (int k = 0; k < static_cast<int>(lines.size()); ++k) out += (k + 1 == n ? line : lines[k]) + "\n";
  return out;
}

// A 26-wide field as the writer writes a value.
std::string field(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%26.17f", v);
  return text;
}

// The valid 2 x 2 file, line by line: 1 the counts, 2-3 H_env, 4-5 V_env,
// then a record of 14 lines per point from line 6: an empty line, the point
// line, iFlag (8), iFlagE, dH (10), dTAS, dIAS, dEAS, dMa, iErr (15), K[p]
// (16) and its three rows; the last point's last row is line 61.
struct Malformed {
  const char* name;
  std::string (*make)(const std::string& valid);
  const char* reason;
};

const Malformed kMalformed[] = {
    {"negativeCount", [](const std::string& v) { return replace(v, "n_H = 2", "n_H = -2"); },
     "line 1: n_H = -2: a grid has at least one altitude"},
    {"zeroCount", [](const std::string& v) { return replace(v, "n_Vel = 2", "n_Vel = 0"); },
     "line 1: n_Vel = 0: a grid has at least one airspeed"},
    {"hugeCounts",
     [](const std::string& v) {
       return replace(v, "n_H = 2  n_Vel = 2", "n_H = 2000000000  n_Vel = 2000000000");
     },
     "line 1: n_H = 2000000000 and n_Vel = 2000000000 make more points than a table holds"},
    // An integer beyond an int32 or with a fraction: its line, its name and
    // the number as written, not wrapped and not cut at the point.
    {"countBeyondInt32",
     [](const std::string& v) { return replace(v, "n_H = 2", "n_H = 99999999999"); },
     "line 1: n_H 99999999999 is beyond the range of an integer (-2147483648 .. 2147483647)"},
    {"countOfTwoPlus2To32",
     [](const std::string& v) { return replace(v, "n_Vel = 2", "n_Vel = 4294967298"); },
     "line 1: n_Vel 4294967298 is beyond the range of an integer (-2147483648 .. 2147483647)"},
    {"countWithAFraction", [](const std::string& v) { return replace(v, "n_Vel = 2", "n_Vel = 2.5"); },
     "line 1: n_Vel 2.5 is not an integer"},
    {"flagOneBeyondInt32",
     [](const std::string& v) { return replace(v, "iFlagE= ", "iFlagE= 2147483648 "); },
     "line 9: iFlagE 2147483648 is beyond the range of an integer (-2147483648 .. 2147483647)"},
    {"flagWithASecondValue", [](const std::string& v) { return replace(v, "iFlagE= 0", "iFlagE= 0 1"); },
     "line 9: iFlagE holds 2 values where it has one"},
    // Counts and axes that disagree: the axis line and the count it breaks.
    {"moreRecordsThanWritten",
     [](const std::string& v) { return replace(v, "n_H = 2  n_Vel = 2", "n_H = 2  n_Vel = 3"); },
     "line 5: V_env holds 2 values where n_Vel = 3"},
    {"oneAltitudeMoreThanCounted",
     [](const std::string& v) { return with_line(v, 3, line_of(v, 3) + field(3000.0)); },
     "line 3: H_env holds 3 values where n_H = 2"},
    {"altitudeCountOneShort", [](const std::string& v) { return replace(v, "n_H = 2", "n_H = 1"); },
     "line 3: H_env holds 2 values where n_H = 1"},
    {"letterInAnAltitude", [](const std::string& v) { return replace(v, "1000.000", "10O0.000"); },
     "line 3: H_env 10O0.00000000000000000 is not a number"},
    // A gain row longer or shorter than the matrix's: refused at the row,
    // not read on into the next one.
    {"gainRowOneValueLonger",
     [](const std::string& v) { return with_line(v, 17, line_of(v, 17) + field(1.5)); },
     "line 17: K[0] row 1 holds 9 values where a row of K[0] holds 8"},
    {"gainRowOneValueShorter",
     [](const std::string& v) { return with_line(v, 32, line_of(v, 32).substr(26)); },
     "line 32: K[1] row 2 holds 7 values where a row of K[1] holds 8"},
    // A negative value that fills its field follows its neighbour without a
    // blank and still reads (the round trips); a value too wide for its
    // field runs into its neighbour and is no number.
    {"valueRunIntoItsNeighbour",
     [](const std::string& v) {
       std::string row = field(1.5) + field(12345678.0);
       for (int k = 0; k < 6; ++k) row += field(0.25);
       return with_line(v, 17, row);
     },
     "line 17: K[0] row 1 1.5000000000000000012345678.000000000000... is not a number"},
    {"truncatedInsideARecord", [](const std::string& v) { return v.substr(0, v.size() - 300); },
     "line 60: K[3] row 2 holds 5 values where a row of K[3] holds 8"},
    {"truncatedBeforeARecord",
     [](const std::string& v) { return v.substr(0, v.rfind("\n-------- Point")); },
     "the file ends after line 47 where Point is expected"},
    // Numbers with letters in them are no numbers.
    {"letterForANumber",
     [](const std::string& v) { return replace(v, "dTAS  = 200", "dTAS  = x200"); },
     "line 25: dTAS x200.00000000000000000 is not a number"},
    {"letterInsideAnAirspeed", [](const std::string& v) { return replace(v, "dTAS  = 100.0000", "dTAS  = 100.0x000"); },
     "line 11: dTAS 100.0x0000000000000000 is not a number"},
    {"letterOForAZero", [](const std::string& v) { return replace(v, "dH    = 1000.0000", "dH    = 10O0.0000"); },
     "line 10: dH 10O0.00000000000000000 is not a number"},
    // A line missing or misnamed: the field that should stand there.
    {"noEqualsSign", [](const std::string& v) { return replace(v, "iErr  =", "iErr   "); },
     "line 15: \"iErr = <value>\" expected, found \"iErr    0\""},
    {"altitudeLineDeleted",
     [](const std::string& v) {
       const std::string line = line_of(v, 10);
       return replace(v, line + "\n", "");
     },
     "line 10: \"dH = <value>\" expected, found \"dTAS  = 100.00000000000000000\""},
    {"pointsOutOfOrder", [](const std::string& v) { return replace(v, "Point = 1 ", "Point = 2 "); },
     "line 21: Point = 2  i_H = 0  j_V = 1 where point 1 (i_H = 0, j_V = 1) comes next"},
    {"designFlagSeven", [](const std::string& v) { return replace(v, "iFlag = 1", "iFlag = 7"); },
     "line 8: iFlag 7 is none of 1 (designed), 0 (not designed) and -1 (refused)"},
    {"textAfterTheLastRecord", [](const std::string& v) { return v + "\nK[4]\n"; },
     "line 63: text after the last point (3): \"K[4]\""},
    {"descendingAltitudes",
     [](const std::string& v) {
       std::string row = first_row_of(v, "H_env");
       return replace(v, row, row.substr(26, 26) + row.substr(0, 26));
     },
     "line 3: H_env not strictly ascending"},
    {"notANumberAirspeed",
     [](const std::string& v) {
       std::string row = first_row_of(v, "V_env");
       return replace(v, row, std::string(23, ' ') + "nan" + row.substr(26));
     },
     "line 5: V_env nan is not a finite number within the data bound"},
    {"empty", [](const std::string&) { return std::string(); }, "the file is empty: n_H expected"},
    // A zero byte would end a value or name there, the text before it
    // taken: the file is refused, the zero byte's line named.
    {"zeroByteInsideAValue",
     [](const std::string& v) { return replace(v, "1000.0", std::string("10\0", 3) + "00.0"); },
     "line 3 holds a zero byte: a value or name would be cut there"},
    {"zeroByteAfterACount", [](const std::string& v) { return replace(v, "n_H = 2 ", std::string("n_H = 2\0 ", 9)); },
     "line 1 holds a zero byte: a value or name would be cut there"},
    {"zeroByteAfterARecordValue",
     [](const std::string& v) { return replace(v, "iErr  = 0\n", std::string("iErr  = 0\0\n", 11)); },
     "line 15 holds a zero byte: a value or name would be cut there"},
    {"zeroByteInABlockName", [](const std::string& v) { return replace(v, "K[0]", std::string("K[\0", 3) + "0]"); },
     "line 16 holds a zero byte: a value or name would be cut there"},
};

class LqrMalformedGainFile : public LqrFiles, public testing::WithParamInterface<Malformed> {};

// Refused at its line with its field; the table held before stays whole
// and gives the gains it gave.
TEST_P(LqrMalformedGainFile, IsRefusedAtItsLineAndKeepsTheTableHeld) {
  const Malformed& c = GetParam();
  std::string valid = valid_gain_file();
  std::string broken = c.make(valid);
  ASSERT_NE(broken, valid);
  ASSERT_TRUE(tarn_test::write_file("broken.out", broken));
  auto lqr = make_regulator();
  fill_grid(*lqr, {0.0, 10.0}, {0.0, 10.0});
  double before[kLqrGains];
  ASSERT_EQ(lqr->TableGains(before, 5.0, 5.0), 0);
  EXPECT_EQ(Quiet([&] { return lqr->Init("broken.out"); }), 2);
  EXPECT_NE(err_.find(std::string("LQR_CONTROL::Fcs_Read_Out  ERROR! ") + c.reason +
                      " in broken.out ; the tables held stay\n"),
            std::string::npos)
      << err_;
  EXPECT_EQ(lqr->sReadError, folder() + "/broken.out: " + c.reason);
  EXPECT_EQ(out_.find("Finished"), std::string::npos);
  ASSERT_TRUE(lqr->HasGainTable());
  EXPECT_EQ(lqr->n_H, 2);
  EXPECT_EQ(lqr->n_Vel, 2);
  EXPECT_EQ(lqr->H_env[1], 10.0);
  EXPECT_EQ(lqr->V_max, 10.0);
  double K[kLqrGains];
  ASSERT_EQ(lqr->TableGains(K, 5.0, 5.0), 0);
  for (int g = 0; g < kLqrGains; ++g) EXPECT_EQ(K[g], before[g]) << g;
}

INSTANTIATE_TEST_SUITE_P(Cases, LqrMalformedGainFile, testing::ValuesIn(kMalformed),
                         [](const testing::TestParamInfo<Malformed>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(LqrFiles, MalformedMatricesFileIsRefused) {
  auto lqr = make_regulator();
  fill_grid(*lqr, {1000.0, 2000.0}, {100.0, 200.0});
  ASSERT_EQ(Quiet([&] { return lqr->Fcs_Write("gains.out"); }), 0);
  std::string text = tarn_test::read_file("FcsMatrices.Inp");
  ASSERT_TRUE(tarn_test::write_file("cut.Inp", text.substr(0, text.size() - 40)));
  EXPECT_EQ(Quiet([&] { return lqr->Fcs_Read_Inp("cut.Inp"); }), 2);
  EXPECT_NE(err_.find("LQR_CONTROL::Fcs_Read_Inp  ERROR! line 263: S[3] row 6 holds 2 values where a row of "
                      "S[3] holds 3 in cut.Inp"),
            std::string::npos)
      << err_;
  // The tables held stay.
  EXPECT_TRUE(lqr->HasDesignInputs());
  EXPECT_TRUE(lqr->HasGainTable());
  // An integer with a fraction or beyond an int32: its line, name and the
  // number as written.
  const struct {
    const char* from;
    const char* to;
    const char* said;
  } integers[] = {{"iFlag = ", "iFlag = 1.5 ", "line 8: iFlag 1.5 is not an integer in bad.Inp"},
                  {"n_H = 2", "n_H = 4294967298", "line 1: n_H 4294967298 is beyond the range of an integer"}};
  for (const auto& c : integers) {
    SCOPED_TRACE(c.to);
    ASSERT_TRUE(tarn_test::write_file("bad.Inp", replace(text, c.from, c.to)));
    EXPECT_EQ(Quiet([&] { return lqr->Fcs_Read_Inp("bad.Inp"); }), 2);
    EXPECT_NE(err_.find(c.said), std::string::npos) << err_;
    EXPECT_TRUE(lqr->HasDesignInputs());
  }
  // A zero byte inside a value, after one or in a block name: the file is
  // refused with the zero byte's line.
  const struct {
    const char* case_name;
    const char* from;
    std::string to;
    const char* said;
  } zero_bytes[] = {
      {"inside dRho", "dRho  = ", "dRho  = 1" + std::string(1, '\0') + "2", "line 12 holds a zero byte"},
      {"after iFlag", "iFlag = 0", "iFlag = 0" + std::string(1, '\0'), "line 8 holds a zero byte"},
      {"in a block name", "\nA[0]", "\nA[" + std::string(1, '\0') + "0]", "line 13 holds a zero byte"},
  };
  for (const auto& c : zero_bytes) {
    SCOPED_TRACE(c.case_name);
    const std::string broken = replace(text, c.from, c.to);
    ASSERT_TRUE(broken != text) << "no " << c.from << " in the file";
    ASSERT_TRUE(tarn_test::write_file("zero.Inp", broken));
    EXPECT_EQ(Quiet([&] { return lqr->Fcs_Read_Inp("zero.Inp"); }), 2);
    EXPECT_NE(err_.find(std::string("LQR_CONTROL::Fcs_Read_Inp  ERROR! ") + c.said +
                        ": a value or name would be cut there in zero.Inp ; the tables held stay"),
              std::string::npos)
        << err_;
    EXPECT_TRUE(lqr->HasDesignInputs());
  }
  // An unreadable file is reported and the program goes on.
  EXPECT_EQ(Quiet([&] { return lqr->Fcs_Read_Inp("missing.Inp"); }), 1);
  EXPECT_EQ(out_, "LQR_CONTROL::Fcs_Read_Inp  File opening error ---> exit(0)\n");
}

}  // namespace
