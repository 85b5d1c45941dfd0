// AERO_DATA: the 29 named tables, the table list of a set's configuration
// file (tune factors, required and optional tables, malformed lines), the
// list writer with its set names, and the interpolation options.
#include "aircraft_data/aero_data.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "foundation/text_io.h"
#include "tests/support/test_support.h"

namespace {

using tarn_test::make_temp_dir;
using tarn_test::read_file;
using tarn_test::write_file;

// The list order of the tables, as the data files have it.
const char* const kOrder[29] = {
    "Alfa_max",  "Cx",        "Cz",        "Cm",        "CzdDh",     "CmdDh",     "CldDl", "CndDl",
    "CldDv",     "CndDv",     "CydDv",     "CydBeta",   "CldBeta",   "CndBeta",   "CzdQ",  "CmdQ",
    "Cmda_prim", "Czda_prim", "Cxda_prim", "Cydb_prim", "Cldb_prim", "Cndb_prim", "CldP",  "CldR",
    "CndP",      "CndR",      "CydP",      "CydR",      "CxdQ"};

// A one-dimensional table file over Mach whose values (i, i + 0.5) tell
// which list entry it belongs to.
std::string table_text(int i) {
  return "\t1\t# Dimension\n\t0\t# ParX\n\t2\t# NX\n 0 1\n " + std::to_string(i) + " " +
         std::to_string(i) + ".5\n";
}

// An aircraft folder's "aero/" sub-folder with the 29 table files, and a
// list: file names "<short>.dat", tune 1 unless given, long names "table i".
struct LIST_FIXTURE {
  std::string folder;  // the "aero/" folder, with its '/'
  std::string list_path;
  std::map<int, std::string> file_override;  // replaces a table file's text
  std::map<int, std::string> line_override;  // replaces a list line
  std::map<int, double> tune;
  std::vector<int> missing;  // table files not written

  explicit LIST_FIXTURE(const std::string& stem) {
    const std::string root = make_temp_dir(stem) + "/";
    folder = root + "aero/";
    list_path = root + "aero.cfg";
  }

  void WriteFiles(int lines = 29) {
    EXPECT_EQ(ensure_dir(folder.c_str()), 0);
    std::string list = "#\n#\tAERO_DATA files (order of files is important)\n#\n";
    for (int i = 0; i < 29; ++i) {
      const std::string file = std::string(kOrder[i]) + ".dat";
      bool skip = false;
      for (int m : missing) skip = skip || m == i;
      if (!skip) {
        auto text = file_override.find(i);
        write_file(folder + file, text != file_override.end() ? text->second : table_text(i));
      }
      if (i >= lines) continue;
      auto line = line_override.find(i);
      if (line != line_override.end()) {
        list += line->second + "\n";
      } else {
        auto t = tune.find(i);
        list += file + "\t" + (t != tune.end() ? std::to_string(t->second) : "1.0") + "\ttable " +
                std::to_string(i) + "\n";
      }
    }
    list += "#\n# Aero data info\n#\nF-16\n";
    write_file(list_path, list);
  }

