// The XML aircraft file read whole or refused at its place: control and
// landing-gear data, table sizes, whole-number counts and coded fields of
// the F-16 sample, each edited as a user might, through TARN_DATA::ReadXml.
// A refusal names the element, the line of the file that holds it and the
// text as written; the sample and its CR LF and byte-order-mark copies load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "tests/aircraft_data/xml_text_edits.h"
#include "tests/support/test_support.h"

namespace {

using xml_text_edits::line_of;
using xml_text_edits::remove_element;
using xml_text_edits::set_number;
using xml_text_edits::set_text;

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const std::string kSample = std::string(TARN_SOURCE_DIR) + "/data/xml/f16.xml";

// Replaces one attribute value of the first element <tag ...> after anchor.
bool set_attribute(std::string& text, const std::string& anchor, const std::string& tag, const std::string& name,
                   const std::string& value) {
  std::size_t at = text.find(anchor);
  if (at == std::string::npos) return false;
  at = text.find("<" + tag + " ", at);
  if (at == std::string::npos) return false;
  const std::size_t a = text.find(name + "=\"", at);
  const std::size_t end = text.find('"', a + name.size() + 2);
  if (a == std::string::npos || end == std::string::npos) return false;
  text.replace(a + name.size() + 2, end - a - name.size() - 2, value);
  return true;
}

// Replaces everything inside the first element <tag ...> (its children).
bool set_inside(std::string& text, const std::string& tag, const std::string& inside) {
  const std::size_t at = text.find("<" + tag + " ");
  if (at == std::string::npos) return false;
  const std::size_t open_end = text.find('>', at);
  const std::size_t close = text.find("</" + tag + ">", open_end);
  if (open_end == std::string::npos || close == std::string::npos) return false;
  text.replace(open_end + 1, close - open_end - 1, inside);
  return true;
}

// A table element's dim 1 and NX 0, and nothing else, on the element's own line.
const char kNoNodeTable[] =
    "<dim size=\"1 1\" idx=\"1\" type=\"double\">1</dim><NX size=\"1 1\" idx=\"1\" type=\"double\">0</NX>";

// Replaces the opening tag of the first element <tag ...> after anchor.
bool set_open_tag(std::string& text, const std::string& anchor, const std::string& tag, const std::string& open) {
  std::size_t at = text.find(anchor);
  if (at == std::string::npos) return false;
  at = text.find("<" + tag + " ", at);
  const std::size_t end = at == std::string::npos ? at : text.find('>', at);
  if (end == std::string::npos) return false;
  text.replace(at, end + 1 - at, open);
  return true;
}

struct LOAD {
  int result = 0;
  std::string text;  // the file as loaded
  std::string error;
  std::vector<std::string> notes;
  std::unique_ptr<TARN_DATA> data;
};

LOAD load(const std::string& name, const std::string& text) {
  const std::string path = tarn_test::make_temp_dir("xml_refusal") + "/" + name + ".xml";
  EXPECT_TRUE(tarn_test::write_file(path, text));
  LOAD l;
  l.text = text;
  l.data = std::make_unique<TARN_DATA>();
  CaptureStderr();
  l.result = l.data->ReadXml(path.c_str());
  GetCapturedStderr();
  l.error = l.data->sLoadError;
  l.notes = l.data->sLoadNotes;
  return l;
}

struct CASE {
  const char* name;
  // Edits the sample's text; false when the edit did not apply.
  bool (*edit)(std::string& text);
  // Where the refusal must point: the element named (path) and the line of
  // the first `tag` after `anchor` in the edited text.
  const char* anchor;
  const char* tag;
  std::vector<std::string> parts;  // texts the reason must hold besides the line
};

void PrintTo(const CASE& c, std::ostream* os) { *os << c.name; }

class XmlRefusal : public testing::TestWithParam<CASE> {};

TEST_P(XmlRefusal, IsRefusedNamingElementLineAndText) {
  const CASE& c = GetParam();
  std::string text = tarn_test::read_file(kSample);
  ASSERT_TRUE(c.edit(text)) << "the edit did not apply";
  const int line = line_of(text, c.anchor, c.tag);
  ASSERT_GT(line, 0);
  tarn_test::ui().Clear();
  const LOAD l = load(c.name, text);
  EXPECT_EQ(l.result, -1);
  EXPECT_EQ(l.data->iDataComplete, 0);
  EXPECT_NE(l.error.find("line " + std::to_string(line) + ":"), std::string::npos)
      << "want line " << line << " in: " << l.error;
  for (const std::string& part : c.parts) EXPECT_NE(l.error.find(part), std::string::npos) << part << " in: " << l.error;
}

const CASE kCases[] = {
    // Control data: read whole or refused.
    {"sas_gain_not_a_number",
     [](std::string& t) { return set_text(t, "<SAS ", "K_q", "0.3x"); },
     "<SAS ", "<K_q ",
     {"control data (root.Control)", "root.Control.FCS.SAS.K_q", "\"0.3x\" is not a number"}},
    {"elevator_gearing_decimal_comma",
     [](std::string& t) { return set_text(t, "<Elevator ", "A", "-25,5"); },
     "<Elevator ", "<A ",
     {"root.Control.Elevator.A", "\"-25,5\""}},
    {"sas_gain_two_numbers",
     [](std::string& t) { return set_text(t, "<SAS ", "K_r", "0.3 0.4"); },
     "<SAS ", "<K_r ",
     {"root.Control.FCS.SAS.K_r", "\"0.3 0.4\" is not a number"}},
    // Landing gear: read whole or refused.
    {"wheel_count_four_for_three_rows",
     [](std::string& t) { return set_text(t, "<LandGear size=\"1 1\"", "NWheels", "4"); },
     "<LandGear size=\"1 1\"", "<Table ",
     {"landing gear (root.LandGear)", "root.LandGear.Table", "3 row(s)", "4 row(s)"}},
    {"wheel_count_past_2_to_the_32",
     [](std::string& t) { return set_text(t, "<LandGear size=\"1 1\"", "NWheels", "4294967299"); },
     "<LandGear size=\"1 1\"", "<NWheels ",
     {"root.LandGear.NWheels", "4294967299 is beyond the range of an integer"}},
    {"wheel_table_one_number_too_many",
     [](std::string& t) {
       std::string values =
           "3.4 -0.6 -0.6 0 -1.18 1.18 1.9 1.9 1.9 330000 950000 950000 24000 68000 68000 2 0 0 0 1 1 0.6 0.6 0.6 0.6 "
           "0.6 0.6 3420 9690 9690 0 12400 12400 7 ";
       return set_text(t, "<LandGear size=\"1 1\"", "Table", values);
     },
     "<LandGear size=\"1 1\"", "<Table ",
     {"Too many values", "root.LandGear.Table", "34"}},
    {"wheel_type_9",
     [](std::string& t) {
       // Column 6 (type) of the 3 x 11 table, stored column after column:
       // values 16..18; the nose wheel's type is value 16.
       std::string values =
           "3.4 -0.6 -0.6 0 -1.18 1.18 1.9 1.9 1.9 330000 950000 950000 24000 68000 68000 9 0 0 0 1 1 0.6 0.6 0.6 0.6 "
           "0.6 0.6 3420 9690 9690 0 12400 12400 ";
       return set_text(t, "<LandGear size=\"1 1\"", "Table", values);
     },
     "<LandGear size=\"1 1\"", "<Table ",
     {"root.LandGear.Table", "row 1: wheel type 9 is not 0 (fixed), 1 (free) or 2 (controlled)"}},
    {"brake_5",
     [](std::string& t) {
       std::string values =
           "3.4 -0.6 -0.6 0 -1.18 1.18 1.9 1.9 1.9 330000 950000 950000 24000 68000 68000 2 0 0 0 5 1 0.6 0.6 0.6 0.6 "
           "0.6 0.6 3420 9690 9690 0 12400 12400 ";
       return set_text(t, "<LandGear size=\"1 1\"", "Table", values);
     },
     "<LandGear size=\"1 1\"", "<Table ",
     {"root.LandGear.Table", "row 2: brake 5 is not 0 (no brake) or 1 (brake)"}},
    // Tables hold exactly the numbers their size says.
    {"lift_table_one_number_too_many",
     [](std::string& t) {
       const std::size_t cz = t.find("<CZ ");
       const std::size_t values = t.find("<Values ", cz);
       const std::size_t close = t.find("</Values>", values);
       if (cz == std::string::npos || values == std::string::npos || close == std::string::npos) return false;
       t.insert(close, "0.5 ");
       return true;
     },
     "<CZ ", "<Values ",
     {"Too many values", "root.Aero.SepChar.CZ.Values"}},
    {"lift_table_size_past_2_to_the_32",
     [](std::string& t) { return set_attribute(t, "<CZ ", "Values", "size", "4294967309 12"); },
     "<CZ ", "<Values ",
     {"root.Aero.SepChar.CZ.Values", "\"4294967309 12\""}},
    // Counts by the integer rule, shown as written.
    {"mass_elements_int_max",
     [](std::string& t) { return set_text(t, "<Masses ", "NConfig", "2147483647"); },
     "<Masses ", "<NConfig ",
     {"NConfig = 2147483647"}},
    {"mass_elements_past_2_to_the_32",
     [](std::string& t) { return set_text(t, "<Masses ", "NConfig", "4294967296"); },
     "<Masses ", "<NConfig ",
     {"root.GeoMass.Masses.NConfig", "4294967296 is beyond the range of an integer"}},
    // Read by truncation (2.5 is 2), the count no longer matches its grid.
    {"lift_table_nodes_2_5",
     [](std::string& t) { return set_text(t, "<CZ ", "NX", "2.5"); },
     "<CZ ", "<X ",
     {"root.Aero.SepChar.CZ.X", "Wrong size", "1 row(s), 12 column(s)", "1 row(s), 2 column(s)"}},
    {"lift_table_dimension_2x",
     [](std::string& t) { return set_text(t, "<CZ ", "dim", "2x"); },
     "<CZ ", "<dim ",
     {"root.Aero.SepChar.CZ.dim", "\"2x\" is not a number"}},
    // Codes within their sets.
    {"increment_status_2_to_the_32",
     [](std::string& t) { return set_text(t, "<DelCoeff ", "Flaps1", "4294967296 0 0 0 0 "); },
     "<DelCoeff ", "<Flaps1 ",
     {"root.Aero.DelCoeff.Flaps1", "status 4294967296 is not within the range of an integer"}},
    {"increment_row_0x",
     [](std::string& t) { return set_text(t, "<DelCoeff ", "Flaps1", "0x 0 0 0 0 "); },
     "<DelCoeff ", "<Flaps1 ",
     {"first aerodynamic set", "root.Aero.DelCoeff.Flaps1", "\"0x\" (value 1)", "is not a number"}},
    {"increment_row_six_numbers",
     [](std::string& t) { return set_text(t, "<DelCoeff ", "Flaps1", "0 0 0 0 0 0 "); },
     "<DelCoeff ", "<Flaps1 ",
     {"root.Aero.DelCoeff.Flaps1", "Too many values", "6 for its size of 1 row(s), 5 column(s)"}},
    {"increment_row_four_numbers",
     [](std::string& t) { return set_text(t, "<DelCoeff ", "AirBrake", "0 0 0 0 "); },
     "<DelCoeff ", "<AirBrake ",
     {"root.Aero.DelCoeff.AirBrake", "Too few values"}},
    // A used axis' code is one of the flight-variable vector (0 .. 19).
    {"moment_table_par_x_25",
     [](std::string& t) { return set_text(t, "<CM ", "ParX", "25"); },
     "<CM ", "<ParX ",
     {"root.Aero.SepChar.CM.ParX", "ParX 25 is not 0 .. 19 (a code of the flight-variable vector)"}},
    {"moment_table_par_y_minus_1",
     [](std::string& t) { return set_text(t, "<CM ", "ParY", "-1"); },
     "<CM ", "<ParY ",
     {"root.Aero.SepChar.CM.ParY", "ParY -1 is not 0 .. 19"}},
    {"lift_table_dim_4",
     [](std::string& t) { return set_text(t, "<CZ ", "dim", "4"); },
     "<CZ ", "<dim ",
     {"root.Aero.SepChar.CZ.dim", "dim 4 is not 0 (no table), 1, 2 or 3"}},
    {"lift_table_dim_minus_1",
     [](std::string& t) { return set_text(t, "<CZ ", "dim", "-1"); },
     "<CZ ", "<dim ",
     {"root.Aero.SepChar.CZ.dim", "dim -1 is not 0 (no table), 1, 2 or 3"}},
    // Engines, pilot eye and collision points name their element.
    {"engine_properties_0x",
     [](std::string& t) { return set_text(t, "<Engines ", "EngProp", "0 0 0 0 0 2.169 0x 100 100 1 1 "); },
     "<Engines ", "<EngProp ",
     {"power unit", "root.PowerUnit.Engines.EngProp", "\"0x\" (value 7)"}},
    {"engine_properties_ten_numbers",
     [](std::string& t) { return set_text(t, "<Engines ", "EngProp", "0 0 0 0 0 2.169 0 100 100 1 "); },
     "<Engines ", "<EngProp ",
     {"root.PowerUnit.Engines.EngProp", "Too few values"}},
    {"pilot_eye_0_3x",
     [](std::string& t) { return set_text(t, "<PilotEye ", "Y", "0.3x"); },
     "<PilotEye ", "<Y ",
     {"geometry and masses", "root.GeoMass.PilotEye.Y", "\"0.3x\" is not a number"}},
    {"pilot_eye_missing",
     [](std::string& t) { return remove_element(t, "<PilotEye ", "Z"); },
     "", "<PilotEye ",
     {"root.GeoMass.PilotEye.Z is missing"}},
    {"collision_table_one_number_too_many",
     [](std::string& t) {
       return set_text(t, "<CollPoints ", "Table",
                       "8 -7 -6.63 -1.678 -1.678 -6.838 -6.838 3 0 0 0 4.572 -4.572 2.79 -2.79 0 0 0 -3.28 0 0 0 0 0.7 1 ");
     },
     "<CollPoints ", "<Table ",
     {"root.GeoMass.CollPoints.Table", "Too many values"}},
    // Thrust grids and table: the element and the true reason.
    {"thrust_grid_0x",
     [](std::string& t) { return set_text(t, "<Thrust ", "Val1", "0 0.2 0x 0.6 0.8 1 "); },
     "<Thrust ", "<Val1 ",
     {"root.PowerUnit.Thrust.Val1", "\"0x\" (value 3)"}},
    {"thrust_table_0x",
     [](std::string& t) {
       const std::size_t at = t.find("56403.5 ", t.find("<Thrust "));
       if (at == std::string::npos) return false;
       t.replace(at, 7, "5640x.5");
       return true;
     },
     "<Thrust ", "<Table ",
     {"root.PowerUnit.Thrust.Table", "\"5640x.5\" (value 1)"}},
    {"power_status_3",
     [](std::string& t) { return set_text(t, "<PowerUnit ", "Status", "3"); },
     "<PowerUnit ", "<Status ",
     {"root.PowerUnit.Status", "(Type: 3)", "0 (no engines), 1 (engines with a thrust table) or 2"}},
    // A name longer than its field, never cut.
    {"grid_name_305_bytes",
     [](std::string& t) {
       const std::size_t at = t.find("<iGrid ");
       if (at == std::string::npos) return false;
       t.insert(at, "<cGrid size=\"1 305\" idx=\"1\" type=\"char\">" + std::string(305, 'g') + "</cGrid>\n    ");
       return set_text(t, "", "iGrid", "1");
     },
     "", "<cGrid ",
     {"root.cGrid", "the name is 305 bytes long; its field holds at most 255 bytes"}},
    {"aero_data_type_2",
     [](std::string& t) { return set_text(t, "<Aero ", "AeroDataType", "2"); },
     "<Aero ", "<AeroDataType ",
     {"root.Aero.AeroDataType", "AeroDataType 2 is not"}},
    {"thrust_degree_0",
     [](std::string& t) { return set_text(t, "<Thrust ", "Degree", "0"); },
     "<Thrust ", "<Degree ",
     {"root.PowerUnit.Thrust.Degree", "Degree 0 is not 1 or more"}},
    // A table without an X node is empty: a required one is refused as a
    // missing one is (also when its grid and values still hold numbers),
    // one without its count is refused at its line.
    {"required_table_nx_0",
     [](std::string& t) { return set_inside(t, "AlphaMax", kNoNodeTable); },
     "", "<AlphaMax ",
     {"root.Aero.AlphaMax", "a required table that is missing or empty"}},
    {"lift_table_nx_0_with_its_numbers",
     [](std::string& t) { return set_text(t, "<CZ ", "NX", "0"); },
     "", "<CZ ",
     {"root.Aero.SepChar.CZ", "a required table that is missing or empty"}},
    {"lift_table_nx_missing",
     [](std::string& t) { return remove_element(t, "<CZ ", "NX"); },
     "", "<CZ ",
     {"root.Aero.SepChar.CZ.NX is missing"}},
    {"lift_table_ny_missing",
     [](std::string& t) { return remove_element(t, "<CZ ", "NY"); },
     "", "<CZ ",
     {"root.Aero.SepChar.CZ.NY is missing"}},
    // A number the model cannot use (not finite, beyond the data bound of
    // 1e12), at the line of its element, with its place in a table.
    {"wing_area_1e300",
     [](std::string& t) { return set_text(t, "<Aero ", "S", "1e300"); },
     "<Aero ", "<S ",
     {"root.Aero.Ref.S: \"1e300\" is not a finite number within the data bound"}},
    {"pilot_eye_nan",
     [](std::string& t) { return set_text(t, "<PilotEye ", "Y", "nan"); },
     "<PilotEye ", "<Y ",
     {"root.GeoMass.PilotEye.Y: \"nan\" is not a finite number within the data bound"}},
    {"flap_increment_inf",
     [](std::string& t) { return set_text(t, "<Aero ", "Flaps1", "0 0 inf 0 0 "); },
     "<Aero ", "<Flaps1 ",
     {"root.Aero.DelCoeff.Flaps1: value 3 is inf: not a finite number within the data bound"}},
    {"engine_thrust_inf",
     [](std::string& t) { return set_text(t, "<Engines ", "EngProp", "0 0 0 0 0 2.169 0 100 100 1 inf "); },
     "<Engines ", "<EngProp ",
     {"root.PowerUnit.Engines.EngProp: row 1, value 11 is inf: not a finite number within the data bound"}},
    {"wheel_stiffness_1e13",
     [](std::string& t) {
       const std::size_t at = t.find(" 330000 ", t.find("<LandGear size=\"1 1\""));
       if (at == std::string::npos) return false;
       t.replace(at, 8, " 1e13 ");
       return true;
     },
     "<LandGear size=\"1 1\"", "<Table ",
     {"root.LandGear.Table: row 1, value 4 is 1e13: not a finite number within the data bound"}},
    // A zero byte in an element's text: at its own line, not the file's end.
    {"zero_byte_in_a_gain",
     [](std::string& t) { return set_text(t, "<SAS ", "K_q", std::string("0.3\0", 4) + "5"); },
     "<SAS ", "<K_q ",
     {"a zero byte"}},
    {"zero_byte_in_a_table",
     [](std::string& t) {
       const std::size_t at = t.find("56403.5 ", t.find("<Thrust "));
       if (at == std::string::npos) return false;
       t[at + 2] = '\0';
       return true;
     },
     "<Thrust ", "<Table ",
     {"a zero byte"}},
    {"thrust_argument_code_7",
     [](std::string& t) { return set_text(t, "<Thrust ", "par1", "7"); },
     "<Thrust ", "<par1 ",
     {"root.PowerUnit.Thrust.par1", "par1 7 is not 0 (Mach)"}},
    // A number whose element lacks the attributes it is read by: named as
    // written, with what it lacks.
    {"gearing_without_type_and_size",
     [](std::string& t) { return set_open_tag(t, "<Rudder ", "SinCorr", "<SinCorr idx=\"1\">"); },
     "<Rudder ", "<SinCorr",
     {"root.Control.Rudder.SinCorr: \"0\" is not read: the element has no type attribute and no size attribute (a "
      "number is read from type \"double\" with its rows and columns in size)"}},
    {"gearing_typed_as_text",
     [](std::string& t) { return set_attribute(t, "<Elevator ", "A", "type", "char"); },
     "<Elevator ", "<A ",
     {"root.Control.Elevator.A: \"-25\" is not read: the element has type \"char\""}},
};

INSTANTIATE_TEST_SUITE_P(Cases, XmlRefusal, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CASE>& i) { return std::string(i.param.name); });

