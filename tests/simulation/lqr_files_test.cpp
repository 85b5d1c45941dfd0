// The regulator's gain file and design matrices file: layout, round trips
// (also under a comma-decimal locale and with CR LF line ends), where the
// matrices file lands, and the refusal of missing, malformed and oversized
// files, which must leave no table behind.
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
  // Point 5 was not designed: its cells are refused.
  EXPECT_EQ(back->TableGains(K, 500.0, 120.0), kLqrCornerNotDesigned);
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

TEST_F(LqrFiles, MissingGainFileLeavesNoTableAndKeepsTheEnvelope) {
  auto lqr = make_regulator();
  fill_grid(*lqr, {1000.0, 2000.0}, {100.0, 200.0});
  lqr->iPolyMode = 2;
  EXPECT_EQ(Quiet([&] { return lqr->Init("no_such.out"); }), 1);
  EXPECT_NE(err_.find("LQR_CONTROL::Fcs_Read_Out  File opening error ---> exit(0)\n"),
            std::string::npos);
  EXPECT_EQ(lqr->iPolyMode, 2);
  EXPECT_EQ(lqr->n_H, 0);
  EXPECT_EQ(lqr->n_Vel, 0);
  EXPECT_EQ(lqr->Tab_Out, nullptr);
  EXPECT_EQ(lqr->H_env, nullptr);
  EXPECT_EQ(lqr->V_env, nullptr);
  EXPECT_EQ(lqr->H_max, 2000.0);
  EXPECT_EQ(lqr->V_max, 200.0);
  double K[kLqrGains];
  EXPECT_EQ(lqr->TableGains(K, 1500.0, 150.0), kLqrNoTable);
  EXPECT_EQ(lqr->PolyGains(K, 1500.0, 150.0), kLqrNoTable);
  double d[3] = {};
  const double rates[6] = {};
  EXPECT_EQ(lqr->Control(d[0], d[1], d[2], 1500.0, 150.0, rates, 0.0, 0.0), -1);
  // Nothing to save now.
  EXPECT_EQ(Quiet([&] { return lqr->Fcs_Write("gains.out"); }), 1);
  EXPECT_EQ(out_, "LQR_CONTROL::Fcs_Write  WARNING! LQR tables do not exist! Nothing is saved!\n");
  EXPECT_TRUE(tarn_test::read_file("gains.out").empty());
  EXPECT_TRUE(tarn_test::read_file("FcsMatrices.Inp").empty());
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

struct Malformed {
  const char* name;
  std::string (*make)(const std::string& valid);
  const char* reason;
};

const Malformed kMalformed[] = {
    {"negativeCount", [](const std::string& v) { return replace(v, "n_H = 2", "n_H = -2"); },
     "wrong grid size"},
    {"zeroCount", [](const std::string& v) { return replace(v, "n_Vel = 2", "n_Vel = 0"); },
     "wrong grid size"},
    {"hugeCounts",
     [](const std::string& v) {
       return replace(v, "n_H = 2  n_Vel = 2", "n_H = 2000000000  n_Vel = 2000000000");
     },
     "wrong grid size"},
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
    {"moreRecordsThanWritten",
     [](const std::string& v) { return replace(v, "n_H = 2  n_Vel = 2", "n_H = 2  n_Vel = 3"); },
     "no grid airspeeds"},
    {"truncatedInsideARecord", [](const std::string& v) { return v.substr(0, v.size() - 300); },
     "no gain matrix"},
    {"truncatedBeforeARecord",
     [](const std::string& v) { return v.substr(0, v.rfind("\n-------- Point")); },
     "no point number"},
    {"letterForANumber",
     [](const std::string& v) { return replace(v, "dTAS  = 200", "dTAS  = x200"); }, "no dTAS"},
    {"noEqualsSign", [](const std::string& v) { return replace(v, "iErr  =", "iErr   "); },
     "no iErr"},
    {"descendingAltitudes",
     [](const std::string& v) {
       std::string row = first_row_of(v, "H_env");
       return replace(v, row, row.substr(26, 26) + row.substr(0, 26));
     },
     "grid not strictly ascending"},
    {"notANumberAirspeed",
     [](const std::string& v) {
       std::string row = first_row_of(v, "V_env");
       return replace(v, row, std::string(23, ' ') + "nan" + row.substr(26));
     },
     "a matrix value that is not a finite number within the data bound"},
    {"empty", [](const std::string&) { return std::string(); }, "no grid size"},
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

TEST_P(LqrMalformedGainFile, IsRefusedAndLeavesNoTable) {
  const Malformed& c = GetParam();
  std::string valid = valid_gain_file();
  std::string broken = c.make(valid);
  ASSERT_NE(broken, valid);
  ASSERT_TRUE(tarn_test::write_file("broken.out", broken));
  auto lqr = make_regulator();
  fill_grid(*lqr, {0.0, 10.0}, {0.0, 10.0});
  EXPECT_EQ(Quiet([&] { return lqr->Init("broken.out"); }), 2);
  EXPECT_NE(err_.find(std::string("LQR_CONTROL::Fcs_Read_Out  ERROR! ") + c.reason +
                      " in broken.out ; no table loaded\n"),
            std::string::npos)
      << err_;
  EXPECT_EQ(out_.find("Finished"), std::string::npos);
  EXPECT_EQ(lqr->n_H, 0);
  EXPECT_EQ(lqr->n_Vel, 0);
  EXPECT_EQ(lqr->Tab_Out, nullptr);
  EXPECT_EQ(lqr->H_env, nullptr);
  EXPECT_EQ(lqr->V_env, nullptr);
  EXPECT_FALSE(lqr->HasGainTable());
  double K[kLqrGains];
  EXPECT_EQ(lqr->TableGains(K, 5.0, 5.0), kLqrNoTable);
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
  EXPECT_NE(err_.find("LQR_CONTROL::Fcs_Read_Inp  ERROR! no matrix S in cut.Inp"),
            std::string::npos)
      << err_;
  EXPECT_EQ(lqr->Tab_Inp, nullptr);
  EXPECT_FALSE(lqr->HasDesignInputs());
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
    EXPECT_EQ(lqr->Tab_Inp, nullptr);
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
                        ": a value or name would be cut there in zero.Inp ; no table loaded"),
              std::string::npos)
        << err_;
    EXPECT_EQ(lqr->Tab_Inp, nullptr);
  }
  // An unreadable file is reported and the program goes on.
  EXPECT_EQ(Quiet([&] { return lqr->Fcs_Read_Inp("missing.Inp"); }), 1);
  EXPECT_EQ(out_, "LQR_CONTROL::Fcs_Read_Inp  File opening error ---> exit(0)\n");
}

}  // namespace
