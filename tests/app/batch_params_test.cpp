// The batch parameter file: reader, writer, the refusal of files a batch
// run cannot use, and the grid counts.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "app/batch_params.h"
#include "tests/support/test_support.h"

namespace {

// Ten value lines with comments before some of them.
std::string valid_text(const std::string& output_line = "  out/res.txt   # remark") {
  return "# invented batch file\n"
         "500 2500 1000  # altitudes\n"
         "# airspeeds follow\n"
         "# (two comment lines)\n"
         "40.5 80.25 10\n"
         "7.5\n"
         "1\n"
         "1\n"
         "0\n"
         "1 0 1\n"
         "0 1 0\n"
         "1 1 0\n" +
         output_line + "\n";
}

class BatchParamsTest : public testing::Test {
 protected:
  void SetUp() override { dir_ = tarn_test::make_temp_dir("batch_params"); }
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    EXPECT_TRUE(tarn_test::write_file(path, text));
    return path;
  }
  std::string dir_;
};

TEST_F(BatchParamsTest, ReadsEveryValueLineAndTheOutputPathWithoutRemark) {
  for (const bool crlf : {false, true}) {
    const std::string text = crlf ? tarn_test::to_crlf(valid_text()) : valid_text();
    BATCH_PARAMS p;
    ASSERT_EQ(p.Read(File("valid.txt", text).c_str()), BATCH_PARAMS::READ_OK) << crlf;
    EXPECT_EQ(p.dHmin, 500);
    EXPECT_EQ(p.dHmax, 2500);
    EXPECT_EQ(p.dHstep, 1000);
    EXPECT_EQ(p.dVmin, 40.5);
    EXPECT_EQ(p.dVmax, 80.25);
    EXPECT_EQ(p.dVstep, 10);
    EXPECT_EQ(p.dAileron, 7.5);
    EXPECT_EQ(p.iAirspeedType, 1);
    EXPECT_EQ(p.iAeroSet, 1);
    EXPECT_EQ(p.iLqr, 0);
    EXPECT_EQ(std::vector<int>(p.iPilot, p.iPilot + 3), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(std::vector<int>(p.iSas, p.iSas + 3), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(std::vector<int>(p.iActuator, p.iActuator + 3), (std::vector<int>{1, 1, 0}));
    EXPECT_STREQ(p.cOutput, "out/res.txt") << crlf;
  }
}

TEST_F(BatchParamsTest, OutputPathsKeepSlashesAndLoseBlanksAndRemarks) {
  struct CASE {
    const char* line;
    const char* path;
  };
  const CASE cases[] = {
      {"  out/res.txt   # remark", "out/res.txt"},
      {"\tresults/run one.txt\t", "results/run one.txt"},
      {"out\\win\\res.txt # made elsewhere", "out/win/res.txt"},
      {"/abs/path.txt#no blank", "/abs/path.txt"},
  };
  for (const CASE& c : cases) {
    BATCH_PARAMS p;
    ASSERT_EQ(p.Read(File("path.txt", valid_text(c.line)).c_str()), BATCH_PARAMS::READ_OK) << c.line;
    EXPECT_STREQ(p.cOutput, c.path) << c.line;
  }
}

TEST_F(BatchParamsTest, WriteThenReadGivesTheSameParameters) {
  BATCH_PARAMS out;
  out.dHmin = 100.25;
  out.dHmax = 3000;
  out.dHstep = 725.5;
  out.dVmin = 55.75;
  out.dVmax = 140;
  out.dVstep = 12.5;
  out.dAileron = -3.25;
  out.iAirspeedType = 1;
  out.iAeroSet = 1;
  out.iLqr = 1;
  const int pilot[3] = {0, 1, 1}, sas[3] = {1, 0, 0}, act[3] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    out.iPilot[i] = pilot[i];
    out.iSas[i] = sas[i];
    out.iActuator[i] = act[i];
  }
  std::snprintf(out.cOutput, sizeof out.cOutput, "%s", "runs/kestrel/stab.txt");
  const std::string path = dir_ + "/written.txt";
  // Numbers are written and read with '.' whatever the locale says.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  const int written = out.Write(path.c_str());
  BATCH_PARAMS in;
  const int read = in.Read(path.c_str());
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(written, 0);
  ASSERT_EQ(read, BATCH_PARAMS::READ_OK);
  const std::string text = tarn_test::read_file(path);
  EXPECT_EQ(text.rfind("#       TARN batch mode configuration file\n", 0), 0u);
  EXPECT_NE(text.find("100.25 3000.00 725.50\t# altitude range: mni, max, step\n"), std::string::npos);

  EXPECT_EQ(in.dHmin, out.dHmin);
  EXPECT_EQ(in.dHmax, out.dHmax);
  EXPECT_EQ(in.dHstep, out.dHstep);
  EXPECT_EQ(in.dVmin, out.dVmin);
  EXPECT_EQ(in.dVmax, out.dVmax);
  EXPECT_EQ(in.dVstep, out.dVstep);
  EXPECT_EQ(in.dAileron, out.dAileron);
  EXPECT_EQ(in.iAirspeedType, out.iAirspeedType);
  EXPECT_EQ(in.iAeroSet, out.iAeroSet);
  EXPECT_EQ(in.iLqr, out.iLqr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(in.iPilot[i], pilot[i]);
    EXPECT_EQ(in.iSas[i], sas[i]);
    EXPECT_EQ(in.iActuator[i], act[i]);
  }
  EXPECT_STREQ(in.cOutput, out.cOutput);
}

TEST_F(BatchParamsTest, FilesABatchRunCannotUseAreRefused) {
  const std::string long_path(300, 'p');
  std::string nine_lines = valid_text();
  nine_lines.erase(nine_lines.rfind("  out/res.txt"));
  std::string short_line = valid_text();
  short_line.replace(short_line.find("1 0 1"), 5, "1 0");
  struct CASE {
    const char* what;
    std::string text;
  };
  const std::vector<CASE> cases = {
      {"fewer than ten value lines", nine_lines},
      {"only comments after line nine", nine_lines + "# no output line\n"},
      {"a value line without its three values", short_line},
      {"an empty output path", valid_text("   # nothing but a remark")},
      {"an output path longer than its field", valid_text(long_path)},
      {"altitude maximum a step below the minimum", "3000 1000 1000\n40 80 10\n0\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nr.txt\n"},
      {"airspeed maximum a step below the minimum", "1000 1000 0\n80 40 10\n0\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nr.txt\n"},
      {"text instead of numbers", "one two three\n40 80 10\n0\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nr.txt\n"},
      {"an empty file", ""},
      {"an output name with zero bytes", valid_text(std::string("\0\0out/r.txt", 11))},
      {"infinite altitude", "1000 inf 1000\n40 80 10\n0\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nr.txt\n"},
      {"airspeed 0", "1000 1000 0\n0 80 10\n0\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nr.txt\n"},
      {"NaN airspeed step", "1000 1000 0\n40 80 nan\n0\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nr.txt\n"},
      {"aero set 5", "1000 1000 0\n40 80 10\n0\n0\n5\n0\n0 0 0\n0 0 0\n0 0 0\nr.txt\n"},
      {"a pilot flag 2", "1000 1000 0\n40 80 10\n0\n0\n0\n0\n0 2 0\n0 0 0\n0 0 0\nr.txt\n"},
      {"10001 grid points", "0 10000 1\n40 40 0\n0\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nr.txt\n"},
  };
  for (const CASE& c : cases) {
    BATCH_PARAMS p;
    EXPECT_EQ(p.Read(File("bad.txt", c.text).c_str()), BATCH_PARAMS::READ_INVALID) << c.what;
  }
  BATCH_PARAMS p;
  EXPECT_EQ(p.Read((dir_ + "/missing.txt").c_str()), BATCH_PARAMS::READ_OPEN_FAILED);
  EXPECT_EQ(p.Write((dir_ + "/no/such/folder/x.txt").c_str()), -1);
}

TEST(BatchGridCount, IsTheTruncatedQuotientPlusOneForAPositiveStep) {
  struct CASE {
    double min, max, step;
    int count;
  };
  const CASE cases[] = {
      {1000, 2000, 1000, 2}, {1000, 2500, 1000, 2}, {60, 70, 5, 3},    {0, 0, 10, 1},
      {500, 100, 0, 1},      {500, 100, -50, 1},    {1000, 500, 1000, 1}, {3000, 1000, 1000, -1},
      {100, 50, 10, -4},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(BATCH_PARAMS::GridCount(c.min, c.max, c.step), c.count) << c.min << " " << c.max << " " << c.step;
  }
}

}  // namespace