// Edits to which the file format gives a meaning: the aircraft loads and
// takes that meaning (integer fields truncated toward zero, an element left
// out gives its group's defaults with one note naming it, any flag other
// than 0 is the other value, a second set that cannot be read leaves the
// first one alone).
struct TAKEN {
  const char* name;
  bool (*edit)(std::string& text);
  void (*check)(const LOAD& l);
};

void PrintTo(const TAKEN& c, std::ostream* os) { *os << c.name; }

class XmlTaken : public testing::TestWithParam<TAKEN> {};

TEST_P(XmlTaken, LoadsAsThePartSays) {
  const TAKEN& c = GetParam();
  std::string text = tarn_test::read_file(kSample);
  ASSERT_TRUE(c.edit(text)) << "the edit did not apply";
  const LOAD l = load(c.name, text);
  ASSERT_EQ(l.result, 0) << l.error;
  EXPECT_EQ(l.data->iDataComplete, 1);
  c.check(l);
}

// The only note of a load ends with ending.
void expect_one_note(const LOAD& l, const std::string& ending) {
  ASSERT_EQ(l.notes.size(), 1u);
  const std::string& note = l.notes[0];
  EXPECT_TRUE(note.size() > ending.size() && note.compare(note.size() - ending.size(), std::string::npos, ending) == 0)
      << note;
}

