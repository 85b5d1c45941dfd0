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

struct LOAD {
  int result = 0;
  std::string error;
  std::vector<std::string> notes;
  std::unique_ptr<TARN_DATA> data;
};

LOAD load(const std::string& name, const std::string& text) {
  const std::string path = tarn_test::make_temp_dir("xml_refusal") + "/" + name + ".xml";
  EXPECT_TRUE(tarn_test::write_file(path, text));
  LOAD l;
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
    {"pilot_element_missing",
     [](std::string& t) { return remove_element(t, "<Yaw ", "W"); },
     "", "<Yaw ",
     {"root.Control.FCS.Pilot.Yaw.W is missing"}},
    {"actuator_element_missing",
     [](std::string& t) { return remove_element(t, "<Actuator ", "Tau_e"); },
     "", "<Actuator ",
     {"root.Control.FCS.Actuator.Tau_e is missing"}},
    // Landing gear: read whole or refused.
    {"wheel_count_four_for_three_rows",
     [](std::string& t) { return set_text(t, "<LandGear size=\"1 1\"", "NWheels", "4"); },
     "<LandGear size=\"1 1\"", "<Table ",
     {"landing gear (root.LandGear)", "root.LandGear.Table", "3 row(s)", "4 row(s)"}},
    {"wheel_count_past_2_to_the_32",
     [](std::string& t) { return set_text(t, "<LandGear size=\"1 1\"", "NWheels", "4294967299"); },
     "<LandGear size=\"1 1\"", "<NWheels ",
     {"root.LandGear.NWheels", "4294967299 is beyond the range of an integer"}},
    {"wheel_count_fraction",
     [](std::string& t) { return set_text(t, "<LandGear size=\"1 1\"", "NWheels", "2.5"); },
     "<LandGear size=\"1 1\"", "<NWheels ",
     {"root.LandGear.NWheels", "2.5 is not an integer"}},
    {"wheel_count_missing",
     [](std::string& t) { return remove_element(t, "<LandGear size=\"1 1\"", "NWheels"); },
     "", "<LandGear size=\"1 1\"",
     {"root.LandGear.NWheels is missing"}},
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
    {"wheel_type_fraction",
     [](std::string& t) {
       // Once read by truncation (1.9 as 1); a code is a member of its set.
       std::string values =
           "3.4 -0.6 -0.6 0 -1.18 1.18 1.9 1.9 1.9 330000 950000 950000 24000 68000 68000 2 1.9 0 0 1 1 0.6 0.6 0.6 "
           "0.6 0.6 0.6 3420 9690 9690 0 12400 12400 ";
       return set_text(t, "<LandGear size=\"1 1\"", "Table", values);
     },
     "<LandGear size=\"1 1\"", "<Table ",
     {"root.LandGear.Table", "row 2: wheel type 1.9 is not 0 (fixed), 1 (free) or 2 (controlled)"}},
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
    {"mass_elements_fraction",
     [](std::string& t) { return set_text(t, "<Masses ", "NConfig", "1.5"); },
     "<Masses ", "<NConfig ",
     {"root.GeoMass.Masses.NConfig", "1.5 is not an integer"}},
    {"mass_elements_int_max",
     [](std::string& t) { return set_text(t, "<Masses ", "NConfig", "2147483647"); },
     "<Masses ", "<NConfig ",
     {"NConfig = 2147483647"}},
    {"mass_elements_past_2_to_the_32",
     [](std::string& t) { return set_text(t, "<Masses ", "NConfig", "4294967296"); },
     "<Masses ", "<NConfig ",
     {"root.GeoMass.Masses.NConfig", "4294967296 is beyond the range of an integer"}},
    {"collision_points_fraction",
     [](std::string& t) { return set_text(t, "<CollPoints ", "NPts", "8.5"); },
     "<CollPoints ", "<NPts ",
     {"root.GeoMass.CollPoints.NPts", "8.5 is not an integer"}},
    {"engines_fraction",
     [](std::string& t) { return set_text(t, "<Engines ", "NEng", "1.5"); },
     "<Engines ", "<NEng ",
     {"root.PowerUnit.Engines.NEng", "1.5 is not an integer"}},
    {"lift_table_nodes_fraction",
     [](std::string& t) { return set_text(t, "<CZ ", "NX", "2.5"); },
     "<CZ ", "<NX ",
     {"root.Aero.SepChar.CZ.NX", "2.5 is not an integer"}},
    {"lift_table_dimension_2x",
     [](std::string& t) { return set_text(t, "<CZ ", "dim", "2x"); },
     "<CZ ", "<dim ",
     {"root.Aero.SepChar.CZ.dim", "\"2x\" is not a number"}},
    // Codes within their sets.
    {"ground_effect_flag_3",
     [](std::string& t) { return set_text(t, "<GEffect ", "Status", "3"); },
     "<GEffect ", "<Status ",
     {"root.Aero.GEffect.Status", "Status 3 is not 0 (off) or 1 (on)"}},
    {"increment_status_2_to_the_32",
     [](std::string& t) { return set_text(t, "<DelCoeff ", "Flaps1", "4294967296 0 0 0 0 "); },
     "<DelCoeff ", "<Flaps1 ",
     {"root.Aero.DelCoeff.Flaps1", "status 4294967296 is not 0 (off) or 1 (on)"}},
    {"axis_system_7",
     [](std::string& t) { return set_text(t, "<Aero ", "AxisSystem", "7"); },
     "<Aero ", "<AxisSystem ",
     {"root.Aero.AxisSystem", "AxisSystem 7 is not 0 (body axis system) or 1 (velocity axis system)"}},
    {"axis_system_minus_3_second_set",
     [](std::string& t) { return set_text(t, "<Aero2 ", "AxisSystem", "-3"); },
     "<Aero2 ", "<AxisSystem ",
     {"root.Aero2.AxisSystem", "AxisSystem -3 is not 0"}},
    {"aero_data_type_2",
     [](std::string& t) { return set_text(t, "<Aero ", "AeroDataType", "2"); },
     "<Aero ", "<AeroDataType ",
     {"root.Aero.AeroDataType", "AeroDataType 2 is not"}},
    {"thrust_degree_99",
     [](std::string& t) { return set_text(t, "<Thrust ", "Degree", "99"); },
     "<Thrust ", "<Degree ",
     {"root.PowerUnit.Thrust.Degree", "Degree 99 is not 1 .. 10"}},
    {"thrust_degree_0",
     [](std::string& t) { return set_text(t, "<Thrust ", "Degree", "0"); },
     "<Thrust ", "<Degree ",
     {"root.PowerUnit.Thrust.Degree", "Degree 0 is not 1 .. 10"}},
    {"thrust_argument_code_7",
     [](std::string& t) { return set_text(t, "<Thrust ", "par1", "7"); },
     "<Thrust ", "<par1 ",
     {"root.PowerUnit.Thrust.par1", "par1 7 is not 0 (Mach)"}},
    {"power_status_fraction",
     [](std::string& t) { return set_text(t, "<PowerUnit ", "Status", "1.5"); },
     "<PowerUnit ", "<Status ",
     {"root.PowerUnit.Status", "1.5 is not an integer"}},
    {"grid_flag_2",
     [](std::string& t) { return set_text(t, "", "iGrid", "2"); },
     "", "<iGrid ",
     {"root.iGrid", "iGrid 2 is not 0 (default grid) or 1 (file name given)"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, XmlRefusal, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CASE>& i) { return std::string(i.param.name); });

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

}  // namespace
