// Batch runs of TARN on an edited copy of the XML sample: a value that is
// not wholly a number, a table that does not hold its counts' numbers, a
// count beyond the int range, a code outside its set end the run with exit
// 4 and one line naming the element and the line of the file (and never
// saying a default is used); the sample itself, and copies with a block or
// one element left out (the documented defaults, one note each naming what
// is missing), still run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/batch_process.h"
#include "tests/aircraft_data/xml_text_edits.h"
#include "tests/support/test_support.h"

namespace {

using xml_text_edits::line_of;
using xml_text_edits::remove_element;
using xml_text_edits::set_text;

using tarn_batch_test::RUN;
using tarn_batch_test::run_batch;

const std::string kF16Xml = std::string(TARN_SOURCE_DIR) + "/data/xml/f16.xml";

// One grid point of the stability analysis, results into out/res.txt.
const char kBatch[] =
    "# one point\n1000 1000 0\n150 150 0\n10\n0\n0\n0\n0 0 0\n0 0 0\n0 0 0\nout/res.txt\n";

std::string last_line(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '\n') --end;
  const std::size_t start = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

struct CASE {
  const char* what;
  std::function<bool(std::string&)> edit;
  const char* anchor;  // the refusal names the line of the first `tag` after it
  const char* tag;
  std::string element;  // the element the refusal names
  std::string written;  // the text as written, when the refusal shows it
};

// Runs TARN in batch mode on the edited sample in a fresh folder.
RUN run_on(const std::string& name, const std::string& xml) {
  const std::string work = tarn_test::make_temp_dir("xml_batch_" + name);
  const std::string home = tarn_test::make_temp_dir("xml_batch_home_" + name);
  EXPECT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
  EXPECT_TRUE(tarn_test::write_file(work + "/f16.xml", xml));
  EXPECT_TRUE(tarn_test::write_file(work + "/run.txt", kBatch));
  return run_batch({"XmlRefusal", work + "/f16.xml", "1", work + "/run.txt"}, work, home);
}

TEST(XmlBatchRefusal, EachCaseEndsWithExit4NamingElementAndLine) {
  const std::vector<CASE> cases = {
      {"sas_gain_0.3x", [](std::string& t) { return set_text(t, "<SAS ", "K_p", "0.3x"); }, "<SAS ", "<K_p ",
       "root.Control.FCS.SAS.K_p", "\"0.3x\""},
      {"moment_table_par_x_25", [](std::string& t) { return set_text(t, "<CM ", "ParX", "25"); }, "<CM ", "<ParX ",
       "root.Aero.SepChar.CM.ParX", "ParX 25 is not 0 .. 19"},
      {"increment_row_0x", [](std::string& t) { return set_text(t, "<DelCoeff ", "Flaps1", "0x 0 0 0 0 "); },
       "<DelCoeff ", "<Flaps1 ", "root.Aero.DelCoeff.Flaps1", "\"0x\""},
      {"engine_properties_short",
       [](std::string& t) { return set_text(t, "<Engines ", "EngProp", "0 0 0 0 0 2.169 0 100 100 1 "); },
       "<Engines ", "<EngProp ", "root.PowerUnit.Engines.EngProp", "Too few values"},
      {"power_status_3", [](std::string& t) { return set_text(t, "<PowerUnit ", "Status", "3"); }, "<PowerUnit ",
       "<Status ", "root.PowerUnit.Status", "(Type: 3)"},
      {"wrong_wheel_count", [](std::string& t) { return set_text(t, "<LandGear size=\"1 1\"", "NWheels", "2"); },
       "<LandGear size=\"1 1\"", "<Table ", "root.LandGear.Table", ""},
      {"lift_table_one_number_too_many",
       [](std::string& t) {
         const std::size_t values = t.find("<Values ", t.find("<CZ "));
         const std::size_t close = t.find("</Values>", values);
         if (values == std::string::npos || close == std::string::npos) return false;
         t.insert(close, "0.5 ");
         return true;
       },
       "<CZ ", "<Values ", "root.Aero.SepChar.CZ.Values", "Too many values"},
      {"mass_elements_1e12", [](std::string& t) { return set_text(t, "<Masses ", "NConfig", "1e12"); }, "<Masses ",
       "<NConfig ", "root.GeoMass.Masses.NConfig", "1e12 is beyond the range of an integer"},
      // Ground effect on (status 1) without its height: the element that is
      // missing, at the line of its group.
      {"ground_effect_1_without_h",
       [](std::string& t) {
         const std::size_t at = t.find("<Status size=\"1 1\" idx=\"1\" type=\"double\">0</Status>\n        </GEffect>");
         if (at == std::string::npos) return false;
         t.replace(at, t.find("</GEffect>", at) - at,
                   "<Status size=\"1 1\" idx=\"1\" type=\"double\">1</Status>\n"
                   "            <DelCLift size=\"1 1\" idx=\"1\" type=\"double\">0.1</DelCLift>\n        ");
         return true;
       },
       "<Aero ", "<GEffect ", "root.Aero.GEffect.H is missing", ""},
      {"reference_chord_-1", [](std::string& t) { return set_text(t, "<Aero ", "MAC", "-1"); }, "<Aero ", "<MAC ",
       "root.Aero.Ref.MAC", "\"-1\" is not positive"},
      // A table element that lost its dim but keeps its values is refused
      // at its line, never read as no table.
      {"side_force_table_without_dim", [](std::string& t) { return remove_element(t, "<CYDR ", "dim"); }, "<CYDR ",
       "", "root.Aero.SepChar.CYDR", "dim is missing while its Values hold 12 numbers"},
      // A number the model cannot use, at its element's line.
      {"sas_range_inf", [](std::string& t) { return set_text(t, "<SAS ", "Range_E", "inf"); }, "<SAS ", "<Range_E ",
       "root.Control.FCS.SAS.Range_E", "\"inf\" is not a finite number within the data bound"},
      {"elevator_gearing_1e308", [](std::string& t) { return set_text(t, "<Elevator ", "A", "1e308"); }, "<Elevator ",
       "<A ", "root.Control.Elevator.A", "\"1e308\" is not a finite number within the data bound"},
      {"pitch_pilot_lag_1e-50", [](std::string& t) { return set_text(t, "<Pitch ", "Tau_1", "1e-50"); }, "<Pitch ",
       "<Tau_1 ", "root.Control.FCS.Pilot.Pitch.Tau_1",
       "\"1e-50\": a lag or delay time is 0 (none) or at least 0.001 s, never negative"},
      {"elevator_delay_negative", [](std::string& t) { return set_text(t, "<Elevator ", "Delay", "-0.0005"); },
       "<Elevator ", "<Delay ", "root.Control.Elevator.Delay",
       "\"-0.0005\": a delay time is 0 (none) or more, never negative"},
      // A table value the model cannot use, at its element's line.
      {"lift_value_nan",
       [](std::string& t) {
         const std::size_t at = t.find("-0.55893", t.find("<Values ", t.find("<CZ ")));
         if (at == std::string::npos) return false;
         t.replace(at, 8, "nan");
         return true;
       },
       "<CZ ", "<Values ", "root.Aero.SepChar.CZ.Values", "row 1, value 1 is nan: not a finite number within the data bound"},
      {"thrust_value_1e13",
       [](std::string& t) {
         const std::size_t at = t.find("56403.5", t.find("<Thrust "));
         if (at == std::string::npos) return false;
         t.replace(at, 7, "1e13");
         return true;
       },
       "<Thrust ", "<Table ", "root.PowerUnit.Thrust.Table", "row 1, value 1 is 1e13: not a finite number within the data bound"},
      // The root element without its idx: named as it stands, at its line.
      {"root_without_idx",
       [](std::string& t) {
         const std::string open = "<root xml_tb_version=\"3.2.1\" idx=\"1\"";
         const std::size_t at = t.find(open);
         if (at == std::string::npos) return false;
         t.replace(at, open.size(), "<root xml_tb_version=\"3.2.1\"");
         return true;
       },
       "", "<root ", "root has no idx attribute", ""},
      {"wheel_count_past_2_to_the_32",
       [](std::string& t) { return set_text(t, "<LandGear size=\"1 1\"", "NWheels", "4294967299"); },
       "<LandGear size=\"1 1\"", "<NWheels ", "root.LandGear.NWheels", "4294967299"},
  };
  const std::string sample = tarn_test::read_file(kF16Xml);
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = sample;
    ASSERT_TRUE(c.edit(text));
    const int line = line_of(text, c.anchor, c.tag);
    ASSERT_GT(line, 0);
    const RUN run = run_on(c.what, text);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 4) << run.err;
    const std::string said = last_line(run.terminal);
    EXPECT_EQ(said.rfind("TARN batch: ", 0), 0u) << said;
    EXPECT_NE(said.find("line " + std::to_string(line) + ":"), std::string::npos) << "line " << line << ": " << said;
    EXPECT_NE(said.find(c.element), std::string::npos) << said;
    if (!c.written.empty()) {
      EXPECT_NE(said.find(c.written), std::string::npos) << said;
    }
    EXPECT_EQ(said.find("will be used"), std::string::npos) << said;
  }
}