const TAKEN kTaken[] = {
    // An optional table without an X node is an empty table, said with its line.
    {"optional_table_nx_0",
     [](std::string& t) { return set_inside(t, "CMAlphaPrim", kNoNodeTable); },
     [](const LOAD& l) {
       const int line = line_of(tarn_test::read_file(kSample), "", "<CMAlphaPrim ");
       EXPECT_EQ(l.data->Airplane.Aero[0].AeroData.AeroChar[AC_Cmda_prim]->iDim, 0);
       ASSERT_EQ(l.notes.size(), 1u);
       const std::string said = ".xml: line " + std::to_string(line) +
                                ": root.Aero.CMAlphaPrim holds no table: Cmda_prim is an empty table (the coefficient "
                                "is 0)";
       EXPECT_NE(l.notes[0].find(said), std::string::npos) << l.notes[0];
     }},
    {"wheel_count_3_0",
     [](std::string& t) { return set_text(t, "<LandGear size=\"1 1\"", "NWheels", "3.0"); },
     [](const LOAD& l) {
       EXPECT_EQ(l.data->Airplane.NWheels, 3);
       EXPECT_TRUE(l.notes.empty());
     }},
    {"wheel_count_1_9_with_one_row",
     [](std::string& t) {
       return set_text(t, "<LandGear size=\"1 1\"", "NWheels", "1.9") &&
              set_attribute(t, "<LandGear size=\"1 1\"", "Table", "size", "1 11") &&
              set_text(t, "<LandGear size=\"1 1\"", "Table", "3.4 0 1.9 330000 24000 2 0 0.6 0.6 3420 0 ");
     },
     [](const LOAD& l) {
       ASSERT_EQ(l.data->Airplane.NWheels, 1);
       EXPECT_EQ(l.data->Airplane.Wheels[0].Type, 2);
       EXPECT_DOUBLE_EQ(l.data->Airplane.Wheels[0].Stiffness, 330000.0);
     }},
    {"counts_and_codes_with_fractions",
     [](std::string& t) {
       return set_text(t, "<Masses ", "NConfig", "1.5") && set_text(t, "<CollPoints ", "NPts", "8.5") &&
              set_text(t, "<Engines ", "NEng", "1.9") && set_text(t, "<PowerUnit ", "Status", "1.5") &&
              set_text(t, "<LandGear size=\"1 1\"", "Table",
                       "3.4 -0.6 -0.6 0 -1.18 1.18 1.9 1.9 1.9 330000 950000 950000 24000 68000 68000 2.7 1.9 0 0 "
                       "1 1 0.6 0.6 0.6 0.6 0.6 0.6 3420 9690 9690 0 12400 12400 ");
     },
     [](const LOAD& l) {
       const AIRPLANE_DATA& a = l.data->Airplane;
       EXPECT_EQ(a.NConfig, 1);
       EXPECT_EQ(a.NPts, 8);
       EXPECT_EQ(a.NEng, 1);
       EXPECT_EQ(a.Status, AIRPLANE_DATA::POWER_THRUST_TABLE);
       EXPECT_EQ(a.Wheels[0].Type, 2);
       EXPECT_EQ(a.Wheels[1].Type, 1);
     }},
    {"sas_gain_missing",
     [](std::string& t) { return remove_element(t, "<SAS ", "K_p"); },
     [](const LOAD& l) {
       const FCS_PARAMS& f = l.data->Airplane.FCS;
       EXPECT_EQ(l.data->iReadControl, 0);
       EXPECT_DOUBLE_EQ(f.SAS.Range_E, 5.0);  // the default, not the sample's 200
       EXPECT_DOUBLE_EQ(f.Actuator.K_e, 1.0);
       EXPECT_DOUBLE_EQ(f.Pilot.Pitch.Tau_3, 0.4);
       expect_one_note(l, "root.Control.FCS.SAS.K_p is missing: the default SAS, actuator and pilot values are used");
     }},
    {"pilot_element_missing",
     [](std::string& t) { return remove_element(t, "<Yaw ", "W"); },
     [](const LOAD& l) {
       EXPECT_DOUBLE_EQ(l.data->Airplane.FCS.SAS.Range_E, 200.0);  // read before the pilot group
       EXPECT_DOUBLE_EQ(l.data->Airplane.FCS.Pilot.Yaw.Tau_3, 0.5);
       expect_one_note(l, "root.Control.FCS.Pilot.Yaw.W is missing: the default pilot values are used");
     }},
    {"rudder_sincorr_missing",
     [](std::string& t) { return remove_element(t, "<Rudder ", "SinCorr"); },
     [](const LOAD& l) {
       EXPECT_DOUBLE_EQ(l.data->Airplane.Elevator.A, -25.0);
       EXPECT_DOUBLE_EQ(l.data->Airplane.FCS.SAS.Range_E, 200.0);  // the FCS is still read
       expect_one_note(l, "root.Control.Rudder.SinCorr is missing: the default gearing values are used");
     }},
    {"wheel_count_missing",
     [](std::string& t) { return remove_element(t, "<LandGear size=\"1 1\"", "NWheels"); },
     [](const LOAD& l) {
       EXPECT_EQ(l.data->Airplane.NWheels, 0);
       EXPECT_EQ(l.data->iReadLandGear, 0);
       expect_one_note(l, "root.LandGear.NWheels is missing: the aircraft has no wheels");
     }},
    {"collision_points_minus_1",
     [](std::string& t) { return set_text(t, "<CollPoints ", "NPts", "-1"); },
     [](const LOAD& l) {
       EXPECT_EQ(l.data->Airplane.NPts, 0);
       EXPECT_EQ(l.data->iReadGeoMass, 1);
     }},
    {"ground_effect_flag_3",
     [](std::string& t) { return set_text(t, "<GEffect ", "Status", "3"); },
     [](const LOAD& l) { EXPECT_EQ(l.data->Airplane.Aero[0].GEffect.Status, 0); }},
    {"axis_systems_7_and_minus_3",
     [](std::string& t) {
       return set_text(t, "<Aero ", "AxisSystem", "7") && set_text(t, "<Aero2 ", "AxisSystem", "-3");
     },
     [](const LOAD& l) {
       EXPECT_EQ(l.data->Airplane.Aero[0].AxisSystem, 1);
       EXPECT_EQ(l.data->Airplane.iAero2, 1);
       EXPECT_EQ(l.data->Airplane.Aero[1].AxisSystem, 1);
     }},
    {"increment_status_2",
     [](std::string& t) { return set_text(t, "<DelCoeff ", "Flaps1", "2 0 0 0 0 "); },
     [](const LOAD& l) { EXPECT_EQ(l.data->Airplane.Aero[0].DelCoeff.Status[DEL_COEFF::FLAPS1], 2); }},
    {"thrust_degree_99",
     [](std::string& t) { return set_text(t, "<Thrust ", "Degree", "99"); },
     [](const LOAD& l) { EXPECT_EQ(l.data->Airplane.Thrust->iDegree, 99); }},
    {"grid_flag_2",
     [](std::string& t) {
       const std::size_t at = t.find("<iGrid ");
       if (at == std::string::npos) return false;
       t.insert(at, "<cGrid size=\"1 9\" idx=\"1\" type=\"char\">grid2.inp</cGrid>\n    ");
       return set_text(t, "", "iGrid", "2");
     },
     [](const LOAD& l) {
       EXPECT_EQ(l.data->Airplane.iGrid, AIRPLANE_DATA::GRID_NAMED);
       EXPECT_STREQ(l.data->Airplane.cGrid, "grid2.inp");
     }},
    {"power_unit_removed",
     [](std::string& t) { return remove_element(t, "", "PowerUnit"); },
     [](const LOAD& l) {
       EXPECT_EQ(l.data->Airplane.Status, AIRPLANE_DATA::POWER_NONE);
       EXPECT_EQ(l.data->Airplane.NEng, 0);
       expect_one_note(l, "root.PowerUnit holds no values: the aircraft has no power unit");
     }},
    {"engine_count_missing",
     [](std::string& t) { return remove_element(t, "<Engines ", "NEng"); },
     [](const LOAD& l) {
       EXPECT_EQ(l.data->Airplane.Status, AIRPLANE_DATA::POWER_NONE);
       expect_one_note(l, "root.PowerUnit.Engines.NEng is missing: the aircraft has no power unit");
     }},
    {"power_status_2",
     [](std::string& t) { return set_text(t, "<PowerUnit ", "Status", "2"); },
     [](const LOAD& l) {
       EXPECT_EQ(l.data->Airplane.Status, AIRPLANE_DATA::POWER_NONE);
       EXPECT_EQ(l.data->Airplane.NEng, 1);  // the engines stay loaded
       expect_one_note(l, "root.PowerUnit.Status 2 (engines without thrust data) is not supported: the aircraft has "
                          "no power unit");
     }},
    {"second_set_table_removed",
     [](std::string& t) { return remove_element(t, "<Aero2 ", "AlphaMax"); },
     [](const LOAD& l) {
       EXPECT_EQ(l.data->Airplane.iAero2, 0);
       EXPECT_EQ(l.data->iReadAero, 1);
       const std::string& why = l.data->sAero2Refusal;
       EXPECT_NE(why.find(".xml: the second aerodynamic set (root.Aero2) cannot be used (XML error: line "),
                 std::string::npos)
           << why;
       EXPECT_NE(why.find("root.Aero2.AlphaMax"), std::string::npos) << why;
     }},
};

