// Each reader names the place of a fault: the file, the line, the field and
// the number as the file gives it. One sample file is changed in one line
// per case (a count beyond an int, a fraction where a count is due, a value
// that is not a number, a kind the format does not know) and read through
// the program's own reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aircraft_data/perf_data.h"
#include "aircraft_data/tarn_data.h"
#include "aircraft_data/xml_tb_doc.h"
#include "app/batch_params.h"
#include "tests/support/test_support.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const std::string kData = std::string(TARN_SOURCE_DIR) + "/data/";

std::string read_text(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  std::string text;
  if (!f) return text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// Where line (from 1) of text starts and ends (at its '\n' or the end);
// false when the text has fewer lines.
bool line_span(const std::string& text, int line, size_t* start, size_t* end) {
  *start = 0;
  for (int k = 1; k < line; ++k) {
    *start = text.find('\n', *start);
    if (*start == std::string::npos) return false;
    ++*start;
  }
  *end = text.find('\n', *start);
  return true;
}

// Replaces the one line of path (from 1) by text; the test fails when the
// file has no such line or it does not hold was.
void replace_line(const std::string& path, int line, const std::string& was, const std::string& text) {
  const std::string old = read_text(path);
  size_t start = 0, end = 0;
  ASSERT_TRUE(line_span(old, line, &start, &end)) << path << " line " << line;
  const std::string current = old.substr(start, end - start);
  ASSERT_NE(current.find(was), std::string::npos) << path << " line " << line << ": " << current;
  ASSERT_TRUE(tarn_test::write_file(path, old.substr(0, start) + text + old.substr(end)));
}

std::string copy_sample(const std::string& sample, const std::string& stem) {
  const std::string folder = tarn_test::make_temp_dir(stem) + "/" + sample + "/";
  std::filesystem::copy(kData + sample, folder, std::filesystem::copy_options::recursive);
  return folder;
}

// Removes the one line of path (from 1), line end and all; the test fails
// when it does not hold was.
void remove_line(const std::string& path, int line, const std::string& was) {
  const std::string old = read_text(path);
  size_t start = 0, end = 0;
  ASSERT_TRUE(line_span(old, line, &start, &end)) << path << " line " << line;
  ASSERT_NE(old.substr(start, end - start).find(was), std::string::npos) << path << " line " << line;
  ASSERT_TRUE(tarn_test::write_file(path, old.substr(0, start) + (end == std::string::npos ? "" : old.substr(end + 1))));
}

// What a case does to its file: one line replaced by text, one line
// removed, or every line end made a lone carriage return.
enum EDIT { REPLACE, REMOVE, LONE_CR };

struct FOLDER_CASE {
  const char* name;
  const char* sample;
  const char* file;  // inside the folder
  int line;
  const char* was;
  std::string text;  // may hold zero bytes
  std::vector<std::string> said;  // each in the load's reason
  EDIT edit = REPLACE;
};

// A text with a zero byte where "@" stands.
std::string nul(std::string text) {
  text[text.find('@')] = '\0';
  return text;
}

TEST(ReaderFaults, TextDataFolderNamesFileLineFieldAndNumberAsWritten) {
  const FOLDER_CASE cases[] = {
      {"count beyond 2^31 in a table file", "light", "aero/Cz.txt", 3, "2", "\t4294967298\t# NX",
       {"aero/Cz.txt: line 3: count (NX) 4294967298 is beyond the range of an integer"}},
      {"count beyond 2^31 in gmas.cfg", "light", "gmas.cfg", 6, "number of elements",
       "\t4294967297\t# number of elements",
       {"gmas.cfg: line 6: number of elements 4294967297 is beyond the range of an integer"}},
      {"fraction as a count in gmas.cfg", "light", "gmas.cfg", 6, "number of elements", "\t1.5\t# elements",
       {"gmas.cfg: line 6: number of elements 1.5 is not an integer"}},
      {"fraction as a table dimension", "light", "aero/Cz.txt", 1, "Dimension", "\t1.5\t# Dimension",
       {"aero/Cz.txt: line 1: dimension 1.5 is not an integer"}},
      {"NaN in a table file of a set of data type 1", "light", "aero/Cz.txt", 5, "1.46154",
       "  -0.07785\t   nan\t # Value", {"aero/Cz.txt: line 5: values, value 2: nan is not finite or beyond the data bound (magnitude at most 1e12)"}},
      {"NaN as the wing area in aero.cfg", "light", "aero.cfg", 4, "wing area", "\tnan\t# wing area [m^2]",
       {"aero.cfg: line 4: wing area S is nan: not a finite number"}},
      {"infinity in a coefficient increment", "light", "aero.cfg", 12, "0.000000",
       "0  0.000000  -inf  0.000000  0.000000", {"aero.cfg: line 12: coefficient increment 2 (value 3) is -inf"}},
      {"NaN in a matrix of set 2", "f16", "aero/aero2.txt", 4, "0.100000",
       "0.000000  0.200000  0.000000  0.000000  0.000000  0.000000  nan  0.021000  0 0 0 0",
       {"aero/aero2.txt: line 4: row 3, Cz (value 7) is nan"}},
      // A zero byte inside a name or a tune factor: refused at its line,
      // never read as what stands before it.
      {"zero byte in a tune factor", "light", "aero.cfg", 27, "Cx.txt", nul("Cx.txt\t 1@.500\tDrag coefficient"),
       {"aero.cfg: line 27: list line 2 (Cx): tune factor 1\\0.500 holds a zero byte: not a number"}},
      {"zero byte in a table file name", "light", "aero.cfg", 27, "Cx.txt", nul("Cx.txt@junk\t 1.000\tDrag coefficient"),
       {"aero.cfg: line 27: list line 2 (Cx): the table file name Cx.txt\\0junk holds a zero byte"}},
      {"zero byte in a long name of the list", "light", "aero.cfg", 27, "Cx.txt", nul("Cx.txt\t 1.000\tDrag@ coefficient"),
       {"aero.cfg: line 27: list line 2 (Cx): the long name Drag\\0 coefficient holds a zero byte"}},
      {"zero byte in the set name", "light", "aero.cfg", 58, "Cessna", nul("Cessna@ 182"),
       {"aero.cfg: line 58: the set name Cessna\\0 182 holds a zero byte"}},
      {"zero byte in the thrust file name", "light", "power.cfg", 13, "thrust.cfg", nul("thrust.cfg@xyz"),
       {"power.cfg: line 13: the thrust file name thrust.cfg\\0xyz holds a zero byte"}},
      {"zero byte in the gain file name", "light", "controls.cfg", 43, "", nul("gains@.txt"),
       {"controls.cfg: line 43: the LQR gain file name gains\\0.txt holds a zero byte"}},
      {"zero byte in the grid file name", "light", "gmas.cfg", 29, "grid file", nul("\t1\t# grid file\ngrid/a@.inp"),
       {"gmas.cfg: line 30: the grid file name grid/a\\0.inp holds a zero byte"}},
      // A list line that ends after its file name takes its tune factor
      // from the next line; one whose next line is the next list line is
      // short, and refused at its own line.
      {"a list line without its tune factor", "light", "aero.cfg", 27, "Cx.txt", "Cx.txt",
       {"aero.cfg: line 27: list line 2 (Cx): the line holds its file name Cx.txt but no tune factor after it (the "
        "next line, line 28, begins with Cz.txt, not a number)"}},
      {"the last list line without its tune factor", "light", "aero.cfg", 54, "CxdQ.txt", "CxdQ.txt",
       {"aero.cfg: line 54: list line 29 (CxdQ): the line holds its file name CxdQ.txt but no tune factor after it, "
        "and a comment line follows it"}},
      {"a tune factor on the next line holding a zero byte", "light", "aero.cfg", 27, "Cx.txt",
       nul("Cx.txt\n\t1@.5\tDrag coefficient"),
       {"aero.cfg: line 28: list line 2 (Cx): tune factor 1\\0.5 holds a zero byte: not a number"}},
      {"a tune factor on the next line that is not wholly a number", "light", "aero.cfg", 27, "Cx.txt",
       "Cx.txt\n\t1,5\tDrag coefficient", {"aero.cfg: line 28: list line 2 (Cx): tune factor 1,5"}},
      // Refusals at the place where the reader stopped.
      {"a list line deleted", "f16", "aero.cfg", 42, "Cmda_prim.txt", "",
       {"aero.cfg: line 54: list line 29 (CxdQ): the line is missing: a comment line stands where it is due"}, REMOVE},
      {"controls.cfg without its last row", "light", "controls.cfg", 39, "# yaw", "",
       {"controls.cfg: line 42: the file ends after this line, before its yaw pilot model line (8 values)"}, REMOVE},
      {"landing_gear.cfg without its last row", "light", "landing_gear.cfg", 26, "2340.000000", "",
       {"landing_gear.cfg: line 25: the file ends after this line, before its wheel 3 friction, run drag and brake "
        "force line (4 values)"},
       REMOVE},
      {"power.cfg without its thrust file name line", "light", "power.cfg", 13, "thrust.cfg", "",
       {"power.cfg: line 12: the file ends before its thrust file name line"}, REMOVE},
      {"lone CR line ends", "light", "controls.cfg", 0, "", "",
       {"controls.cfg: line 1 ends in a lone carriage return (CR)"}, LONE_CR},
      {"lone CR line ends in a compact matrix file", "f16", "aero/aero2.txt", 0, "", "",
       {"aero/aero2.txt: line 1 ends in a lone carriage return (CR)"}, LONE_CR},
  };
  for (const FOLDER_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = copy_sample(c.sample, "reader_faults");
    if (c.edit == REPLACE) replace_line(folder + c.file, c.line, c.was, c.text);
    if (c.edit == REMOVE) remove_line(folder + c.file, c.line, c.was);
    if (c.edit == LONE_CR) {
      std::string text = read_text(folder + c.file);
      std::replace(text.begin(), text.end(), '\n', '\r');
      ASSERT_TRUE(tarn_test::write_file(folder + c.file, text));
    }
    TARN_DATA d;
    CaptureStderr();
    const int result = d.ReadTxt(folder.c_str());
    const std::string log = GetCapturedStderr();
    // A fault of the second set leaves the aircraft its first set and the
    // reason in sAero2Refusal.
    const bool second_set = std::string(c.file).find("aero2") != std::string::npos;
    EXPECT_EQ(result != 0, !second_set);
    const std::string& reason = second_set ? d.sAero2Refusal : d.sLoadError;
    for (const std::string& s : c.said) EXPECT_NE(reason.find(s), std::string::npos) << reason;
    EXPECT_NE(reason.find(folder), std::string::npos) << reason;
  }
}

// A list line split after its file name reads as the scan of its two
// words does: the tune factor from the next line, whose rest is the long
// name; blank lines between them are passed over.
TEST(ReaderFaults, AListLineSplitAfterItsFileNameIsOneListLine) {
  const std::string folder = copy_sample("light", "reader_split");
  replace_line(folder + "aero.cfg", 27, "Cx.txt", "Cx.txt\n\n\t2.0\tDrag coefficient, split");
  replace_line(folder + "aero.cfg", 54 + 2, "CxdQ.txt", "CxdQ.txt  \n 1.0");
  TARN_DATA plain, split;
  CaptureStderr();
  ASSERT_EQ(plain.ReadTxt((kData + "light/").c_str()), 0);
  const int result = split.ReadTxt(folder.c_str());
  GetCapturedStderr();
  ASSERT_EQ(result, 0) << split.sLoadError;
  const AERO_DATA& a = split.Airplane.Aero[0].AeroData;
  EXPECT_STREQ(a.cAeroCharFile[AC_Cx], "Cx.txt");
  EXPECT_EQ(a.dAeroTune[AC_Cx], 2.0);
  EXPECT_STREQ(a.cAeroCharName[AC_Cx], "Drag coefficient, split");
  EXPECT_STREQ(a.cAeroCharName[AC_CxdQ], "");
  EXPECT_STREQ(a.cAeroCharName[AC_Cz], plain.Airplane.Aero[0].AeroData.cAeroCharName[AC_Cz]);
  const TAB_DATA& cx = *a.AeroChar[AC_Cx];
  const TAB_DATA& plain_cx = *plain.Airplane.Aero[0].AeroData.AeroChar[AC_Cx];
  ASSERT_EQ(cx.NX, plain_cx.NX);
  for (int i = 0; i < cx.NX; ++i) EXPECT_EQ(cx.dTab_Val[i], 2.0 * plain_cx.dTab_Val[i]);
}

// A table file that ends before its table (the thrust file after its
// degree line or the comment lines after it, a required coefficient table
// with nothing but a comment) is refused naming its last line and what was
// due.
TEST(ReaderFaults, ATableFileThatEndsBeforeItsTableNamesItsLastLine) {
  auto keep_lines = [](const std::string& path, int n) {
    std::string text = read_text(path), kept;
    size_t at = 0;
    for (int k = 0; k < n && at < text.size(); ++k) {
      const size_t end = text.find('\n', at);
      kept += text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return tarn_test::write_file(path, kept);
  };
  for (int cut = 4; cut <= 7; ++cut) {
    SCOPED_TRACE("thrust.cfg cut after line " + std::to_string(cut));
    const std::string folder = copy_sample("light", "reader_cut");
    ASSERT_TRUE(keep_lines(folder + "thrust.cfg", cut));
    TARN_DATA d;
    CaptureStderr();
    EXPECT_NE(d.ReadTxt(folder.c_str()), 0);
    GetCapturedStderr();
    EXPECT_NE(d.sLoadError.find(folder + "thrust.cfg: line " + std::to_string(cut) +
                                " (the end of the file): the file ends before its table (a thrust table of "
                                "dimension 2 is due after the degree line)"),
              std::string::npos)
        << d.sLoadError;
  }
  const std::string folder = copy_sample("light", "reader_cut");
  ASSERT_TRUE(tarn_test::write_file(folder + "aero/Cx.txt", "# drag coefficient\n"));
  TARN_DATA d;
  CaptureStderr();
  EXPECT_NE(d.ReadTxt(folder.c_str()), 0);
  GetCapturedStderr();
  EXPECT_NE(d.sLoadError.find(folder + "aero/Cx.txt: line 1 (the end of the file): the file ends before its table, "
                              "and the table is required"),
            std::string::npos)
      << d.sLoadError;
  // An optional table that ends before its table is empty, and said so.
  const std::string optional = copy_sample("light", "reader_cut");
  ASSERT_TRUE(tarn_test::write_file(optional + "aero/Cmda_prim.txt", "#\n# alpha-dot\n"));
  TARN_DATA o;
  CaptureStderr();
  EXPECT_EQ(o.ReadTxt(optional.c_str()), 0) << o.sLoadError;
  GetCapturedStderr();
  EXPECT_EQ(o.Airplane.Aero[0].AeroData.AeroChar[AC_Cmda_prim]->iDim, 0);
  EXPECT_NE(std::find(o.sLoadNotes.begin(), o.sLoadNotes.end(),
                      optional + "aero/Cmda_prim.txt: line 2 (the end of the file): the file ends before its table: "
                                 "Cmda_prim is an empty table (the coefficient is 0)"),
            o.sLoadNotes.end());
}

// A compact matrix file or a table file cut short names the line where it
// ends and what its header called for, whether the rest of the file is too
// short for the counts before a row is read or a row is found missing.
TEST(ReaderFaults, ACutMatrixOrTableNamesTheLineWhereTheFileEnds) {
  auto keep_lines = [](const std::string& path, int lines) {
    const std::string text = read_text(path);
    size_t at = 0;
    for (int k = 0; k < lines && at != std::string::npos; ++k) {
      at = text.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    return at != std::string::npos && tarn_test::write_file(path, text.substr(0, at));
  };
  for (int cut : {2, 50, 111, 500}) {
    SCOPED_TRACE("aero2.txt cut after line " + std::to_string(cut));
    const std::string folder = copy_sample("f16", "reader_matrix_cut");
    ASSERT_TRUE(keep_lines(folder + "aero/aero2.txt", cut));
    TARN_DATA d;
    CaptureStderr();
    EXPECT_EQ(d.ReadTxt(folder.c_str()), 0) << d.sLoadError;
    GetCapturedStderr();
    const std::string where = folder + "aero/aero2.txt: line " + std::to_string(cut) + ": ";
    EXPECT_NE(d.sAero2Refusal.find(where), std::string::npos) << d.sAero2Refusal;
    EXPECT_NE(d.sAero2Refusal.find("the file ends"), std::string::npos) << d.sAero2Refusal;
    EXPECT_NE(d.sAero2Refusal.find("the header counts 12 3 9 2 2 2 give 576 rows of 12 values"), std::string::npos)
        << d.sAero2Refusal;
  }
  for (int cut : {3, 4, 10}) {
    SCOPED_TRACE("Cz.txt cut after line " + std::to_string(cut));
    const std::string folder = copy_sample("f16", "reader_table_cut");
    ASSERT_TRUE(keep_lines(folder + "aero/Cz.txt", cut));
    TARN_DATA d;
    CaptureStderr();
    EXPECT_NE(d.ReadTxt(folder.c_str()), 0);
    GetCapturedStderr();
    const std::string where = folder + "aero/Cz.txt: line " + std::to_string(cut) + ": ";
    EXPECT_NE(d.sLoadError.find(where), std::string::npos) << d.sLoadError;
    EXPECT_NE(d.sLoadError.find("the file ends"), std::string::npos) << d.sLoadError;
    EXPECT_NE(d.sLoadError.find("(the counts (NY NX) 13 12 give 181 numbers after them)"), std::string::npos)
        << d.sLoadError;
  }
}

// A table file and the thrust file read a lone CR as a line end: the
// sample with them so written reads as the sample.
TEST(ReaderFaults, TableFilesAndTheThrustFileReadALoneCrAsALineEnd) {
  const std::string folder = copy_sample("light", "reader_lone_cr");
  for (const char* name : {"aero/Cz.txt", "aero/Cx.txt", "thrust.cfg"}) {
    std::string text = read_text(folder + name);
    std::replace(text.begin(), text.end(), '\n', '\r');
    ASSERT_TRUE(tarn_test::write_file(folder + name, text));
  }
  TARN_DATA plain, lone_cr;
  CaptureStderr();
  ASSERT_EQ(plain.ReadTxt((kData + "light/").c_str()), 0);
  const int result = lone_cr.ReadTxt(folder.c_str());
  GetCapturedStderr();
  ASSERT_EQ(result, 0) << lone_cr.sLoadError;
  const auto same = [](const TAB_DATA& a, const TAB_DATA& b) {
    ASSERT_EQ(a.iDim, b.iDim);
    ASSERT_EQ(a.NX, b.NX);
    ASSERT_EQ(a.NY, b.NY);
    ASSERT_EQ(a.NZ, b.NZ);
    ASSERT_GT(a.NX, 1);
    for (int i = 0; i < a.NX; ++i) EXPECT_EQ(a.dTab_X[i], b.dTab_X[i]);
    const int n = a.NX * std::max(a.NY, 1) * std::max(a.NZ, 1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(a.dTab_Val[i], b.dTab_Val[i]);
  };
  for (int id : {AC_Cz, AC_Cx})
    same(*plain.Airplane.Aero[0].AeroData.AeroChar[id], *lone_cr.Airplane.Aero[0].AeroData.AeroChar[id]);
  same(*plain.Airplane.Thrust, *lone_cr.Airplane.Thrust);
}

// The same sample with a byte-order mark in front of each of its text files
// reads as it reads without.
TEST(ReaderFaults, AByteOrderMarkIsNoPartOfTheText) {
  const std::string folder = copy_sample("light", "reader_bom");
  for (const char* name : {"gmas.cfg", "aero.cfg", "power.cfg", "controls.cfg", "landing_gear.cfg", "aero/Cz.txt"})
    ASSERT_TRUE(tarn_test::write_file(folder + name, "\xEF\xBB\xBF" + read_text(folder + name)));
  TARN_DATA plain, marked;
  CaptureStderr();
  ASSERT_EQ(plain.ReadTxt((kData + "light/").c_str()), 0);
  const int result = marked.ReadTxt(folder.c_str());
  GetCapturedStderr();
  ASSERT_EQ(result, 0) << marked.sLoadError;
  EXPECT_EQ(marked.Airplane.PilotEye.X, plain.Airplane.PilotEye.X);
  EXPECT_EQ(marked.Airplane.Masses[0].M, plain.Airplane.Masses[0].M);
  EXPECT_EQ(marked.Airplane.Aero[0].S, plain.Airplane.Aero[0].S);

  // The batch file: the mark stood before the altitude line's first number.
  const std::string batch = folder + "batch.txt";
  ASSERT_TRUE(tarn_test::write_file(batch, "\xEF\xBB\xBF" + read_text(kData + "batch/f16_stability.txt")));
  BATCH_PARAMS p;
  CaptureStderr();
  const int read = p.Read(batch.c_str());
  GetCapturedStderr();
  EXPECT_EQ(read, BATCH_PARAMS::READ_OK) << p.sError;
  EXPECT_EQ(p.dHmin, 1000.0);

  // A CR LF file with a mark: both handled at the one place.
  const std::string crlf = folder + "batch_crlf.txt";
  std::string text;
  for (char ch : read_text(kData + "batch/f16_stability.txt")) text += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  ASSERT_TRUE(tarn_test::write_file(crlf, "\xEF\xBB\xBF" + text));
  BATCH_PARAMS q;
  CaptureStderr();
  EXPECT_EQ(q.Read(crlf.c_str()), BATCH_PARAMS::READ_OK) << q.sError;
  GetCapturedStderr();
  EXPECT_EQ(q.dVmax, 250.0);
}

struct PERF_CASE {
  const char* name;
  int line;
  const char* was;
  const char* text;
  const char* said;
};

TEST(ReaderFaults, PerformanceDataFileNamesLineFieldAndNumberAsWritten) {
  const PERF_CASE cases[] = {
      {"count beyond 2^32", 14, "51", "4294967347\t# Number of aero data points",
       "(line 14): number of aero data points: 4294967347 is beyond the range of an integer"},
      {"fraction as a count", 14, "51", "51.5\t# Number of aero data points",
       "(line 14): number of aero data points: 51.5 is not an integer"},
      {"count beyond the rule, every digit", 14, "51", "1234567\t# Number of aero data points",
       "(line 14): number of aero data points is 1234567: it must be 1 to"},
      {"plant type 7", 70, "power plant type", "7\t# power plant type",
       "(line 70): power plant type is 7: it must be 1 (jet) or 2 (propeller)"},
      {"negative CD at a polar point", 17, "0.11987", " 14.66\t  1.44\t-1.08",
       "(line 17): CD of polar point 2 is -1.08: it must be positive"},
      // Integers are decimal, as in the aircraft data folder.
      {"hexadecimal count", 14, "51", "0x33\t# Number of aero data points",
       "(line 14): number of aero data points: 0x33 is not an integer"},
      {"hexadecimal kind", 11, "data kind", "0x2\t# data kind", "(line 11): aero data kind: 0x2 is not an integer"},
  };
  for (const PERF_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tarn_test::make_temp_dir("reader_perf") + "/light.txt";
    ASSERT_TRUE(tarn_test::write_file(path, read_text(kData + "perf/light.txt")));
    replace_line(path, c.line, c.was, c.text);
    PERF_DATA_BASE d;
    CaptureStderr();
    EXPECT_EQ(d.Read(path.c_str()), 1);
    GetCapturedStderr();
    const std::string error = d.cReadError;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
}

TEST(ReaderFaults, AnXmlFileCutInsideAnElementNamesItsLastLine) {
  const std::string path = tarn_test::make_temp_dir("reader_xml") + "/cut.xml";
  ASSERT_TRUE(tarn_test::write_file(path, "<?xml version=\"1.0\"?>\n<TARN>\n  <Geometry>\n    <Span>1"));
  XML_TB_DOC doc;
  EXPECT_FALSE(doc.load(path));
  EXPECT_EQ(doc.load_error.find("line 0"), std::string::npos) << doc.load_error;
  EXPECT_NE(doc.load_error.find(path + ": line 4 (the end of the file)"), std::string::npos) << doc.load_error;
}

}  // namespace