TEST(XmlBatchRefusal, SampleRunsAndMissingBlocksGiveDefaultsWithANote) {
  const std::string sample = tarn_test::read_file(kF16Xml);
  const RUN as_is = run_on("sample", sample);
  ASSERT_TRUE(as_is.ended);
  EXPECT_EQ(as_is.code, 0) << as_is.err;

  std::string bare = sample;
  ASSERT_TRUE(remove_element(bare, "", "Control"));
  ASSERT_TRUE(remove_element(bare, "<LandGear size=\"1 1\"", "LandGear"));
  const RUN run = run_on("bare", bare);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.terminal.find("TARN batch: "), std::string::npos);
  EXPECT_NE(run.terminal.find("root.Control holds no values: the default control values are used"), std::string::npos)
      << run.terminal;
  EXPECT_NE(run.terminal.find("root.LandGear holds no values: the aircraft has no wheels"), std::string::npos)
      << run.terminal;
}

TEST(XmlBatchRefusal, AnElementLeftOutRunsWithOneLineNamingIt) {
  const struct {
    const char* what;
    std::function<bool(std::string&)> edit;
    std::string line;
  } cases[] = {
      {"sas_gain_missing", [](std::string& t) { return remove_element(t, "<SAS ", "K_p"); },
       "f16.xml: root.Control.FCS.SAS.K_p is missing: the default SAS, actuator and pilot values are used"},
      {"power_unit_missing", [](std::string& t) { return remove_element(t, "", "PowerUnit"); },
       "f16.xml: root.PowerUnit holds no values: the aircraft has no power unit"},
      // A flag the format gives a meaning, and a second set that cannot be
      // used, which leaves the first set to a batch on it.
      {"ground_effect_flag_2", [](std::string& t) { return set_text(t, "<Aero ", "Status", "2"); },
       "root.Aero.GEffect.Status: ground effect flag 2 is not 0 (off) or 1 (on): the ground effect is off (0)"},
      {"second_set_chord_-1", [](std::string& t) { return set_text(t, "<Aero2 ", "MAC", "-1"); },
       "f16.xml: the second aerodynamic set (root.Aero2) cannot be used (XML error: line 315: root.Aero2.Ref.MAC: "
       "\"-1\" is not positive"},
  };
  const std::string sample = tarn_test::read_file(kF16Xml);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = sample;
    ASSERT_TRUE(c.edit(text));
    const RUN run = run_on(c.what, text);
    ASSERT_TRUE(run.ended);
    // Analysed (without a power unit level flight may not trim: exit 6).
    EXPECT_TRUE(run.code == 0 || run.code == 6) << run.code << ": " << run.err;
    const std::size_t at = run.terminal.find(c.line);
    ASSERT_NE(at, std::string::npos) << run.terminal;
    EXPECT_EQ(run.terminal.rfind("TARN batch: ", at), run.terminal.rfind('\n', at) + 1) << run.terminal;
    EXPECT_EQ(run.terminal.find(c.line, at + 1), std::string::npos) << "said once: " << run.terminal;
  }
}

