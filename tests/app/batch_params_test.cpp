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
  // Ten value lines in order: altitudes, airspeeds, aileron 7.5, airspeed type 1, aero set 1, LQR
  // 0, then the pilot, SAS and actuator flags and the output line. Two comment lines stand between
  // the first and second value lines, so the reader has to skip whole comment lines between
  // complete value lines.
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

// Each test gets a fresh temporary folder. The tests reuse one file name per loop, so the path
// quoted in sError stays the same, for example "bad.txt", whichever case wrote it.
class BatchParamsTest : public testing::Test {
 protected:
  void SetUp() override { dir_ = tarn_test::make_temp_dir("batch_params"); }
  // ASSERT_* can only be used in a function returning void, so a failed write is recorded with
  // EXPECT and the path is still returned.
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    EXPECT_TRUE(tarn_test::write_file(path, text));
    return path;
  }
  std::string dir_;
};

// The same text is read once with LF and once with CRLF line ends; both must give identical
// values, so a trailing '\r' must not become part of a number or of cOutput.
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
    // The three flags of each group are compared as vectors so that a failure prints all three at
    // once.
    EXPECT_EQ(std::vector<int>(p.iPilot, p.iPilot + 3), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(std::vector<int>(p.iSas, p.iSas + 3), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(std::vector<int>(p.iActuator, p.iActuator + 3), (std::vector<int>{1, 1, 0}));
    // The output line "  out/res.txt   # remark" reads as out/res.txt: the blanks before and after
    // it and the remark are dropped.
    EXPECT_STREQ(p.cOutput, "out/res.txt") << crlf;
  }
}