  // Opens the list as the set reader does (past the comment lines) and
  // reads it.
  int Read(AERO_DATA& a, std::string* rest_of_list = nullptr) {
    FILE* f = fopen_utf8(list_path.c_str(), "r");
    EXPECT_NE(f, nullptr);
    if (!f) return -2;
    skip_comments_lf(f);
    const int result = a.Read(f, folder.c_str());
    if (rest_of_list) {
      char word[64] = "";
      skip_comments_lf(f);
      scan_string(f, word, sizeof word);
      *rest_of_list = word;
    }
    fclose(f);
    return result;
  }
};

bool table_holds(const AERO_DATA& a, int i, double first) {
  const TAB_DATA* t = a.AeroChar[i];
  return t->iDim == 1 && t->NX == 2 && t->dTab_Val[0] == first;
}

// --------------------------------------------------------- names and order

TEST(AeroData, TablesStandInListOrderUnderTheirNames) {
  for (int i = 0; i < AC_COUNT; ++i) EXPECT_STREQ(AERO_DATA::ShortName(i), kOrder[i]) << i;
  EXPECT_EQ(AC_COUNT, 29);
  EXPECT_EQ(AC_Cx, 1);
  EXPECT_EQ(AC_Cz, 2);
  EXPECT_EQ(AC_CzdQ, 14);
  EXPECT_EQ(AC_Cmda_prim, 16);
  EXPECT_EQ(AC_CldP, 22);
  EXPECT_EQ(AC_CxdQ, 28);
  EXPECT_EQ(AERO_DATA::ShortName(AC_COUNT), nullptr);
  EXPECT_STREQ(AERO_DATA::DefaultLongName(AC_Alfa_max), "Max. angle of attack");
  EXPECT_STREQ(AERO_DATA::DefaultLongName(AC_CydDv),
               "Derivative of sideforce coefficient with respect to rudder deflection");
  EXPECT_STREQ(AERO_DATA::DefaultLongName(AC_CxdQ),
               "Derivative of drag coefficient with respect to pitch rate");
  const std::vector<int> optional = {7, 16, 17, 18, 19, 20, 21, 26, 27, 28};
  for (int i = 0; i < AC_COUNT; ++i) {
    bool expected = false;
    for (int o : optional) expected = expected || o == i;
    EXPECT_EQ(AERO_DATA::IsOptional(i), expected) << i;
  }
}

TEST(AeroData, ConstructionGivesEmptyTablesDefaultNamesAndNoFileNames) {
  AERO_DATA a;
  EXPECT_EQ(a.NAeroChar, 29);
  EXPECT_EQ(a.dSoundSpeed, 340.0);
  for (int i = 0; i < AC_COUNT; ++i) {
    ASSERT_NE(a.AeroChar[i], nullptr);
    EXPECT_EQ(a.AeroChar[i]->iDim, 0);
    EXPECT_STREQ(a.cAeroCharName[i], AERO_DATA::DefaultLongName(i));
    EXPECT_STREQ(a.cAeroCharFile[i], "");
  }
  EXPECT_STREQ(a.cAeroCharName[AC_Cm], "Pitching moment coefficient");
}

TEST(AeroData, DefaultFileNamesOfBothSets) {
  AERO_DATA a;
  a.SetFileNames(1);
  EXPECT_STREQ(a.cAeroCharFile[AC_Alfa_max], "Alfa_max.txt");
  EXPECT_STREQ(a.cAeroCharFile[AC_Cndb_prim], "Cndb_prim.txt");
  a.SetFileNames(2);
  EXPECT_STREQ(a.cAeroCharFile[AC_Cx], "Cx_2.txt");
  EXPECT_STREQ(a.cAeroCharFile[AC_CxdQ], "CxdQ_2.txt");
  a.SetFileNames(7);  // any set but 1 takes the set-2 names
  EXPECT_STREQ(a.cAeroCharFile[AC_Cz], "Cz_2.txt");
}

// ----------------------------------------------------------- list reading

TEST(AeroDataList, CompleteListReadsEveryTableWithItsTuneFactor) {
  LIST_FIXTURE fx("list_full");
  fx.tune[AC_Cx] = 2.0;
  fx.WriteFiles();
  AERO_DATA a;
  std::string after;
  EXPECT_EQ(fx.Read(a, &after), 0);
  EXPECT_EQ(after, "F-16");  // the stream stands after the 29 lines
  for (int i = 0; i < AC_COUNT; ++i) {
    SCOPED_TRACE(i);
    const double factor = i == AC_Cx ? 2.0 : 1.0;
    EXPECT_TRUE(table_holds(a, i, i * factor));
    EXPECT_EQ(a.AeroChar[i]->dTab_Val[1], (i + 0.5) * factor);
    EXPECT_EQ(a.AeroChar[i]->dTab_X[1], 1.0);
    EXPECT_EQ(a.dAeroTune[i], factor);
    EXPECT_EQ(a.cAeroCharName[i], "table " + std::to_string(i));
    EXPECT_EQ(a.cAeroCharFile[i], std::string(kOrder[i]) + ".dat");
  }
}

TEST(AeroDataList, WrittenSetTwoHasItsOwnNamesScaledValuesAndTuneOne) {
  LIST_FIXTURE fx("list_write");
  fx.tune[AC_Cx] = 2.0;
  fx.WriteFiles();
  AERO_DATA a;
  ASSERT_EQ(fx.Read(a), 0);

  const std::string out = make_temp_dir("list_out") + "/";
  ASSERT_EQ(ensure_dir((out + "aero/").c_str()), 0);
  FILE* f = fopen_utf8((out + "aero2.cfg").c_str(), "w");
  ASSERT_NE(f, nullptr);
  a.Write(f, (out + "aero/").c_str(), 2);
  fclose(f);

  std::string expected = "#\n#\tAERO_DATA files (order of files is important)\n#\n";
  for (int i = 0; i < AC_COUNT; ++i) {
    expected += std::string(kOrder[i]) + "_2.txt\t 1.000\ttable " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(read_file(out + "aero2.cfg"), expected);
  EXPECT_EQ(read_file(out + "aero/Cx_2.txt"),
            "\t1\t# Dimension\n\t0\t# ParX\n\t2\t# NX\n"
            "   0.00000\t   1.00000\t # X\n   2.00000\t   3.00000\t # Value\n");

  // The written set reads back as it was.
  AERO_DATA b;
  FILE* g = fopen_utf8((out + "aero2.cfg").c_str(), "r");
  ASSERT_NE(g, nullptr);
  skip_comments_lf(g);
  EXPECT_EQ(b.Read(g, (out + "aero/").c_str()), 0);
  fclose(g);
  for (int i = 0; i < AC_COUNT; ++i) {
    EXPECT_TRUE(table_holds(b, i, a.AeroChar[i]->dTab_Val[0])) << i;
    EXPECT_EQ(b.dAeroTune[i], 1.0);
  }
}

TEST(AeroDataList, MissingOptionalTableIsLeftEmptyAndTheListReadToTheEnd) {
  LIST_FIXTURE fx("list_optional");
  fx.missing = {AC_CndDl, AC_Cydb_prim};
  fx.WriteFiles();
  AERO_DATA a;
  EXPECT_EQ(fx.Read(a), 0);
  EXPECT_EQ(a.AeroChar[AC_CndDl]->iDim, 0);
  EXPECT_EQ(a.AeroChar[AC_Cydb_prim]->iDim, 0);
  EXPECT_TRUE(table_holds(a, AC_CxdQ, 28.0));
}

TEST(AeroDataList, MissingRequiredTableStopsTheListAtOnce) {
  LIST_FIXTURE fx("list_required");
  fx.missing = {AC_CmdDh};
  fx.WriteFiles();
  AERO_DATA a;
  std::string after;
  EXPECT_EQ(fx.Read(a, &after), -1);
  // The list is read whole before its tables: the stream stands after it.
  EXPECT_EQ(after, "F-16");
  for (int i = 0; i < AC_CmdDh; ++i) EXPECT_TRUE(table_holds(a, i, i)) << i;
  for (int i = AC_CmdDh; i < AC_COUNT; ++i) EXPECT_EQ(a.AeroChar[i]->iDim, 0) << i;
}

TEST(AeroDataList, WrongOrTruncatedRequiredTableFailsTheSet) {
  struct CASE {
    const char* what;
    int entry;
    std::string text;
  } cases[] = {
      {"Cm of dimension four", AC_Cm, "4\n"},
      {"Cz of dimension 2 that ends early", AC_Cz, "2\n4 0\n2 2\n 0 1\n 0 1 2\n"},
      {"CmdQ with a negative count", AC_CmdQ, "1\n0\n-2\n"},
      {"Alfa_max empty", AC_Alfa_max, "0\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    LIST_FIXTURE fx("list_wrong");
    fx.file_override[c.entry] = c.text;
    fx.WriteFiles();
    AERO_DATA a;
    EXPECT_EQ(fx.Read(a), -1);
    for (int i = c.entry + 1; i < AC_COUNT; ++i) EXPECT_EQ(a.AeroChar[i]->iDim, 0) << i;
  }
}

TEST(AeroDataList, WrongOptionalTableDoesNotStopTheList) {
  LIST_FIXTURE fx("list_wrong_optional");
  fx.file_override[AC_Czda_prim] = "4\n";
  fx.WriteFiles();
  AERO_DATA a;
  // The set is refused, but the rest of the list is still read.
  EXPECT_EQ(fx.Read(a), -1);
  EXPECT_EQ(a.AeroChar[AC_Czda_prim]->iDataOK, 0);
  EXPECT_TRUE(table_holds(a, AC_CldP, 22.0));
  EXPECT_TRUE(table_holds(a, AC_CxdQ, 28.0));

  // When it is the last table, its result is the list's.
  LIST_FIXTURE last("list_wrong_last");
  last.file_override[AC_CxdQ] = "4\n";
  last.WriteFiles();
  AERO_DATA b;
  EXPECT_EQ(last.Read(b), -1);
  EXPECT_TRUE(table_holds(b, AC_CydR, 27.0));
}

// A table file name longer than its field is refused with its length and
// the limit, never cut (a cut name could read another file); the long name,
// a description, is cut to its field.
TEST(AeroDataList, OverlongFileNamesAreRefusedAndLongNamesCut) {
  {
    LIST_FIXTURE fx("list_long_file");
    fx.line_override[AC_Cxda_prim] = std::string(60, 'f') + ".dat 1.0 Long file";
    fx.WriteFiles();
    AERO_DATA a;
    testing::internal::CaptureStderr();
    const int result = fx.Read(a);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -1);
    EXPECT_NE(err.find("the table file name is 64 bytes long; at most 39 bytes are taken"), std::string::npos) << err;
    EXPECT_EQ(err.find("Can not open " + fx.folder + std::string(39, 'f')), std::string::npos) << err;
    EXPECT_EQ(a.AeroChar[AC_Cxda_prim]->iDim, 0);
  }
  LIST_FIXTURE fx("list_long");
  const std::string long_name(150, 'n');
  fx.line_override[AC_Cxda_prim] = std::string(35, 'f') + ".dat 1.0 " + long_name;
  fx.line_override[AC_Cydb_prim] = "Cydb_prim.dat\t3.0";  // no long name
  fx.WriteFiles();
  AERO_DATA a;
  testing::internal::CaptureStderr();
  const int result = fx.Read(a);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 0);
  // A 39-byte file name is taken (no such file: the optional table stays
  // empty), the long name is cut to 99; the next line is read as usual.
  EXPECT_EQ(std::string(a.cAeroCharFile[AC_Cxda_prim]), std::string(35, 'f') + ".dat");
  EXPECT_NE(err.find("Can not open " + fx.folder + std::string(35, 'f') + ".dat file"), std::string::npos);
  EXPECT_EQ(std::string(a.cAeroCharName[AC_Cxda_prim]), std::string(99, 'n'));
  EXPECT_EQ(a.AeroChar[AC_Cxda_prim]->iDim, 0);
  EXPECT_STREQ(a.cAeroCharName[AC_Cydb_prim], "");
  EXPECT_TRUE(table_holds(a, AC_Cydb_prim, 19.0 * 3.0));
  EXPECT_TRUE(table_holds(a, AC_Cldb_prim, 20.0));
}

TEST(AeroDataList, LineWithoutItsTuneFactorOrAListThatEndsEarlyFails) {
  {
    LIST_FIXTURE fx("list_no_tune");
    fx.line_override[AC_CndDv] = "CndDv.dat Drag";
    fx.WriteFiles();
    AERO_DATA a;
    testing::internal::CaptureStderr();
    EXPECT_EQ(fx.Read(a), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("AERO_DATA: list line 10 (CndDv)"),
              std::string::npos);
    // The list is checked whole before a table is opened: none is read.
    for (int i = 0; i < AC_COUNT; ++i) EXPECT_EQ(a.AeroChar[i]->iDim, 0) << i;
  }
  {
    LIST_FIXTURE fx("list_short");
    fx.WriteFiles(0);
    // Only the info lines follow the header: the first line is not a list
    // line and nothing is read.
    AERO_DATA a;
    EXPECT_EQ(fx.Read(a), -1);
    for (int i = 0; i < AC_COUNT; ++i) EXPECT_EQ(a.AeroChar[i]->iDim, 0);
  }
  {
    // A list of 27 lines (every required table present) that ends at the
    // end of the file.
    LIST_FIXTURE fx("list_eof");
    fx.WriteFiles(27);
    std::string text = read_file(fx.list_path);
    text.erase(text.find("#\n# Aero data info"));
    write_file(fx.list_path, text);
    AERO_DATA a;
    testing::internal::CaptureStderr();
    EXPECT_EQ(fx.Read(a), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "AERO_DATA: list line 28 (CydR): the line is missing: the file ends before it"),
              std::string::npos);
    for (int i = 0; i < AC_COUNT; ++i) EXPECT_EQ(a.AeroChar[i]->iDim, 0) << i;
  }
}