// An element that the batch reads, there with its idx left out, empty or
// "2": a lookup by idx "1" finds nothing. The run names that element at its
// own line as present and not read - never as missing, nor at its parent's
// line - and takes the consequence of an element it cannot read: the
// default with its note (exit 0), or the refusal (exit 4).
TEST(XmlBatchRefusal, AnElementWithAnotherIdxIsNamedAtItsOwnLineAsPresentAndNotRead) {
  const struct {
    const char* what;
    const char* anchor;  // the element is the first `tag` after it
    const char* tag;
    std::string path;
    int code;                 // 0: read with a default, 4: refused
    std::string consequence;  // after the element's words (a note's default)
  } cases[] = {
      {"engine_count", "<Engines ", "NEng", "root.PowerUnit.Engines.NEng", 0, ": the aircraft has no power unit"},
      {"wheel_count", "<LandGear size=\"1 1\"", "NWheels", "root.LandGear.NWheels", 0, ": the aircraft has no wheels"},
      {"optional_table", "<SepChar ", "CNDDL", "root.Aero.SepChar.CNDDL", 0,
       ": CndDl is an empty table (the coefficient is 0)"},
      {"optional_derivative_table", "<Aero ", "CMAlphaPrim", "root.Aero.CMAlphaPrim", 0, " is an empty table"},
      {"optional_value", "<Aero ", "AxisSystem", "root.Aero.AxisSystem", 0,
       ": the set uses velocity axes (axis system 1)"},
      {"nested_group", "<Control ", "FCS", "root.Control.FCS", 0,
       ": the default SAS, actuator and pilot values are used"},
      {"nested_value", "<Pilot ", "Tau_1", "root.Control.FCS.Pilot.Pitch.Tau_1", 0, ": the default pilot values are used"},
      {"required_value", "<Aero ", "S", "root.Aero.Ref.S", 4, ""},
      {"required_table", "<SepChar ", "CZ", "root.Aero.SepChar.CZ", 4, ""},
      {"required_table_count", "<CZ ", "NX", "root.Aero.SepChar.CZ.NX", 4, ""},
      {"increment_row", "<DelCoeff ", "Flaps1", "root.Aero.DelCoeff.Flaps1", 4, ""},
      {"engine_table", "<Engines ", "EngProp", "root.PowerUnit.Engines.EngProp", 4, ""},
  };
  const struct {
    const char* what;
    const char* attribute;  // in place of idx="1"
    const char* named;
  } mutations[] = {{"without_idx", "", " has no idx attribute"},
                   {"idx_empty", " idx=\"\"", " has idx \"\""},
                   {"idx_2", " idx=\"2\"", " has idx \"2\""}};
  const std::string sample = tarn_test::read_file(kF16Xml);
  for (const auto& c : cases) {
    for (const auto& m : mutations) {
      SCOPED_TRACE(std::string(c.what) + " " + m.what);
      std::string text = sample;
      const std::size_t at = text.find(std::string("<") + c.tag + " ", text.find(c.anchor));
      ASSERT_NE(at, std::string::npos);
      const std::size_t idx = text.find(" idx=\"1\"", at);
      ASSERT_LT(idx, text.find('>', at));
      text.replace(idx, 8, m.attribute);
      const int line = line_of(text, c.anchor, std::string("<") + c.tag + " ");
      const RUN run = run_on(std::string("idx_") + c.what + "_" + m.what, text);
      ASSERT_TRUE(run.ended);
      const std::string said = "line " + std::to_string(line) + ": " + c.path + m.named +
                               ": it is present, but a lookup by idx \"1\" finds nothing, so what it holds is not read";
      if (c.code == 4) {
        EXPECT_EQ(run.code, 4) << run.terminal;
        EXPECT_NE(last_line(run.terminal).find(said), std::string::npos) << said << "\n" << run.terminal;
      } else {
        // Analysed (without a power unit level flight may not trim: exit 6).
        EXPECT_TRUE(run.code == 0 || run.code == 6) << run.code << ": " << run.terminal;
        const std::size_t note = run.terminal.find(said);
        ASSERT_NE(note, std::string::npos) << said << "\n" << run.terminal;
        EXPECT_EQ(run.terminal.compare(run.terminal.rfind('\n', note) + 1, 12, "TARN batch: "), 0) << run.terminal;
        const std::size_t end = run.terminal.find('\n', note);
        EXPECT_NE(run.terminal.substr(note, end - note).find(c.consequence), std::string::npos) << run.terminal;
      }
      EXPECT_EQ(run.terminal.find(" is missing"), std::string::npos) << run.terminal;
      EXPECT_EQ(run.terminal.find(" holds no "), std::string::npos) << run.terminal;
      EXPECT_EQ(run.terminal.find("Cannot read from field"), std::string::npos) << run.terminal;
    }
  }
}