TEST_F(BatchParamsTest, OutputPathsKeepSlashesAndLoseBlanksAndRemarks) {
  struct CASE {
    const char* line;
    const char* path;
  };
  // A blank inside the name is kept ("run one.txt"), backslashes become '/', and a '#' with no
  // blank before it still starts a remark.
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
  // The copy is bounded by the size of cOutput, so an over-long name would be cut rather than
  // overflow.
  std::snprintf(out.cOutput, sizeof out.cOutput, "%s", "runs/kestrel/stab.txt");
  const std::string path = dir_ + "/written.txt";
  // Numbers are written and read with '.' whatever the locale says.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  const int written = out.Write(path.c_str());
  BATCH_PARAMS in;
  const int read = in.Read(path.c_str());
  // The locale goes back to "C" before the assertions below, so a failing assertion cannot leave
  // later tests running under ','.
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(written, 0);
  ASSERT_EQ(read, BATCH_PARAMS::READ_OK);
  const std::string text = tarn_test::read_file(path);
  // rfind with position 0 matches only at the start, so this checks the file's first line.
  EXPECT_EQ(text.rfind("#       TARN batch mode configuration file\n", 0), 0u);
  // Values are written with two decimals and a tab before their remark, for example 3000 as
  // "3000.00".
  EXPECT_NE(text.find("100.25 3000.00 725.50\t# altitude range: mni, max, step\n"), std::string::npos);

  // Exact double equality holds because every fraction chosen (.25, .5, .75) is exact in binary
  // and survives printing with two decimals; for example 725.5 goes out as "725.50" and comes back
  // as 725.5.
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
  // One character beyond the system's limit for a file name (the line
  // itself within the file's line length).
  const std::string long_path(BATCH_PARAMS::kOutputSize, 'p');
  // Cutting the text at the last occurrence of the output line leaves exactly the nine value lines
  // before it.
  std::string nine_lines = valid_text();
  nine_lines.erase(nine_lines.rfind("  out/res.txt"));
  std::string short_line = valid_text();
  // The pilot line loses its third value, so the reader meets "0 1 0" on the next line where that
  // value should be.
  short_line.replace(short_line.find("1 0 1"), 5, "1 0");
  struct CASE {
    const char* what;
    std::string text;
  };
  // The cases cover ranges and kinds of values: "3000 1000 1000" puts the maximum a whole step
  // below the minimum, and "0 10000 1" gives 10001 altitudes times one airspeed, which is refused
  // as too large a grid.
  const std::vector<CASE> cases = {
      {"fewer than ten value lines", nine_lines},
      {"only comments after line nine", nine_lines + "# no output line\n"},
      {"a value line without its three values", short_line},
      {"an empty output path", valid_text("   # nothing but a remark")},
      {"an output path longer than the system takes", valid_text(long_path)},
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
  // A file that cannot be opened gets its own result, distinct from READ_INVALID.
  EXPECT_EQ(p.Read((dir_ + "/missing.txt").c_str()), BATCH_PARAMS::READ_OPEN_FAILED);
  EXPECT_EQ(p.Write((dir_ + "/no/such/folder/x.txt").c_str()), -1);
}

// A batch file from its nine value lines' texts (the output line added).
std::string value_lines(const std::string& altitudes, const std::string& airspeeds, const std::string& aero_set,
                        const std::string& lqr, const std::string& pilot = "0 0 0", const std::string& sas = "0 0 0",
                        const std::string& actuator = "0 0 0") {
  // Line numbers in the reasons follow this order: 1 altitudes, 2 airspeeds, 3 aileron (0), 4
  // airspeed type (0), 5 aero set, 6 LQR, 7 pilot, 8 SAS, 9 actuator, 10 the output r.txt.
  return altitudes + "\n" + airspeeds + "\n0\n0\n" + aero_set + "\n" + lqr + "\n" + pilot + "\n" + sas +
         "\n" + actuator + "\nr.txt\n";
}

// Every value is read from its whole word: no prefix of a word counts, and
// a field takes only what its kind and range allow; the reason names the
// line, the field and the word.
TEST_F(BatchParamsTest, ValuesAreReadWholeAndRefusedWithTheirReason) {
  struct CASE {
    const char* what;
    std::string text;
    const char* reason;  // part of sError
  };
  // A std::string keeps its zero byte when concatenated, because its length does not depend on a
  // terminator.
  const std::string nul(1, '\0');
  // A reason is matched as a substring of sError. A zero byte is shown as "\0", so the word 2,
  // NUL, 000 appears as 2\0000.
  const std::vector<CASE> cases = {
      // A zero byte inside a value or after it (in the same word): the
      // value would be read as the text before it.
      {"zero byte inside an altitude", value_lines("1000 2" + nul + "000 500", "60 60 0", "0", "0"),
       "bad.txt: line 1: altitude maximum 2\\0000 holds a zero byte: not a number"},
      {"zero byte after an airspeed step", value_lines("1000 1000 0", "60 70 10" + nul, "0", "0"),
       "bad.txt: line 2: airspeed step 10\\0 holds a zero byte: not a number"},
      {"zero byte after the aileron deflection", "1000 1000 0\n60 60 0\n0" + nul + "7\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nr.txt\n",
       "bad.txt: line 3: aileron deflection 0\\07 holds a zero byte: not a number"},
      {"zero byte inside the LQR flag", value_lines("1000 1000 0", "60 60 0", "0", "1" + nul + "0"),
       "bad.txt: line 6: LQR flag 1\\00 holds a zero byte: not a number"},
      {"zero byte after a pilot flag", value_lines("1000 1000 0", "60 60 0", "0", "0", "0 1" + nul + " 0"),
       "bad.txt: line 7: pilot in the loop A 1\\0 holds a zero byte: not a number"},
      {"zero byte in the output name", value_lines("1000 1000 0", "60 60 0", "0", "0").replace(
           value_lines("1000 1000 0", "60 60 0", "0", "0").rfind("r.txt"), 5, "r" + nul + ".txt"),
       "bad.txt: line 10: the output file name holds a zero byte"},
      {"aero set beyond 32 bits", value_lines("1000 1000 0", "60 60 0", "4294967296", "0"),
       "line 5: aero data set 4294967296 is not one of 0 .. 2"},
      {"fractional LQR flag", value_lines("1000 1000 0", "60 60 0", "0", "1.5"), "line 6: LQR flag 1.5 is not one of 0 .. 1"},
      {"LQR flag in exponent form", value_lines("1000 1000 0", "60 60 0", "0", "1e0"), "LQR flag 1e0 is not one of 0 .. 1"},
      {"pilot flag with a tail", value_lines("1000 1000 0", "60 60 0", "0", "0", "0 1x 0"),
       "line 7: pilot in the loop A 1x is not one of 0 .. 1"},
      {"negative actuator flag", value_lines("1000 1000 0", "60 60 0", "0", "0", "0 0 0", "0 0 0", "0 0 -1"),
       "line 9: actuator in the loop V -1 is not one of 0 .. 1"},
      {"altitude with a unit", value_lines("1000m 2000 500", "60 60 0", "0", "0"),
       "line 1: altitude minimum 1000m is not a number"},
      {"airspeed list with commas", value_lines("1000 1000 0", "60,70,10", "0", "0"),
       "line 2: airspeed minimum 60,70,10 is not a number"},
      // Values run over lines as a scan reads them, but a line short of a
      // value does not take the next line's first number in silence.
      {"altitude line short of its step", value_lines("1000 1000", "60 60 0", "0", "0"),
       "bad.txt: line 1: the values begun here do not end with their line: line 2 holds another number, 60, after "
       "them (a value missing or one too many)"},
      {"a remark before the line's values are all there", value_lines("1000 1000 # step follows", "0", "0", "0"),
       "bad.txt: line 1: a value line does not hold its values"},
      {"a comment line among the values", value_lines("1000 1000\n# the step\n0", "60 60 0", "0", "0"),
       "bad.txt: line 1: a value line does not hold its values"},
      {"a value of the next line refused at its own line", value_lines("1000\n1000 0x", "60 60 0", "0", "0"),
       "bad.txt: line 2: altitude step 0x is not a number"},
      {"altitude maximum under the minimum by less than a step", value_lines("1000 900 500", "60 60 0", "0", "0"),
       "line 1: altitude maximum 900 is below the minimum 1000"},
      {"altitude maximum under the minimum without a step", value_lines("1000 999 0", "60 60 0", "0", "0"),
       "altitude maximum 999 is below the minimum 1000"},
      {"airspeed maximum under the minimum", value_lines("1000 1000 0", "60 59 10", "0", "0"),
       "line 2: airspeed maximum 59 is below the minimum 60"},
      {"airspeed under the model's floor", value_lines("1000 1000 0", "3 60 5", "0", "0"),
       "line 2: airspeed minimum 3 is below 5 m/s, the lowest airspeed the model analyses"},
      {"airspeed 1 as both ends", value_lines("1000 1000 0", "1 1 0", "0", "0"), "airspeed minimum 1 is below 5 m/s"},
      // A step of 0 would drop every value above the minimum.
      {"altitude step 0 under a higher maximum", value_lines("1000 7000 0", "60 60 0", "0", "0"),
       "line 1: altitude step 0 would analyse the minimum 1000 only, not up to 7000"},
      {"airspeed step 0 under a higher maximum", value_lines("1000 1000 0", "60 90 0", "0", "0"),
       "line 2: airspeed step 0 would analyse the minimum 60 only, not up to 90"},
      {"both sets with the LQR flag", value_lines("1000 1000 0", "60 60 0", "2", "1"),
       "line 5: aero data set 2 (both sets) cannot be combined with the LQR flag"},
      {"both sets with a SAS channel", value_lines("1000 1000 0", "60 60 0", "2", "0", "0 0 0", "0 0 1"),
       "aero data set 2 (both sets) cannot be combined with SAS in the loop V"},
      {"both sets with a pilot channel", value_lines("1000 1000 0", "60 60 0", "2", "0", "1 0 0"),
       "aero data set 2 (both sets) cannot be combined with pilot in the loop H"},
      {"both sets with an actuator", value_lines("1000 1000 0", "60 60 0", "2", "0", "0 0 0", "0 0 0", "0 1 0"),
       "aero data set 2 (both sets) cannot be combined with actuator in the loop A"},
  };
  // SCOPED_TRACE labels each failure with its case, since all the cases share one assertion.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    BATCH_PARAMS p;
    EXPECT_EQ(p.Read(File("bad.txt", c.text).c_str()), BATCH_PARAMS::READ_INVALID);
    EXPECT_NE(p.sError.find(c.reason), std::string::npos) << p.sError;
  }

  // Words end at a blank or a remark; what follows the values on their
  // line is free text.
  struct GOOD {
    // Texts that must be accepted, each checked through four of its values.
    std::string text;
    double hmin, vmax;
    int aero_set, lqr;
  };
  // "1e3" is a valid altitude even though "1e0" is refused as a flag. "2# both" ends the word at
  // the '#'. "+1000" and "01" are accepted, and text after a line's last value is ignored.
  const GOOD good[] = {
      {value_lines("1e3 2e3 500", "5 60.5 5", "2# both", "0\t# LQR flag (0,1)"), 1000, 60.5, 2, 0},
      {value_lines("+1000 1000 0 altitudes", "60 60 0", "01", "1 was 0 before"), 1000, 60, 1, 1},
      // A whole number with a zero fraction is that number.
      {value_lines("1000 1000 0", "60 60 0", "1.", "0.0", "0.0 0 0"), 1000, 60, 1, 0},
      // Values over lines, blank lines before and among them, a remark after
      // the last one.
      {value_lines("\n1000\n\n1000 0 # altitudes", "60\n60\t0", "\n2", "0"), 1000, 60, 2, 0},
  };
  for (const GOOD& g : good) {
    BATCH_PARAMS p;
    ASSERT_EQ(p.Read(File("good.txt", g.text).c_str()), BATCH_PARAMS::READ_OK) << g.text << p.sError;
    EXPECT_EQ(p.dHmin, g.hmin);
    EXPECT_EQ(p.dVmax, g.vmax);
    EXPECT_EQ(p.iAeroSet, g.aero_set);
    EXPECT_EQ(p.iLqr, g.lqr);
  }
}

// The quotient is truncated toward zero before adding one. For example, 1000..2500 by 1000 gives
// trunc(1.5)+1 = 2, and 60..70 by 5 gives 2+1 = 3.
TEST(BatchGridCount, IsTheTruncatedQuotientPlusOneForAPositiveStep) {
  struct CASE {
    double min, max, step;
    int count;
  };
  // A step of 0 or below gives 1. A maximum below the minimum by less than a step gives
  // trunc(-0.5)+1 = 1, while 3000..1000 by 1000 gives -2+1 = -1 and 100..50 by 10 gives -5+1 = -4.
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