TEST(AeroDataList, CrLfListReadsLikeLf) {
  LIST_FIXTURE fx("list_crlf");
  fx.tune[AC_Cm] = 0.5;
  fx.WriteFiles();
  write_file(fx.list_path, tarn_test::to_crlf(read_file(fx.list_path)));
  AERO_DATA a;
  EXPECT_EQ(fx.Read(a), 0);
  EXPECT_EQ(std::string(a.cAeroCharName[AC_Cm]), "table 3");
  EXPECT_TRUE(table_holds(a, AC_Cm, 1.5));
}

// ------------------------------------------------- interpolation options

TEST(AeroData, InterpolationOptionsReachOnlyTheFirstFourTables) {
  AERO_DATA a;
  const double mach[2] = {0.2, 0.8};
  const double alpha[2] = {0.0, 10.0};
  const double vals[4] = {0.0, 0.0, 1.0, 1.0};  // 0.1 per degree of alpha
  const int par[3] = {FV_MACH, FV_ALPHA_DEG, -1};
  for (int i = 0; i < AC_COUNT; ++i)
    a.AeroChar[i]->Set(2, par, vals, 1.0, mach, 2, alpha, 2, nullptr, 0);
  INTERP_OPTIONS all_zero;
  a.SetInterpOptions(all_zero);
  // Cz holds alpha 20 at the grid's end, CzdQ extrapolates it.
  EXPECT_DOUBLE_EQ(a.AeroChar[AC_Cz]->Value(0.5, 20.0), 1.0);
  EXPECT_DOUBLE_EQ(a.AeroChar[AC_CzdQ]->Value(0.5, 20.0), 2.0);
  for (int i = 0; i < AC_COUNT; ++i) {
    const int expected = i <= AC_Cm ? 0 : 1;
    EXPECT_EQ(a.AeroChar[i]->iExtr[0], expected) << i;
    EXPECT_EQ(a.AeroChar[i]->iExtr[1], expected) << i;
  }
}