// The results of a run without their "Created at:" line.
std::string results_of(const std::string& xml_name, const std::string& xml, int aero_set, RUN& run) {
  const std::string work = tarn_test::make_temp_dir("xml_default_" + xml_name);
  const std::string home = tarn_test::make_temp_dir("xml_default_home_" + xml_name);
  EXPECT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
  EXPECT_TRUE(tarn_test::write_file(work + "/f16.xml", xml));
  std::string batch = kBatch;
  const std::string set_line = "\n0\n0\n0\n0 0 0";  // airspeed type, aero set, LQR flag, pilot
  const std::size_t at = batch.find(set_line);
  EXPECT_NE(at, std::string::npos);
  batch.replace(at, set_line.size(), "\n0\n" + std::to_string(aero_set) + "\n0\n0 0 0");
  EXPECT_TRUE(tarn_test::write_file(work + "/run.txt", batch));
  run = run_batch({"XmlRefusal", work + "/f16.xml", "1", work + "/run.txt"}, work, home);
  std::string kept;
  std::istringstream in(tarn_test::read_file(work + "/out/res.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.find("Created at:") == std::string::npos) kept += line + "\n";
  }
  return kept;
}

// An element left out whose default the reader takes: the run goes on with
// one line naming the element and the value taken, on the terminal and in
// "TARN.err", and its results are those of the file that gives that value
// itself.
TEST(XmlBatchRefusal, ADefaultTakenIsSaidOnceAndGivesTheResultsOfItsValue) {
  const struct {
    const char* what;
    std::function<bool(std::string&)> left_out;
    std::function<bool(std::string&)> given;  // the same value written out
    int aero_set;                             // 0 first set, 1 second
    std::string line;                         // after the file's path
  } cases[] = {
      {"axis_system", [](std::string& t) { return remove_element(t, "<Aero ", "AxisSystem"); },
       [](std::string& t) { return set_text(t, "<Aero ", "AxisSystem", "1"); }, 0,
       "root.Aero.AxisSystem is missing: the set uses velocity axes (axis system 1)"},
      {"second_axis_system", [](std::string& t) { return remove_element(t, "<Aero2 ", "AxisSystem"); },
       [](std::string& t) { return set_text(t, "<Aero2 ", "AxisSystem", "1"); }, 1,
       "root.Aero2.AxisSystem is missing: the set uses velocity axes (axis system 1)"},
      {"side_force_yaw_rate", [](std::string& t) { return remove_element(t, "<SepChar ", "CYDR"); },
       [](std::string& t) { return set_text(t, "<CYDR ", "Values", "0 0 0 0 0 0 0 0 0 0 0 0 "); }, 0,
       "root.Aero.SepChar.CYDR is missing: CydR is an empty table (the coefficient is 0)"},
      {"second_set_name", [](std::string& t) { return remove_element(t, "<Aero2 ", "Info"); },
       [](std::string& t) { return set_text(t, "<Aero2 ", "Info", "root.Aero2 data set"); }, 1,
       "root.Aero2.Info is missing: the set is named \"root.Aero2 data set\""},
  };
  const std::string sample = tarn_test::read_file(kF16Xml);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string left_out = sample, given = sample;
    ASSERT_TRUE(c.left_out(left_out));
    ASSERT_TRUE(c.given(given));
    RUN as_given, run, as_is;
    const std::string expected = results_of(std::string(c.what) + "_given", given, c.aero_set, as_given);
    const std::string got = results_of(c.what, left_out, c.aero_set, run);
    const std::string sample_results = results_of(std::string(c.what) + "_sample", sample, c.aero_set, as_is);
    ASSERT_TRUE(run.ended && as_given.ended && as_is.ended);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(as_given.code, 0) << as_given.err;
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got, expected);
    // The default changes what the sample gives (the set's name only shows
    // in the results' heading).
    EXPECT_NE(got, sample_results);

    const std::size_t at = run.terminal.find(c.line);
    ASSERT_NE(at, std::string::npos) << run.terminal;
    const std::size_t start = run.terminal.rfind('\n', at) + 1;
    EXPECT_EQ(run.terminal.compare(start, 12, "TARN batch: "), 0) << run.terminal;
    EXPECT_EQ(run.terminal.find(c.line, at + 1), std::string::npos) << "said once: " << run.terminal;
    EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    // The file that gives the value itself takes no default.
    EXPECT_EQ(as_given.terminal.find(" is missing: "), std::string::npos) << as_given.terminal;
  }
}

