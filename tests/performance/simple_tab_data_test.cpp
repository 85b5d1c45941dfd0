// The Performance program's own table: reading, refusals, linear values
// with extrapolation, setting, copying and the printed layout.
#include "performance/simple_tab_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/test_support.h"

namespace {

// A linear function is reproduced exactly by (multi)linear interpolation
// and extrapolation.
double plane(double x, double y, double z) { return 2 * x + 3 * y - z + 1; }

// Three planes z, two rows y, three columns x, written with comments.
std::string three_variable_file() {
  const double xs[3] = {0, 1, 3}, ys[2] = {-1, 2}, zs[3] = {0, 10, 20};
  std::string t = "# test table\n3\n# NZ NY NX\n3 2 3\n";
  char b[64];
  for (double z : zs) {
    std::snprintf(b, sizeof b, "# plane\n%g\n", z);
    t += b;
    t += "0 1 3 # X\n";
    for (double y : ys) {
      std::snprintf(b, sizeof b, "%g", y);
      t += b;
      for (double x : xs) {
        std::snprintf(b, sizeof b, " %g", plane(x, y, z));
        t += b;
      }
      t += "\n";
    }
  }
  return t;
}

struct READ_RESULT {
  int result;
  std::string err;
};

READ_RESULT read(SIMPLE_TAB_DATA& tab, const std::string& text, double factor = 1.0) {
  const std::string dir = tarn_test::make_temp_dir("tab") + "/";
  EXPECT_TRUE(tarn_test::write_file(dir + "table.txt", text));
  testing::internal::CaptureStderr();
  const int r = tab.Read(dir.c_str(), "table.txt", factor);
  return {r, testing::internal::GetCapturedStderr()};
}

std::string printed(const SIMPLE_TAB_DATA& tab) {
  const std::string path = tarn_test::make_temp_dir("print") + "/out.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  tab.Print(f);
  std::fclose(f);
  return tarn_test::read_file(path);
}

TEST(SimpleTabData, ThreeVariablesReadAndInterpolate) {
  SIMPLE_TAB_DATA tab;
  const READ_RESULT r = read(tab, three_variable_file(), 2.0);
  ASSERT_EQ(r.result, 0) << r.err;
  EXPECT_NE(r.err.find(" TAB_DATA: File "), std::string::npos);
  EXPECT_NE(r.err.find("succesfully opened"), std::string::npos);
  EXPECT_EQ(tab.iRead, 1);
  EXPECT_EQ(tab.iDim, 3);
  EXPECT_EQ(tab.NX, 3);
  EXPECT_EQ(tab.NY, 2);
  EXPECT_EQ(tab.NZ, 3);
  // Grids are not scaled by the factor, values are.
  EXPECT_EQ(tab.dTab_X[2], 3);
  EXPECT_EQ(tab.dTab_Y[1], 2);
  EXPECT_EQ(tab.dTab_Z[2], 20);
  struct POINT {
    double x, y, z;
  } points[] = {{0.5, 0.5, 5}, {2, -1, 15}, {3, 2, 20}, {-2, 0, 5}, {5, 4, 30}, {1, -3, -10}};
  for (const POINT& p : points)
    EXPECT_NEAR(tab.Value(p.x, p.y, p.z), 2 * plane(p.x, p.y, p.z), 1e-12) << p.x << " " << p.y << " " << p.z;
}

TEST(SimpleTabData, OneAndTwoVariables) {
  SIMPLE_TAB_DATA one;
  ASSERT_EQ(read(one, "1\n3\n0 2 4\n1 5 9\n").result, 0);
  EXPECT_NEAR(one.Value(1, 99, 99), 3, 1e-12);
  EXPECT_NEAR(one.Value(6, 0, 0), 13, 1e-12);   // extrapolated
  EXPECT_NEAR(one.Value(-1, 0, 0), -1, 1e-12);

  SIMPLE_TAB_DATA two;
  ASSERT_EQ(read(two, "2\n2 2\n0 1\n0 1 3\n10 21 23\n").result, 0);
  // f = 1 + 2x + 2y
  EXPECT_NEAR(two.Value(0.5, 5, 0), 12, 1e-12);
  EXPECT_NEAR(two.Value(2, 20, 0), 45, 1e-12);
}

// The count line, the grids and the rows may run over several lines (line ends are white space
// between numbers), with comment lines and blank lines between rows: the
// table reads as when each stands on one line.
TEST(SimpleTabData, RowsOverSeveralLinesReadAsOnOneLine) {
  std::string broken = three_variable_file();
  for (const char* from : {"0 1 3 # X\n", "\n-1 "}) {
    for (size_t at = broken.find(from); at != std::string::npos; at = broken.find(from, at + 1)) {
      const size_t gap = broken.find(' ', at + 1);
      broken[gap] = '\n';
    }
  }
  broken.insert(broken.find("\n2 ") + 1, "\n# between two rows\n");
  // The count line too, as its scan reads it.
  broken.replace(broken.find("3 2 3\n"), 6, "3 2\n3\n");
  ASSERT_NE(broken, three_variable_file());
  SIMPLE_TAB_DATA one_line, over_lines;
  ASSERT_EQ(read(one_line, three_variable_file()).result, 0);
  const READ_RESULT r = read(over_lines, broken);
  ASSERT_EQ(r.result, 0) << r.err << broken;
  EXPECT_EQ(printed(over_lines), printed(one_line));
  SIMPLE_TAB_DATA two;
  ASSERT_EQ(read(two, "2\n2 2\n0\n1\n0 1\n3\n10\n21 23\n").result, 0);
  EXPECT_NEAR(two.Value(0.5, 5, 0), 12, 1e-12);
}

TEST(SimpleTabData, WrongFilesHoldNothing) {
  const std::string nul(1, '\0');
  struct CASE {
    std::string text;
    const char* message;
  } cases[] = {
      // A zero byte inside a value or after one: never read as the text
      // before it.
      {"2\n2 2\n0 1\n0 1 3\n10 2" + nul + "1 23\n", "table.txt: line 5: row 2 2\\01 holds a zero byte"},
      {"1\n3" + nul + "\n0 2 4\n1 5 9\n", "table.txt: line 2: count (NX) 3\\0 holds a zero byte"},
      {"2" + nul + "7\n2 2\n0 1\n0 1 3\n10 21 23\n", "table.txt: line 1: dimension 2\\07 holds a zero byte"},
      {"4\n2\n0 1\n1 2\n", "Wrong data file"},
      {"1\n0\n\n\n", "Wrong tab size"},
      {"2\n-3 2\n0 1\n", "Wrong tab size"},
      {"3\n2000000 2000000 2000000\n", "Wrong tab size"},
      // A count beyond an int (2^32 + 2 would be taken as 2) or with a
      // fraction: the file, the line, the field and the number as written.
      {"# one variable\n1\n4294967298\n0 1\n1 2\n",
       "table.txt: line 3: count (NX) 4294967298 is beyond the range of an integer (-2147483648 .. 2147483647)\n"},
      {"2\n2 2.5\n0 1\n0 1 3\n10 21 23\n", "table.txt: line 2: counts (NY NX) 2.5 is not an integer\n"},
      {"3\n4294967297 2 2\n", "table.txt: line 2: counts (NZ NY NX) 4294967297 is beyond the range"},
      {"1.5\n2\n0 1\n1 2\n", "table.txt: line 1: dimension 1.5 is not an integer\n"},
      // Values not wholly numbers, and rows short of a value, at their line.
      {"2\n2 2\n0 1\n0 1 3\n10 2,1 23\n", "table.txt: line 5: row 2 2,1 is not a number\n"},
      {"1\n3\n0 2 4\n1 5.0.1 9\n", "table.txt: line 4: values 5.0.1 is not a number\n"},
      {"2\n2x 2\n0 1\n0 1 3\n10 21 23\n", "table.txt: line 2: counts (NY NX) 2x is not an integer\n"},
      // A row short of a value takes the next row's first and leaves a
      // number on its last line: refused at the line it began on.
      {"2\n2 2\n0 1\n0 3\n10 21 23\n",
       "table.txt: line 4: row 1 does not end with its line: line 5 holds another number after its 3 values (a "
       "value missing or one too many; the counts (NY NX) 2 2 give 8 numbers after them)\n"},
      {"2\n2 2\n0 1\n0 1 3 4\n10 21 23\n",
       "table.txt: line 4: row 1 does not end with its line: line 4 holds another number after its 3 values"},
      {"1\n3\n0 2 4 6\n1 5 9\n", "table.txt: line 3: X grid does not end with its line: line 3 holds another"},
      {"3\n1 1 2\n# plane\n0 5\n0 1\n0 1 3\n",
       "table.txt: line 4: Z node of plane 1 does not end with its line: line 4 holds another number after its 1 "
       "value (a value missing or one too many; the counts (NZ NY NX) 1 1 2 give 6 numbers after them)\n"},
      {"2\n2 2\n0 1\n0 1\n# a remark inside a row\n3\n10 21 23\n",
       "table.txt: line 4: row 1: the line holds 2 of its 3 values\n"},
      {"3\n1 2 2\n# plane\n0\n0 1\n0 1 3\n",
       "table.txt: line 6: row 2 of plane 1: missing, the file ends before it (the counts (NZ NY NX) 1 2 2 give 9 "
       "numbers after them)\n"},
      {"1\n3\n0 2 4\n1 5\n",
       "table.txt: line 4: values: the file ends after 2 of its 3 values (the count (NX) 3 gives 6 numbers after "
       "it)\n"},
      // A count line short of a count takes the next line's first number
      // and leaves the rest: refused at the line it began on.
      {"2\n2\n0 1\n0 1 3\n10 21 23\n",
       "table.txt: line 2: counts (NY NX) does not end with its line: line 3 holds another number after its 2"},
      // A number after the last row: a count short of the rows the file holds.
      {"2\n1 2\n0 1\n0 1 3\n10 21 23\n",
       "table.txt: line 5: 10 stands after the table's last row: the file holds 3 numbers more than the counts "
       "give (the counts (NY NX) 1 2 give 5 numbers after them)\n"},
  };
  for (const CASE& c : cases) {
    SIMPLE_TAB_DATA tab;
    const READ_RESULT r = read(tab, c.text);
    EXPECT_EQ(r.result, -1) << c.text;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Wrong data file"), std::string::npos) << r.err;
    EXPECT_EQ(tab.iRead, 0);
    EXPECT_EQ(tab.dTab_Val, nullptr);
    EXPECT_EQ(tab.Value(1, 1, 1), 0.0);
  }
  SIMPLE_TAB_DATA missing;
  testing::internal::CaptureStderr();
  EXPECT_EQ(missing.Read("/nonexistent/", "none.txt", 1.0), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("TAB_DATA: Can not open /nonexistent/none.txt file\n"),
            std::string::npos);
}

TEST(SimpleTabData, NeverReadAnswersZeroAndPrintsNoData) {
  SIMPLE_TAB_DATA tab;
  EXPECT_EQ(tab.Value(1, 2, 3), 0.0);
  EXPECT_EQ(printed(tab), "No data to show\n");
}

TEST(SimpleTabData, SetCopyAndReplace) {
  const double x[2] = {0, 1}, y[2] = {0, 2}, v[4] = {1, 3, 5, 7};  // f = 1 + 2x + 2y
  SIMPLE_TAB_DATA a;
  testing::internal::CaptureStderr();
  a.Set(2, v, 3.0, x, 2, y, 2, nullptr, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NEAR(a.Value(0.5, 1, 0), 3 * 4, 1e-12);

  SIMPLE_TAB_DATA b;
  b.Copy(a);
  EXPECT_NEAR(b.Value(2, 3, 0), 3 * 11, 1e-12);
  EXPECT_NE(b.dTab_Val, a.dTab_Val);

  testing::internal::CaptureStderr();
  b.Set(1, v, 1.0, x, 2, nullptr, 0, nullptr, 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("TAB_DATA: Previous data was replaced\n"), std::string::npos);
  EXPECT_NE(err.find(" Delete tab: dTab_Val address = "), std::string::npos);
  EXPECT_NEAR(b.Value(0.25, 0, 0), 1.5, 1e-12);

  testing::internal::CaptureStderr();
  b.Set(5, v, 1.0, x, 2, y, 2, nullptr, 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("TAB_DATA: Wrong tab dim (iDim = 5)\n"),
            std::string::npos);
  EXPECT_EQ(b.iRead, 0);

  SIMPLE_TAB_DATA empty;
  testing::internal::CaptureStderr();
  b.Copy(empty);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("TAB_DATA: Copying error! Dim= 0\n"), std::string::npos);
}

TEST(SimpleTabData, PrintedLayouts) {
  SIMPLE_TAB_DATA one;
  const double x[2] = {1, 2}, v1[2] = {10, 20.5};
  one.Set(1, v1, 1.0, x, 2, nullptr, 0, nullptr, 0);
  EXPECT_EQ(printed(one),
            "\n\tDimension = 1 \n"
            "\tColumns ( NX ): 2 \n\n"
            "  1.0000\t  2.0000\t # X\n"
            " 10.0000\t 20.5000\t # Value\n");

  SIMPLE_TAB_DATA two;
  const double x2[2] = {0, 1}, y2[2] = {5, 10}, v2[4] = {1, 2, 3, 4};
  two.Set(2, v2, 1.0, x2, 2, y2, 2, nullptr, 0);
  EXPECT_EQ(printed(two),
            "\n\tDimension = 2 \n"
            "\tRows ( NY ): 2, Columns ( NX ): 2\n\n"
            "\t   Y\\X\t  0.0000\t  1.0000\t"
            "\n\t     5.00\t  1.0000\t  2.0000\t"
            "\n\t    10.00\t  3.0000\t  4.0000\t"
            "\n\t\n");

  SIMPLE_TAB_DATA three;
  const double y3[1] = {5}, z3[2] = {0.5, 1}, v3[4] = {1, 2, 3, 4};
  three.Set(3, v3, 1.0, x2, 2, y3, 1, z3, 2);
  EXPECT_EQ(printed(three),
            "\n\tDimension = 3 \n"
            "\tPlanes ( NZ ): 2, Rows ( NY ): 1, Columns ( NX ): 2\n\n"
            "\t  0.5000\t# Z\n\n"
            "\t   Y\\X\t  0.0000\t  1.0000\t"
            "\n\t   5.0000\t  1.0000\t  2.0000\t"
            "\n\t\n\n"
            "\t  1.0000\t# Z\n\n"
            "\t   Y\\X\t  0.0000\t  1.0000\t"
            "\n\t   5.0000\t  3.0000\t  4.0000\t"
            "\n\t\n\n");
}

}  // namespace