TEST(AeroData, DestructionReleasesEverythingWithTraces) {
  auto a = std::make_unique<AERO_DATA>();
  const double x[2] = {0, 1};
  const int par[3] = {FV_MACH, -1, -1};
  a->AeroChar[AC_Cx]->Set(1, par, x, 1.0, x, 2, nullptr, 0, nullptr, 0);
  testing::internal::CaptureStderr();
  a.reset();
  const std::string err = testing::internal::GetCapturedStderr();
  const size_t pointers = err.find(" Delete tab: AeroChar address = 0x");
  const size_t values = err.find(" Delete tab: dTab_Val");
  const size_t first_name =
      err.find(" Delete tab: cAeroCharName[0] address = Max. angle of attack\n");
  const size_t tune = err.find(" Delete tab: dAeroTune address = ");
  ASSERT_NE(pointers, std::string::npos);
  ASSERT_NE(values, std::string::npos);
  ASSERT_NE(first_name, std::string::npos);
  ASSERT_NE(tune, std::string::npos);
  EXPECT_LT(pointers, values);
  EXPECT_LT(values, first_name);
  EXPECT_LT(first_name, tune);
  EXPECT_NE(err.find(" Delete tab: cAeroCharFile[28] address = \n"), std::string::npos);
  EXPECT_NE(err.find(" Delete tab: cAeroCharFile address = 0x"), std::string::npos);
}

}  // namespace