// A table element emptied by its NX below 1 (or its dim 0) is read as an
// empty table whatever its grids and values still hold: the run gives the
// results of the same element written empty (dim 0 alone), and one line
// names the element, its line and the numbers not read.
TEST(XmlBatchRefusal, ATableEmptiedByItsCountGivesTheEmptyTablesResultsAndSaysTheNumbersNotRead) {
  const std::string sample = tarn_test::read_file(kF16Xml);
  std::string written_empty = sample;
  {
    const std::size_t at = written_empty.find("<CNDDL ");
    const std::size_t open_end = written_empty.find('>', at);
    const std::size_t close = written_empty.find("</CNDDL>", open_end);
    ASSERT_TRUE(at != std::string::npos && open_end != std::string::npos && close != std::string::npos);
    written_empty.replace(open_end + 1, close - open_end - 1,
                          "<dim size=\"1 1\" idx=\"1\" type=\"double\">0</dim>");
  }
  RUN as_empty;
  const std::string expected = results_of("cnddl_written_empty", written_empty, 0, as_empty);
  ASSERT_TRUE(as_empty.ended);
  ASSERT_EQ(as_empty.code, 0) << as_empty.err;
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(as_empty.terminal.find("CNDDL"), std::string::npos) << as_empty.terminal;

  const struct {
    const char* what;
    const char* tag;
    const char* value;
  } cases[] = {{"nx_0", "NX", "0"}, {"nx_minus_1", "NX", "-1"}, {"dim_0", "dim", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = sample;
    ASSERT_TRUE(set_text(text, "<CNDDL ", c.tag, c.value));
    const int line = line_of(text, "<CNDDL ", std::string("<") + c.tag + " ");
    RUN run;
    const std::string got = results_of(std::string("cnddl_") + c.what, text, 0, run);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 0) << run.terminal;
    EXPECT_EQ(got, expected);
    const std::string said = "f16.xml: line " + std::to_string(line) + ": root.Aero.SepChar.CNDDL." + c.tag + " is " +
                             c.value +
                             ": CndDl is an empty table (the coefficient is 0); the 12 numbers of its X, the 7 of "
                             "its Y and the 84 of its Values are not read";
    const std::size_t at = run.terminal.find(said);
    ASSERT_NE(at, std::string::npos) << run.terminal;
    EXPECT_EQ(run.terminal.compare(run.terminal.rfind('\n', at) + 1, 12, "TARN batch: "), 0) << run.terminal;
    // One line names the table.
    std::size_t lines = 0;
    for (std::size_t p = run.terminal.find("CNDDL"); p != std::string::npos; p = run.terminal.find("CNDDL", p + 1))
      ++lines;
    EXPECT_EQ(lines, 1u) << run.terminal;
  }
}

}  // namespace
