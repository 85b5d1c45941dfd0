// Proposed names of result files: case name, UTC date, the save commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/result_files.h"

namespace {

// Seconds since 1970 of a UTC date and time, computed here.
std::time_t utc(int year, int month, int day, int hour, int minute) {
  // Zeroed so seconds, tm_isdst and the other fields start at zero; timegm reads the fields as
  // UTC, so the result does not depend on TZ (utc(2026, 3, 5, 12, 0) gives tm_year 126, tm_mon 2).
  std::tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return timegm(&t);
}

// With xml 0 the name is the folder's last component, with or without a trailing slash or
// backslash; with xml 1 it comes from the xml file alone, even when a folder is given, dropping
// only the last extension ("wing.mk2.xml" gives "wing.mk2").
TEST(ResultFileName, CaseNameIsTheFolderOrTheXmlFileWithoutItsLastExtension) {
  struct CASE {
    int xml;
    const char* xml_file;
    const char* folder;
    const char* name;
  };
  const CASE cases[] = {
      {0, "", "/data/planes/Kestrel9/", "Kestrel9"},
      {0, "", "/data/planes/Kestrel9", "Kestrel9"},
      {0, "", "C:\\planes\\Heron\\", "Heron"},
      {1, "/data/xml/wing.mk2.xml", "/data/planes/Kestrel9/", "wing.mk2"},
      {1, "wing.xml", "", "wing"},
      {1, "C:\\xml\\glider.v3.xml", "", "glider.v3"},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(result_case_name(c.xml, c.xml_file, c.folder), c.name) << c.xml_file << c.folder;
  }
}

TEST(ResultFileName, StemCarriesTheUtcDayMonthAndYear) {
  // A time zone nine hours east: 20:00 UTC on 4 March is already 5 March
  // there, and the name keeps the UTC day.
  const char* previous = std::getenv("TZ");
  // Copied before setenv, because the string getenv returns may be overwritten by a later setenv.
  const std::string saved = previous ? previous : "";
  setenv("TZ", "JST-9", 1);
  tzset();
  const std::string noon = result_file_stem("/results/", "Kestrel9", utc(2026, 3, 5, 12, 0));
  const std::string evening = result_file_stem("/results/", "Kestrel9", utc(2026, 3, 4, 20, 0));
  // 23:59 UTC on 31 December is already next year nine hours east, yet the stem keeps 2027; the
  // backslash after "out" comes out as a slash.
  const std::string new_year = result_file_stem("out\\", "wing.mk2", utc(2027, 12, 31, 23, 59));
  // Restored right after the calls and before any check, so later tests see the zone they started
  // with.
  if (previous) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  // The stem is the folder, the case name and _DD_MM_YYYY, with day and month padded to two
  // digits.
  EXPECT_EQ(noon, "/results/Kestrel9_05_03_2026");
  EXPECT_EQ(evening, "/results/Kestrel9_04_03_2026");
  EXPECT_EQ(new_year, "out/wing.mk2_31_12_2027");
}

TEST(ResultSaveCommands, EachCodeProposesItsSuffixTitleFilterAndGroup) {
  struct CASE {
    int code;
    const char* suffix;
    int xml;
    int group;
    const char* title;
    const char* filter;
  };
  // Codes 68 to 73 are XML and 74 to 79 TXT, each run in the same order: selected (group -1), full
  // (0), then groups 1 to 4.
  const CASE cases[] = {
      {68, "_selected.xml", 1, -1, "Save selected results as XML file:", "XML (*.XML)\t*.xml"},
      {69, ".xml", 1, 0, "Save full analysis results as XML file:", "XML (*.XML)\t*.xml"},
      {70, "_stab.xml", 1, 1, "Save stability analysis results as XML file:", "XML (*.XML)\t*.xml"},
      {71, "_env.xml", 1, 2, "Save envelope analysis results as XML file:", "XML (*.XML)\t*.xml"},
      {72, "_turn.xml", 1, 3, "Save turn analysis results as XML file:", "XML (*.XML)\t*.xml"},
      {73, "_range.xml", 1, 4, "Save range and endurance results as XML file:", "XML (*.XML)\t*.xml"},
      {74, "_selected.txt", 0, -1, "Save selected results as TXT file:", "TXT (*.TXT)\t*.txt"},
      {75, ".txt", 0, 0, "Save full analysis results as TXT file:", "TXT (*.TXT)\t*.txt"},
      {76, "_stab.txt", 0, 1, "Save stability analysis results as TXT file:", "TXT (*.TXT)\t*.txt"},
      {77, "_env.txt", 0, 2, "Save envelope analysis results as TXT file:", "TXT (*.TXT)\t*.txt"},
      {78, "_turn.txt", 0, 3, "Save turn analysis results as TXT file:", "TXT (*.TXT)\t*.txt"},
      {79, "_range.txt", 0, 4, "Save range and endurance results as TXT file:", "TXTL (*.TXT)\t*.txt"},
  };
  for (const CASE& c : cases) {
    const RESULT_SAVE_COMMAND* command = result_save_command(c.code);
    ASSERT_NE(command, nullptr) << c.code;
    EXPECT_STREQ(command->suffix, c.suffix) << c.code;
    EXPECT_EQ(command->xml, c.xml) << c.code;
    EXPECT_EQ(command->group, c.group) << c.code;
    EXPECT_STREQ(command->title, c.title) << c.code;
    EXPECT_STREQ(command->filter, c.filter) << c.code;
  }
  // Any code outside 68 to 79 gives null; 67 and 80 are the neighbours of that range.
  for (int code : {-1, 0, 13, 67, 80, 84}) EXPECT_EQ(result_save_command(code), nullptr) << code;
}

}  // namespace