// The texts of the name elements (Info, LQR_Martix, cGrid): one that stands
// without the attributes the layout reads a text by (type "char", a size
// giving its length) is not read: its name is dropped, said in one note
// with the element's line and the default taken, and a warning of the XML
// data report with the same line; an empty one that must name something
// takes the default the same way.
struct NAMED {
  const char* name;
  bool (*edit)(std::string& text);
  const char* anchor;  // the element: the first `tag` after `anchor`
  const char* tag;
  const char* note;    // what the note says after "line <n>: " ("": no note)
  bool warning;        // the XML data report holds a warning at that line
  void (*check)(const TARN_DATA& d);
};

void PrintTo(const NAMED& c, std::ostream* os) { *os << c.name; }

class XmlNames : public testing::TestWithParam<NAMED> {};

// A named grid (iGrid 1) and its name element, put before root.iGrid.
bool named_grid(std::string& text, const std::string& grid_element) {
  const std::size_t at = text.find("<iGrid ");
  if (at == std::string::npos) return false;
  text.insert(at, grid_element + "\n    ");
  return set_text(text, "", "iGrid", "1");
}

const NAMED kNames[] = {
    {"info_without_type_and_size",
     [](std::string& t) { return set_open_tag(t, "<Aero ", "Info", "<Info idx=\"1\">"); }, "<Aero ", "<Info",
     "root.Aero.Info holds \"F-16 tables\" but has no type attribute and no size attribute (a text is read from "
     "type \"char\" with its length in size): the text is not read: the set is named \"root.Aero data set\"",
     true, [](const TARN_DATA& d) { EXPECT_STREQ(d.Airplane.Aero[0].Info, "root.Aero data set"); }},
    {"info_without_size",
     [](std::string& t) { return set_open_tag(t, "<Aero2 ", "Info", "<Info idx=\"1\" type=\"char\">"); }, "<Aero2 ",
     "<Info",
     "root.Aero2.Info holds \"F-16 matrices\" but has no size attribute (a text is read from type \"char\" with its "
     "length in size): the text is not read: the set is named \"root.Aero2 data set\"",
     true,
     [](const TARN_DATA& d) {
       EXPECT_STREQ(d.Airplane.Aero[0].Info, "F-16 tables");
       EXPECT_STREQ(d.Airplane.Aero[1].Info, "root.Aero2 data set");
     }},
    {"info_typed_as_a_group",
     [](std::string& t) { return set_attribute(t, "<Aero ", "Info", "type", "struct"); }, "<Aero ", "<Info",
     "root.Aero.Info holds \"F-16 tables\" but has type \"struct\" (a text is read from type \"char\" with its "
     "length in size): the text is not read: the set is named \"root.Aero data set\"",
     true, [](const TARN_DATA& d) { EXPECT_STREQ(d.Airplane.Aero[0].Info, "root.Aero data set"); }},
    {"info_empty",
     [](std::string& t) {
       return set_attribute(t, "<Aero ", "Info", "size", "1 0") && set_text(t, "<Aero ", "Info", "");
     },
     "<Aero ", "<Info", "root.Aero.Info is empty: the set is named \"root.Aero data set\"", false,
     [](const TARN_DATA& d) { EXPECT_STREQ(d.Airplane.Aero[0].Info, "root.Aero data set"); }},
    {"lqr_name_without_type_and_size",
     [](std::string& t) {
       return set_open_tag(t, "<FCS ", "LQR_Martix", "<LQR_Martix idx=\"1\">") &&
              set_text(t, "<FCS ", "LQR_Martix", "gains.lqr");
     },
     "<FCS ", "<LQR_Martix",
     "root.Control.FCS.LQR_Martix holds \"gains.lqr\" but has no type attribute and no size attribute (a text is "
     "read from type \"char\" with its length in size): the text is not read: no LQR gain file is named",
     true, [](const TARN_DATA& d) { EXPECT_STREQ(d.Airplane.FCS.LQR_Martix, ""); }},
    {"lqr_name_with_its_attributes_is_read",
     [](std::string& t) {
       return set_attribute(t, "<FCS ", "LQR_Martix", "size", "1 9") && set_text(t, "<FCS ", "LQR_Martix", "gains.lqr");
     },
     "<FCS ", "<LQR_Martix", "", false, [](const TARN_DATA& d) { EXPECT_STREQ(d.Airplane.FCS.LQR_Martix, "gains.lqr"); }},
    {"named_grid_without_type_and_size",
     [](std::string& t) { return named_grid(t, "<cGrid idx=\"1\">grid/trainer.inp</cGrid>"); }, "", "<cGrid",
     "root.cGrid holds \"grid/trainer.inp\" but has no type attribute and no size attribute (a text is read from "
     "type \"char\" with its length in size): the text is not read: the default surface grid is used (iGrid 0)",
     true,
     [](const TARN_DATA& d) {
       EXPECT_EQ(d.Airplane.iGrid, AIRPLANE_DATA::GRID_DEFAULT);
       EXPECT_STREQ(d.Airplane.cGrid, "");
     }},
    {"named_grid_empty",
     [](std::string& t) { return named_grid(t, "<cGrid size=\"1 0\" idx=\"1\" type=\"char\"></cGrid>"); }, "",
     "<cGrid", "root.cGrid is empty: the default surface grid is used (iGrid 0)", false,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.iGrid, AIRPLANE_DATA::GRID_DEFAULT); }},
    {"named_grid_with_its_attributes_is_read",
     [](std::string& t) {
       return named_grid(t, "<cGrid size=\"1 16\" idx=\"1\" type=\"char\">grid/trainer.inp</cGrid>");
     },
     "", "<cGrid", "", false,
     [](const TARN_DATA& d) {
       EXPECT_EQ(d.Airplane.iGrid, AIRPLANE_DATA::GRID_NAMED);
       EXPECT_STREQ(d.Airplane.cGrid, "grid/trainer.inp");
     }},
    {"default_grid_name_without_attributes_is_no_matter",
     [](std::string& t) {
       const std::size_t at = t.find("<iGrid ");
       if (at == std::string::npos) return false;
       t.insert(at, "<cGrid idx=\"1\">grid/trainer.inp</cGrid>\n    ");
       return true;
     },
     "", "<cGrid", "", false, [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.iGrid, AIRPLANE_DATA::GRID_DEFAULT); }},
};

TEST_P(XmlNames, AreReadOrTheDefaultIsSaidAtTheirLine) {
  const NAMED& c = GetParam();
  std::string text = tarn_test::read_file(kSample);
  ASSERT_TRUE(c.edit(text)) << "the edit did not apply";
  const LOAD l = load(c.name, text);
  ASSERT_EQ(l.result, 0) << l.error;
  EXPECT_EQ(l.data->iDataComplete, 1);
  c.check(*l.data);
  const int line = line_of(l.text, c.anchor, c.tag);
  ASSERT_GT(line, 0);
  if (!c.note[0]) {
    EXPECT_TRUE(l.notes.empty()) << l.notes[0];
  } else {
    expect_one_note(l, "line " + std::to_string(line) + ": " + c.note);
    EXPECT_NE(l.notes[0].find(".xml: line "), std::string::npos) << l.notes[0];
  }
  const XML_MANAGER& m = l.data->XmlManager;
  int warnings_at_line = 0;
  for (std::size_t i = 0; i < m.Messages().size(); ++i) {
    if (m.Messages()[i].type == XML_MSG_WARNING && m.InputLine(i) == line) ++warnings_at_line;
  }
  EXPECT_EQ(warnings_at_line, c.warning ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, XmlNames, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NAMED>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Cases, XmlTaken, testing::ValuesIn(kTaken),
                         [](const testing::TestParamInfo<TAKEN>& i) { return std::string(i.param.name); });

// The sample as it is, with CR LF line ends and with a byte-order mark,
// loads; so does a file without control or landing-gear data, which keeps
// the documented defaults and says so in one note each.
TEST(XmlRefusal, SampleAndItsCopiesLoad) {
  const std::string text = tarn_test::read_file(kSample);
  for (const auto& copy : std::vector<std::pair<const char*, std::string>>{
           {"as_is", text}, {"crlf", tarn_test::to_crlf(text)}, {"bom", "\xEF\xBB\xBF" + text}}) {
    SCOPED_TRACE(copy.first);
    const LOAD l = load(copy.first, copy.second);
    EXPECT_EQ(l.result, 0) << l.error;
    EXPECT_EQ(l.data->iReadControl, 1);
    EXPECT_EQ(l.data->iReadLandGear, 1);
    EXPECT_EQ(l.data->Airplane.NWheels, 3);
    EXPECT_DOUBLE_EQ(l.data->Airplane.FCS.SAS.Range_E, 200.0);  // the sample's, not the default 5
    EXPECT_TRUE(l.notes.empty());
  }
}

TEST(XmlRefusal, AircraftWithoutControlOrGearKeepsDefaultsWithOneNoteEach) {
  std::string text = tarn_test::read_file(kSample);
  ASSERT_TRUE(remove_element(text, "", "Control"));
  ASSERT_TRUE(remove_element(text, "<LandGear size=\"1 1\"", "LandGear"));
  ASSERT_EQ(text.find("<NWheels "), std::string::npos);
  const LOAD l = load("no_control_no_gear", text);
  ASSERT_EQ(l.result, 0) << l.error;
  const AIRPLANE_DATA& a = l.data->Airplane;
  EXPECT_EQ(l.data->iReadControl, 0);
  EXPECT_EQ(l.data->iReadLandGear, 0);
  EXPECT_EQ(a.NWheels, 0);
  // The documented defaults.
  EXPECT_DOUBLE_EQ(a.Elevator.A, -25.0);
  EXPECT_DOUBLE_EQ(a.Rudder.SinCorr, 0.0);
  EXPECT_DOUBLE_EQ(a.FCS.SAS.Range_E, 5.0);
  EXPECT_DOUBLE_EQ(a.FCS.Actuator.K_e, 1.0);
  EXPECT_DOUBLE_EQ(a.FCS.Pilot.Pitch.Tau_3, 0.4);
  ASSERT_EQ(l.notes.size(), 2u);
  EXPECT_NE(l.notes[0].find("root.Control holds no values: the default control values are used"), std::string::npos);
  EXPECT_NE(l.notes[1].find("root.LandGear holds no values: the aircraft has no wheels"), std::string::npos);
}

// A node or a value of a table (a coefficient table's grids and values,
// the thrust table's grids and thrusts, the compact matrices) that the
// model cannot use is refused at its element's line, with its place in the
// table and its text as written, as every other value of the file.
TEST(XmlRefusal, ATableNodeOrValueThatCannotBeUsedIsRefusedAtItsLine) {
  const std::string bound = ": not a finite number within the data bound";
  const struct {
    const char* anchor;
    const char* tag;
    std::size_t index;    // in the file's order
    const char* element;  // refused at its line
    const char* place;    // before the value as written
    bool grid;
  } places[] = {
      {"<AlphaMax ", "Values", 1, "root.Aero.AlphaMax.Values", "row 1, value 2", false},
      {"<CZ ", "X", 2, "root.Aero.SepChar.CZ.X", "node 3", true},
      {"<CZ ", "Y", 0, "root.Aero.SepChar.CZ.Y", "node 1", true},
      // 13 rows of 12: the 21st number is the 8th row's second value.
      {"<CZ ", "Values", 20, "root.Aero.SepChar.CZ.Values", "row 8, value 2", false},
      {"<CNDDL ", "Values", 0, "root.Aero.SepChar.CNDDL.Values", "row 1, value 1", false},
      {"<Thrust ", "Val1", 5, "root.PowerUnit.Thrust.Val1", "node 6", true},
      {"<Thrust ", "Val2", 1, "root.PowerUnit.Thrust.Val2", "node 2", true},
      {"<Thrust ", "Table", 9, "root.PowerUnit.Thrust.Table", "row 4, value 2", false},
  };
  const struct {
    const char* text;
    const char* node;  // a grid's words for it
  } values[] = {{"nan", "a node that is not finite"},
                {"inf", "a node that is not finite"},
                {"1e13", "a node beyond the data bound (magnitude at most 1e12)"},
                {"-1e308", "a node beyond the data bound (magnitude at most 1e12)"}};
  const std::string sample = tarn_test::read_file(kSample);
  for (const auto& p : places) {
    for (const auto& v : values) {
      SCOPED_TRACE(std::string(p.element) + " " + v.text);
      std::string text = sample;
      ASSERT_TRUE(set_number(text, p.anchor, p.tag, p.index, v.text));
      const int line = line_of(text, p.anchor, std::string("<") + p.tag + " ");
      const LOAD l = load("table_value", text);
      EXPECT_EQ(l.result, -1);
      const std::string said = "line " + std::to_string(line) + ": " + p.element + ": " + p.place + " is " + v.text +
                               (p.grid ? std::string(": ") + v.node : bound);
      EXPECT_NE(l.error.find(said), std::string::npos) << said << "\n" << l.error;
    }
  }
  // The second set's compact matrix: that set cannot be used, the first
  // is read.
  std::string text = sample;
  ASSERT_TRUE(set_number(text, "<Aero2 ", "Table", 14, "nan"));
  const int line = line_of(text, "<Aero2 ", "<Table ");
  TARN_DATA d;
  const std::string path = tarn_test::make_temp_dir("matrix_value") + "/f16.xml";
  ASSERT_TRUE(tarn_test::write_file(path, text));
  CaptureStderr();
  EXPECT_EQ(d.ReadXml(path.c_str()), 0) << d.sLoadError;
  GetCapturedStderr();
  // The Table's rows follow its counts; the 15th number of the column
  // order is the first value of row 15.
  const std::string said =
      "line " + std::to_string(line) + ": root.Aero2.Tables.AeroTable.Table: row 15, value 1 is nan" + bound;
  EXPECT_NE(d.sAero2Refusal.find(said), std::string::npos) << said << "\n" << d.sAero2Refusal;
}

}  // namespace
